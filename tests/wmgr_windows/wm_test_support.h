// Shared helpers of the window-manager tests: the started library, message
// pumping, real keyboard and mouse input through SendInput, and a log that
// callbacks write to.
#ifndef QV_TESTS_WM_TEST_SUPPORT_H
#define QV_TESTS_WM_TEST_SUPPORT_H

#include <windows.h>

#include <string>
#include <vector>

#include "wmgr/events.h"
#include "wmgr/window.h"
#include "wmgr/winmgr.h"

namespace wmtest {

// Starts the library once for the process (instance, show command, no icon).
void start_library();

// Dispatches every waiting message (as the modal loop of `modal` would) for
// about `ms` milliseconds, so that input sent meanwhile arrives.
void pump(WmWindow *modal = nullptr, int ms = 60);

// Real keyboard input: press, release, or both.
void key_down(WORD vk);
void key_up(WORD vk);
void key_tap(WORD vk);

// Real mouse input at screen positions, and at client positions of a window.
void mouse_move_screen(int x, int y);
void mouse_move(HWND hwnd, int x, int y);
void mouse_button(int button, bool down); // 1 left, 2 middle, 3 right
POINT client_to_screen(HWND hwnd, int x, int y);

// Brings a window to the front with the keyboard focus.
void focus(HWND hwnd);

// A window opened with a title and client size at a position.
WmWindow *open_window(void *owner, int x, int y, int w, int h, const char *title = "test");

// Events recorded by callbacks, one text each.
struct Log {
    std::vector<std::string> events;
    void add(const std::string &e) { events.push_back(e); }
    void clear() { events.clear(); }
    std::string joined() const;
};

} // namespace wmtest

#endif
