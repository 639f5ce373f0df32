// Why no window can open, for the commands that open the plug-ins' windows
// when displayAvailable() (host/panels/driven_run.h) said no (Win32).  Under Wine a window needs an X server:
// the one DISPLAY names when the prefix's Wine session started (a session stays on the display it started
// on).
#ifndef QV_HOST_DISPLAY_CHECK_H
#define QV_HOST_DISPLAY_CHECK_H

#include <string>

// "no display is available: " and the cause found, with what to do: DISPLAY
// not set; DISPLAY naming a local display with no X server (no socket in
// /tmp/.X11-unix); a server there but a Wine session that cannot reach it
// (started without a display or on another one); or, for a display this
// cannot look into, both possibilities.
std::string display_check_message();

#endif
