/*
 * Drives the window library the way a user would: it starts it once, feeds keyboard and mouse
 * events into the system's input queue and dispatches until they have arrived. Sending input only
 * queues it, so a caller has to pump before looking at results; focus and open_window do that
 * themselves.
 */
#include "wm_test_support.h"

#include <gtest/gtest.h>

namespace wmtest {

void start_library()
{
    static bool started = false;
    // The flag is set only after a successful start, so a failed one is tried again by the next
    // test.
    if (started)
        return;
    wm_configure(GetModuleHandleA(nullptr), SW_SHOWNORMAL, 0);
    ASSERT_EQ(wm_start(), 0);
    started = true;
}

void pump(WmWindow *modal, int ms)
{
    DWORD end = GetTickCount() + (DWORD)ms;
    do {
        while (wm_dispatch(modal, 0) == 1) {
        }
        Sleep(5);
    } while ((int)(end - GetTickCount()) > 0);
    while (wm_dispatch(modal, 0) == 1) {
    }
}

static void send_key(WORD vk, bool up)
{
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.wScan = (WORD)MapVirtualKeyA(vk, 0);
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &in, sizeof in);
}

void key_down(WORD vk) { send_key(vk, false); }
void key_up(WORD vk) { send_key(vk, true); }
void key_tap(WORD vk)
{
    send_key(vk, false);
    send_key(vk, true);
}

void mouse_move_screen(int x, int y)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    // Absolute positions run over 65536 steps per screen, rounded to stay within the pixel: x 100
    // on a width of 1024 gives 6431, which maps back to 100.
    in.mi.dx = (x * 65536 + 65535 / 2) / GetSystemMetrics(SM_CXSCREEN);
    in.mi.dy = (y * 65536 + 65535 / 2) / GetSystemMetrics(SM_CYSCREEN);
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &in, sizeof in);
}

POINT client_to_screen(HWND hwnd, int x, int y)
{
    POINT p = {x, y};
    ClientToScreen(hwnd, &p);
    return p;
}

void mouse_move(HWND hwnd, int x, int y)
{
    POINT p = client_to_screen(hwnd, x, y);
    mouse_move_screen(p.x, p.y);
}

void mouse_button(int button, bool down)
{
    // Indexed by button, 1 to 3, then by up or down.
    static const DWORD flags[4][2] = {{0, 0},
                                      {MOUSEEVENTF_LEFTUP, MOUSEEVENTF_LEFTDOWN},
                                      {MOUSEEVENTF_MIDDLEUP, MOUSEEVENTF_MIDDLEDOWN},
                                      {MOUSEEVENTF_RIGHTUP, MOUSEEVENTF_RIGHTDOWN}};
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags[button][down ? 1 : 0];
    SendInput(1, &in, sizeof in);
}

void focus(HWND hwnd)
{
    SetForegroundWindow(hwnd);
    SetActiveWindow(hwnd);
    SetFocus(hwnd);
    pump();
}

WmWindow *open_window(void *owner, int x, int y, int w, int h, const char *title)
{
    WmWindow *win = wm_window_new(owner);
    wm_window_set_title(win, title);
    wm_window_set_size(win, w, h);
    wm_window_set_pos(win, x, y);
    EXPECT_EQ(wm_window_open(win), 1);
    pump();
    return win;
}

std::string Log::joined() const
{
    std::string s;
    for (const std::string &e : events)
        s += (s.empty() ? "" : " ") + e;
    return s;
}

} // namespace wmtest
