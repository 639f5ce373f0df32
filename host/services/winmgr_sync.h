// The host's own window manager and display system (Win32).  They start
// when a plug-in first asks for their records, or when the host itself
// first needs them, so that a run that opens no window neither connects to
// the display nor loads its fonts; once started they stay up until the
// program ends.
#ifndef QV_HOST_WINMGR_SYNC_H
#define QV_HOST_WINMGR_SYNC_H

// Starts the window manager (and with it the display system, defining the
// shared palette on a palette screen) unless it has started already.
void host_window_manager_start();

#endif
