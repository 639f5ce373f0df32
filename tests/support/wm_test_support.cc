/*
 * Starts the window library for its tests, opens windows and pumps messages until the input sent
 * so far is handled. Opening and focusing a window both end with a pump, so the caller finds their
 * messages handled. The guest module is bound at run time through its exported names.
 */
#include "tests/support/wm_test_support.h"

#include <gtest/gtest.h>

namespace wmtest {

void start_library() {
    static bool started = false;
    if (started) return;
    wm_configure(GetModuleHandleA(nullptr), SW_SHOWNORMAL, 0);
    ASSERT_EQ(wm_start(), 0);
    started = true;
}

bool dispatch_one(WmWindow *modal) {
    int handled = wm_dispatch(modal, 0);
    // With no library window open (-1) the message is dispatched plainly, so the pump's timer
    // still gets through.
    return handled == -1 ? qvtest::dispatch_plain() : handled == 1;
}

void pump(WmWindow *modal) {
    qvtest::pump_until_handled([modal] { return dispatch_one(modal); });
}

void focus(HWND hwnd) {
    SetForegroundWindow(hwnd);
    SetActiveWindow(hwnd);
    SetFocus(hwnd);
    pump();
}

WmWindow *open_window(void *owner, int x, int y, int w, int h, const char *title) {
    WmWindow *win = wm_window_new(owner);
    wm_window_set_title(win, title);
    wm_window_set_size(win, w, h);
    wm_window_set_pos(win, x, y);
    EXPECT_EQ(wm_window_open(win), 1);
    pump();
    return win;
}

bool load_guest(Guest &guest) {
    guest.module = LoadLibraryA("wm_guest.dll");
    if (!guest.module) return false;
    guest.attach =
        (int (*)(WinManager *, DisplayRecord *))(void *)GetProcAddress(guest.module, "guest_attach");
    guest.open = (WmWindow * (*)(int, int))(void *)GetProcAddress(guest.module, "guest_open");
    guest.events = (const char *(*)(void))(void *)GetProcAddress(guest.module, "guest_events");
    guest.detach = (void (*)(void))(void *)GetProcAddress(guest.module, "guest_close_and_detach");
    // The pointers may be called only after true; after false some can be null.
    return guest.attach && guest.open && guest.events && guest.detach;
}

std::string Log::joined() const {
    std::string s;
    // No blank before the first text: "down" and "up" give "down up".
    for (const std::string &e : events)
        s += (s.empty() ? "" : " ") + e;
    return s;
}

}  // namespace wmtest
