// The host's own window manager: configured with the program's instance and
// show command (no icon resource: framed windows show the system's
// application icon), started when first needed (its start starts the
// display system too; on a palette screen the shared palette is defined
// then) and stopped when the program ends, and published as
// "SIG: WinManager Sync", with the gadget layer connected, so that plug-ins create their windows with the
// host's classes and instance and the host's window procedure serves them.
#include "host/services/winmgr_sync.h"

#include <windows.h>

#include "host/services/service_registry.h"
#include "sdk/qv_host_services.h"
#include "wmgr/display/display.h"
#include "wmgr/display/palette.h"
#include "wmgr/gadgets/gadget.h"
#include "wmgr/windows/winmgr.h"

namespace {

int startup_show_command() {
    STARTUPINFOA info = {};
    info.cb = sizeof info;
    GetStartupInfoA(&info);
    return (info.dwFlags & STARTF_USESHOWWINDOW) ? info.wShowWindow : SW_SHOWNORMAL;
}

// On a palette screen every colour the library draws is an entry of the
// shared palette, which host and plug-ins realise into their windows; until
// it is defined, codes past the device's few stock entries come out black.
// This host has no colour list of its own, so it takes the library's
// default palette and points the interface colours at their places in it
// (a host with its own colours defines them with ds_palette_define
// instead), with the entries of the colour controls' swatches kept free of
// them.
void define_shared_palette() {
    const DisplayInfo *info = ds_info();
    if (!info || info->bitsPerPixel <= 0) return;
    ds_palette_make_default();
    ds_palette_default_colour_map();
    ds_palette_keep_entries_free(kHostSwatchFirstEntry, kHostSwatchEntries);
}

struct HostWinManager {
    HostWinManager() {
        wm_configure(GetModuleHandleA(nullptr), startup_show_command(), 0);
        if (wm_start() == 0) define_shared_palette();
        wm_gadgets_start();  // its windows serve the gadgets of attached modules
    }
    ~HostWinManager() { wm_stop(); }
};

}  // namespace

void host_window_manager_start() { static const HostWinManager started; }

// A record that failed to start carries no magic, so attaching to it is
// refused.  (A start that failed is not tried again.)
QV_HOST_SERVICE_PREPARED(QV_SERVICE_WINMANAGER_SYNC, wm_record(), host_window_manager_start);
