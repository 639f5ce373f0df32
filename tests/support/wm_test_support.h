// Shared helpers of the window-manager tests: the started library, message
// pumping until the input is handled, real keyboard and mouse input through SendInput, and a log that
// callbacks write to.
#ifndef QV_TESTS_WM_TEST_SUPPORT_H
#define QV_TESTS_WM_TEST_SUPPORT_H

#include <windows.h>

#include <string>
#include <vector>

#include "tests/support/real_input.h"
#include "tests/support/wait_handled.h"
#include "wmgr/display/display.h"
#include "wmgr/windows/events.h"
#include "wmgr/windows/window.h"
#include "wmgr/windows/winmgr.h"

namespace wmtest {

// Starts the library once for the process (instance, show command, no icon).
void start_library();

// Dispatches the waiting messages (as the modal loop of `modal` would) until
// this thread has handled the input sent so far and painted.
void pump(WmWindow *modal = nullptr);
// Handles one waiting message as the modal loop of `modal` would (plainly
// when no window is open); false when none was waiting.
bool dispatch_one(WmWindow *modal);

// Real keyboard and mouse input.
using qvtest::client_to_screen;
using qvtest::key_down;
using qvtest::key_tap;
using qvtest::key_up;
using qvtest::mouse_button;
using qvtest::mouse_move;
using qvtest::mouse_move_screen;

// Brings a window to the front with the keyboard focus.
void focus(HWND hwnd);

// A window opened with a title and client size at a position.
WmWindow *open_window(void *owner, int x, int y, int w, int h, const char *title = "test");

// The second module of the sharing tests (wm_guest.dll), with its own copy
// of the library: attach to given records, open a window, the events its
// callbacks saw, close the window and detach.
struct Guest {
    HMODULE module;
    int (*attach)(WinManager *, DisplayRecord *);
    WmWindow *(*open)(int x, int y);
    const char *(*events)(void);
    void (*detach)(void);
};
// Loads the guest module; false when it or one of its entries is missing.
bool load_guest(Guest &guest);

// Events recorded by callbacks, one text each.
struct Log {
    std::vector<std::string> events;
    void add(const std::string &e) { events.push_back(e); }
    void clear() { events.clear(); }
    std::string joined() const;
};

}  // namespace wmtest

#endif
