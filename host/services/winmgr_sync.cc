// The host's own window manager: configured with the program's instance and
// show command (no icon resource: framed windows show the system's
// application icon), started with qvhost (its start starts the display
// system too) and stopped when it ends, and published as
// "SIG: WinManager Sync", with the gadget layer connected, so that plug-ins create their windows with the
// host's classes and instance and the host's window procedure serves them.
#include <windows.h>

#include "host/services/service_registry.h"
#include "sdk/qv_host_services.h"
#include "wmgr/gadgets/gadget.h"
#include "wmgr/windows/winmgr.h"

namespace {

int startup_show_command() {
    STARTUPINFOA info = {};
    info.cb = sizeof info;
    GetStartupInfoA(&info);
    return (info.dwFlags & STARTF_USESHOWWINDOW) ? info.wShowWindow : SW_SHOWNORMAL;
}

struct HostWinManager {
    HostWinManager() {
        wm_configure(GetModuleHandleA(nullptr), startup_show_command(), 0);
        wm_start();
        wm_gadgets_start();  // its windows serve the gadgets of attached modules
    }
    ~HostWinManager() { wm_stop(); }
};

const HostWinManager hostWinManager;

}  // namespace

// A record that failed to start carries no magic, so attaching to it is
// refused.
QV_HOST_SERVICE(QV_SERVICE_WINMANAGER_SYNC, wm_record());
