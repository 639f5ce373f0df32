// The host's own window manager and display system (Win32).  They start
// when a plug-in first asks for their records, or when the host itself
// first needs them, so that a run that opens no window neither connects to
// the display nor loads its fonts; once started they stay up until the
// program ends.
#ifndef QV_HOST_WINMGR_SYNC_H
#define QV_HOST_WINMGR_SYNC_H

// Entries of the host's palette (on a palette screen) that hold no colour
// of the interface: the panel services' colour controls paint their
// swatches through entries of their own from 125 on, one per control, so an
// interface colour there would change with a swatch.  48 entries leave the
// swatches of 48 colour controls at once apart from every interface colour.
const int kHostSwatchFirstEntry = 125;
const int kHostSwatchEntries = 48;

// Starts the window manager (and with it the display system, defining the
// shared palette on a palette screen) unless it has started already.
void host_window_manager_start();

#endif
