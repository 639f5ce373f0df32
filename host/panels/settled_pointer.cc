// Round trips through a window's thread and pointer moves that settle.
#include "host/panels/settled_pointer.h"

#include <atomic>

namespace {

const DWORD kHandledTimeoutMs = 10000;
const DWORD kPointerSettleMs = 10;  // for the display to move its pointer

// The marker timer that came back last, the event the waiting thread
// sleeps on, and, while a move is sent, the event the window's thread is
// held on.
std::atomic<UINT_PTR> g_markerBack{0};
std::atomic<bool> g_holdThread{false};
HANDLE markerEvent() {
    static HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    return event;
}
HANDLE releaseEvent() {
    static HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    return event;
}

void CALLBACK markerReturned(HWND hwnd, UINT, UINT_PTR id, DWORD) {
    KillTimer(hwnd, id);
    bool hold = g_holdThread;
    g_markerBack = id;
    SetEvent(markerEvent());
    if (hold) WaitForSingleObject(releaseEvent(), kHandledTimeoutMs);
}

// The window whose messages the thread takes now: the one holding the
// capture, else the given one.
HWND takingWindow(HWND h) {
    GUITHREADINFO gui = {};
    gui.cbSize = sizeof gui;
    DWORD thread = GetWindowThreadProcessId(h, nullptr);
    if (thread && GetGUIThreadInfo(thread, &gui) && gui.hwndCapture) return gui.hwndCapture;
    return h;
}

}  // namespace

void sendPointerMove(int x, int y) {
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dx = (x * 65536 + 65535 / 2) / GetSystemMetrics(SM_CXSCREEN);
    in.mi.dy = (y * 65536 + 65535 / 2) / GetSystemMetrics(SM_CYSCREEN);
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &in, sizeof in);
}

bool waitInputHandled(HWND h) {
    static std::atomic<UINT_PTR> nextId{0x7100};
    HWND target = h ? takingWindow(h) : nullptr;
    UINT_PTR id = 0;
    DWORD start = GetTickCount();
    while (target && IsWindow(target) && GetTickCount() - start < kHandledTimeoutMs) {
        if (!id) {
            id = ++nextId;
            ResetEvent(markerEvent());
            if (!SetTimer(target, id, USER_TIMER_MINIMUM, markerReturned)) {
                // No timer for that window: at least a round trip.
                DWORD_PTR ignored;
                SendMessageTimeoutA(target, WM_NULL, 0, 0, SMTO_BLOCK | SMTO_ABORTIFHUNG, kHandledTimeoutMs,
                                    &ignored);
                return false;
            }
        }
        WaitForSingleObject(markerEvent(), 20);
        if (g_markerBack == id) return true;
        HWND now = IsWindow(h) ? takingWindow(h) : nullptr;
        if (now != target) {
            if (IsWindow(target)) KillTimer(target, id);
            target = now;
            id = 0;
        }
    }
    if (id && target && IsWindow(target)) KillTimer(target, id);
    return false;
}

void movePointerSettled(HWND h, int screenX, int screenY) {
    if (!h || GetWindowThreadProcessId(h, nullptr) == GetCurrentThreadId()) {
        // The display's events that came meanwhile are read in by a wait
        // for messages (which dispatches none), so that they queue before
        // the input this thread sends next.
        sendPointerMove(screenX, screenY);
        Sleep(kPointerSettleMs);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_ALLINPUT);
        return;
    }
    ResetEvent(releaseEvent());
    g_holdThread = true;
    bool held = waitInputHandled(h);
    g_holdThread = false;
    sendPointerMove(screenX, screenY);
    if (held) Sleep(kPointerSettleMs);
    SetEvent(releaseEvent());
}
