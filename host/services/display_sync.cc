// The host's own display system, published as "SIG: Display Sys Sync", so
// that plug-ins attach to the host's record and share its palette, font,
// colour map and selection cache instead of starting their own.  The host's
// window manager starts and stops it (winmgr_sync.cc).
#include "host/services/service_registry.h"
#include "host/services/winmgr_sync.h"
#include "sdk/qv_host_services.h"
#include "wmgr/display/display.h"

// A record that failed to start carries no magic, so attaching to it is
// refused.
QV_HOST_SERVICE_PREPARED(QV_SERVICE_DISPLAY_SYNC, ds_record(), host_window_manager_start);
