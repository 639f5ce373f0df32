/*
 * Injects keys, text and mouse buttons with SendInput and leaves pointer moves to the host's own
 * helpers. Key and button events name no window: keys go to the one in front, buttons to the place
 * under the pointer, so callers arrange both beforehand. Sending a key or button does not wait
 * until it is handled.
 */
#include "tests/support/real_input.h"

#include "host/panels/settled_pointer.h"

namespace qvtest {
namespace {

void send_key(WORD vk, bool up) {
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.wScan = (WORD)MapVirtualKeyA(vk, 0);
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &in, sizeof in);
}

}  // namespace

void key_down(WORD vk) { send_key(vk, false); }
void key_up(WORD vk) { send_key(vk, true); }

void key_tap(WORD vk) {
    send_key(vk, false);
    send_key(vk, true);
}

void key_combo(WORD modifier, WORD vk) {
    send_key(modifier, false);
    key_tap(vk);
    send_key(modifier, true);
}

void type_text(const char *text) {
    for (const char *p = text; *p; ++p) {
        SHORT k = VkKeyScanA(*p);
        if (k == -1) continue;
        // The low byte is the key, bit 0x100 is Shift: on a US layout 'A' gives 0x141, so key 0x41
        // is tapped with Shift held.
        if (k & 0x100)
            key_combo(VK_SHIFT, (WORD)(k & 0xFF));
        else
            key_tap((WORD)(k & 0xFF));
    }
}

void mouse_move_screen(int x, int y) { sendPointerMove(x, y); }

POINT client_to_screen(HWND hwnd, int x, int y) {
    POINT p = {x, y};
    ClientToScreen(hwnd, &p);
    return p;
}

void mouse_move(HWND hwnd, int x, int y) {
    POINT p = client_to_screen(hwnd, x, y);
    movePointerSettled(hwnd, p.x, p.y);
}

void mouse_button(int button, bool down) {
    static const DWORD flags[4][2] = {{0, 0},
                                      {MOUSEEVENTF_LEFTUP, MOUSEEVENTF_LEFTDOWN},
                                      {MOUSEEVENTF_MIDDLEUP, MOUSEEVENTF_MIDDLEDOWN},
                                      {MOUSEEVENTF_RIGHTUP, MOUSEEVENTF_RIGHTDOWN}};
    INPUT in = {};
    in.type = INPUT_MOUSE;
    // The mask keeps the index inside the table; button 4 lands on row 0, which has no flags.
    in.mi.dwFlags = flags[button & 3][down ? 1 : 0];
    SendInput(1, &in, sizeof in);
}

}  // namespace qvtest
