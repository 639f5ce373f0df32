#include "tests/support/wait_handled.h"

namespace qvtest {

namespace {

const DWORD kRoundTripMs = 2000;

// The marker that came back last, and the event a waiting thread sleeps on.
volatile UINT_PTR g_returned = 0;
HANDLE returned_event() {
    static HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    return event;
}

void CALLBACK marker_returned(HWND hwnd, UINT, UINT_PTR id, DWORD) {
    KillTimer(hwnd, id);
    g_returned = id;
    SetEvent(returned_event());
}

}  // namespace

bool dispatch_plain() {
    MSG msg;
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    return true;
}

bool wait_handled(HWND hwnd, const std::function<bool()> &answered) {
    if (!hwnd || GetWindowThreadProcessId(hwnd, nullptr) == GetCurrentThreadId())
        return pump_until_handled(dispatch_plain);
    // The timer of another thread's window is taken by that thread.
    static UINT_PTR next_id = 0x5100;
    UINT_PTR id = ++next_id;
    ResetEvent(returned_event());
    if (!SetTimer(hwnd, id, USER_TIMER_MINIMUM, marker_returned)) return !IsWindow(hwnd);
    DWORD start = GetTickCount();
    while (g_returned != id && IsWindow(hwnd) && !(answered && answered())) {
        if (GetTickCount() - start >= kRoundTripMs) {
            KillTimer(hwnd, id);
            return false;
        }
        WaitForSingleObject(returned_event(), 20);
    }
    KillTimer(hwnd, id);
    return true;
}

bool pump_until_handled(const std::function<bool()> &dispatch_one) {
    // A timer of this thread, taken while this thread handles its messages.
    UINT_PTR id = SetTimer(nullptr, 0, USER_TIMER_MINIMUM, marker_returned);
    if (!id) return false;
    DWORD start = GetTickCount();
    while (g_returned != id) {
        if (GetTickCount() - start >= kRoundTripMs) {
            KillTimer(nullptr, id);
            return false;
        }
        if (!dispatch_one()) MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
    return true;
}

}  // namespace qvtest
