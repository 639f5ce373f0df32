/* Activation of "QVPanelServices": checks the request, attaches the window
 * library and the display system to the host's live records and hands out
 * the module's PanelFuncs.  The host records are looked up once and cached
 * for the life of the module. */
#include "panels/activation.h"

#include <cstring>

#include "panels/panel.h"
#include "sdk/qv_host_services.h"
#include "wmgr/display/display.h"
#include "wmgr/windows/winmgr.h"

namespace {

WinManager *hostWinManager;
DisplayRecord *hostDisplay;

}  // namespace

int32_t QV_CALL panelServicesActivate(int32_t version, GlobalLookup lookup, void *local) {
    if (version != QV_PANEL_SERVICES_VERSION) return ACT_VERSION;
    if (!lookup) return ACT_UNAVAILABLE;
    GlobalRequest *request = (GlobalRequest *)local;
    if (!request || !request->requestedName || std::strcmp(request->requestedName, QV_SERVICE_PANELS) != 0)
        return ACT_WRONG_REQUEST;
    if (!hostWinManager || !hostDisplay) {
        hostWinManager = (WinManager *)lookup(QV_SERVICE_WINMANAGER_SYNC, 0);
        hostDisplay = (DisplayRecord *)lookup(QV_SERVICE_DISPLAY_SYNC, 0);
    }
    if (!hostWinManager || !hostDisplay) return ACT_UNAVAILABLE;
    if (wm_attach(hostWinManager) != 0) return ACT_UNAVAILABLE;
    if (ds_attach(hostDisplay) != 0) {
        wm_attach(nullptr);
        return ACT_UNAVAILABLE;
    }
    panelFuncs.hostLookup = lookup;
    request->result = &panelFuncs;
    return ACT_OK;
}
