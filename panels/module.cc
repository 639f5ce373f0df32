/* ctrlpad.p: the module header with its one server, ("Global",
 * "QVPanelServices"). */
#include "frame/module.h"
#include "frame/host_services.h"
#include "panels/activation.h"

namespace {
const ServerEntry servers[] = {
    {"Global", QV_SERVICE_PANELS, panelServicesActivate},
    {nullptr, nullptr, nullptr},
};
}  // namespace

QV_DECLARE_MODULE(servers);
