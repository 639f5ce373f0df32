// Waiting until a window's thread has handled the input sent so far, and
// moving the pointer so that the window's thread takes the move only once
// the display has moved its own pointer too.  Shared by the input runner and
// the tests' real input.  Win32.
#ifndef QV_HOST_PANELS_SETTLED_POINTER_H
#define QV_HOST_PANELS_SETTLED_POINTER_H

#include <windows.h>

// The pointer moved to a screen position by one absolute move, at once.
void sendPointerMove(int screenX, int screenY);

// From a thread other than the window's: waits until the thread of `h` has
// handled all the input sent so far: a timer message is taken only when no
// sent, posted or input message and no paint is waiting, so a timer set
// after the input comes round once the thread has handled the last of it.
// The timer goes on the window the thread takes messages for (the one
// holding the capture, such as an open pop-up menu, whose loop takes only
// its own window's messages), followed as it changes.  False when no
// answer came within 10 s or the window went.
bool waitInputHandled(HWND h);

// Moves the pointer to the screen position once.  The system's pointer and
// the display's follow each other in two steps, and input the window takes
// between them (a drag that pins the pointer, a press with a modifier
// held) sees the pointer move twice or the modifiers as the display has
// them.  So the move is sent while the thread of `h` waits with all input
// before it handled (from another thread), or before this thread takes
// messages again (when `h` is this thread's or null), and the display's
// step lands first.
void movePointerSettled(HWND h, int screenX, int screenY);

#endif
