// Real keyboard and mouse input for the Windows tests, through SendInput, so
// that message positions, key states and capture are the system's own.
#ifndef QV_TESTS_REAL_INPUT_H
#define QV_TESTS_REAL_INPUT_H

#include <windows.h>

namespace qvtest {

// A key pressed, released, or both; a key with a modifier held.
void key_down(WORD vk);
void key_up(WORD vk);
void key_tap(WORD vk);
void key_combo(WORD modifier, WORD vk);

// Each character typed with the keys of the keyboard layout (Shift where
// needed); characters the layout has no key for are skipped.
void type_text(const char *text);

// The pointer moved to a screen position, or to a client position of a
// window as the input runner moves it (host/panels/settled_pointer.h): from
// another thread once the window's thread has handled what came before,
// and so that the display's own pointer has moved before the window's
// thread takes the move.
void mouse_move_screen(int x, int y);
void mouse_move(HWND hwnd, int x, int y);
POINT client_to_screen(HWND hwnd, int x, int y);

// A button pressed or released: 1 left, 2 middle, 3 right.
void mouse_button(int button, bool down);

}  // namespace qvtest

#endif
