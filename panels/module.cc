/* ctrlpad.p: the module header with its one server, ("Global",
 * "QVPanelServices"). */
#include "frame/module.h"
#include "panels/activation.h"
#include "sdk/qv_host_services.h"

namespace {
const ServerEntry servers[] = {
    {"Global", QV_SERVICE_PANELS, panelServicesActivate},
    {nullptr, nullptr, nullptr},
};
}  // namespace

QV_DECLARE_MODULE(servers);
