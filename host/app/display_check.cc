// Why no window can open.
#include "host/app/display_check.h"

#include <windows.h>

#include <cctype>

namespace {

const char kFix[] =
    " (for instance start \"Xvfb :1 -nolisten tcp &\" and set DISPLAY=:1), or let ./qv demo start one";
const char kRestartSession[] =
    "end that session with \"wineserver -k\" (same WINEPREFIX) and run the command again";

std::string environment(const char *name) {
    char value[512];
    DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
    return n > 0 && n < sizeof value ? std::string(value, n) : std::string();
}

// The display number of a local display name (":N" or ":N.S"), or "".
std::string local_display_number(const std::string &display) {
    if (display.size() < 2 || display[0] != ':') return "";
    size_t end = 1;
    while (end < display.size() && isdigit(static_cast<unsigned char>(display[end])))
        ++end;
    if (end == 1 || (end < display.size() && display[end] != '.')) return "";
    return display.substr(1, end - 1);
}

}  // namespace

std::string display_check_message() {
    const std::string prefix = "no display is available, so the plug-in's windows cannot open: ";
    std::string display = environment("DISPLAY");
    if (display.empty()) return prefix + "DISPLAY is not set; run it on an X display" + kFix;
    std::string number = local_display_number(display);
    if (number.empty())
        return prefix + "no window could open on DISPLAY=" + display +
               "; check that its X server runs and lets you in, and if this Wine session was started "
               "without a display or on another one, " +
               kRestartSession;
    // Z: is the Unix root in a Wine prefix; a local X server keeps its lock
    // file there (its socket beside it is not visible to Windows programs).
    std::string lock = "Z:\\tmp\\.X" + number + "-lock";
    if (GetFileAttributesA(lock.c_str()) == INVALID_FILE_ATTRIBUTES)
        return prefix + "DISPLAY is " + display + ", but no X server runs there (there is no /tmp/.X" +
               number + "-lock); start one (\"Xvfb " + display +
               " -nolisten tcp &\") or set DISPLAY to a display " + "that runs";
    return prefix + "DISPLAY is " + display + " and an X server runs there, but this Wine session cannot " +
           "reach it: it was started without a display or on another one; " + kRestartSession;
}
