// Waiting until the thread of a window has handled the input sent so far,
// through a message round trip instead of a fixed sleep.
//
// The round trip's message is a timer's: a thread takes a timer message
// only when no sent, posted or input message and no paint is waiting, so by
// the time the thread of the window takes a timer set after the input, it
// has taken and handled that input and painted what it invalidated.
#ifndef QV_TESTS_WAIT_HANDLED_H
#define QV_TESTS_WAIT_HANDLED_H

#include <windows.h>

#include <functional>

namespace qvtest {

// From another thread: waits until the thread of `hwnd` has handled the
// input sent so far, the input closed the window, or `answered` (when
// given) says that the input's effect is there already (such as a modal
// loop the input started, which takes no messages of this window).  From
// the window's own thread, the same as pump_until_handled().  False when no
// answer came within 2 s.
bool wait_handled(HWND hwnd, const std::function<bool()> &answered = nullptr);

// On the thread of the windows: handles the waiting messages with
// `dispatch_one` (it handles one and returns false when none was waiting)
// until this thread has handled the input sent so far.
bool pump_until_handled(const std::function<bool()> &dispatch_one);

// Takes one waiting message of this thread and dispatches it; false when
// none was waiting.
bool dispatch_plain();

}  // namespace qvtest

#endif
