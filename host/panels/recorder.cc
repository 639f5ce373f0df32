// The session recorder.
#include "host/panels/recorder.h"

#include <windows.h>

#include <fstream>
#include <mutex>
#include <vector>

#include "host/panels/input_script.h"
#include "host/panels/panel_records.h"

namespace {

const UINT kPollMs = 50;

struct Point {
    int x = 0, y = 0;
    bool operator==(const Point &o) const { return x == o.x && y == o.y; }
};

// What has been recorded, and the input in progress.  The hooks run on
// the recording thread; the file requester calls in from the panel's.
struct Recording {
    std::mutex lock;
    std::vector<std::string> lines;
    std::string text;               // typed characters not yet written
    std::vector<std::string> keys;  // named keys not yet written
    HWND active = nullptr;          // the window of the last wait-window
    int modifiers = 0;              // INPUT_ bits held
    bool inRequester = false;       // a file requester's dialog has the input
    // A press not yet released.
    bool pressed = false;
    int button = 0, pressModifiers = 0;
    HWND pressWindow = nullptr;
    Point press;
    std::vector<Point> moves;
    // The control the press fell on, looked up at the press: a press on
    // Ok may close the panel before its release comes.
    bool onControl = false;
    std::string caption;
    int field = 0;
    size_t lastPressLine = 0;  // where a requester's answer goes
};

Recording *recording = nullptr;
HANDLE thread = nullptr;
DWORD threadId = 0;

void flushTyping(Recording &r) {
    if (!r.text.empty()) r.lines.push_back("type " + r.text);
    r.text.clear();
    if (!r.keys.empty()) {
        std::string line = "key";
        for (const std::string &k : r.keys)
            line += " " + k;
        r.lines.push_back(line);
    }
    r.keys.clear();
}

// Read without a message to the window's thread, which may be waiting for
// the recording.
std::string titleOf(HWND h) {
    WCHAR wide[512];
    int n = InternalGetWindowText(h, wide, 512);
    char text[1024];
    int bytes = n > 0 ? WideCharToMultiByte(CP_ACP, 0, wide, n, text, sizeof text, nullptr, nullptr) : 0;
    return std::string(text, (size_t)(bytes > 0 ? bytes : 0));
}

// A wait-window when a titled top-level window has become active.
void noteActive(Recording &r) {
    if (r.inRequester) return;
    HWND h = GetForegroundWindow();
    if (!h || h == r.active || !IsWindowVisible(h) || GetParent(h)) return;
    std::string title = titleOf(h);
    if (title.empty()) return;
    flushTyping(r);
    r.active = h;
    r.lines.push_back("wait-window " + title);
}

Point clientPoint(HWND h, POINT screen) {
    if (h) ScreenToClient(h, &screen);
    return {(int)screen.x, (int)screen.y};
}

const char *buttonWord(int button) { return button == 2 ? " middle" : button == 3 ? " right" : ""; }

std::string at(Point p) { return std::to_string(p.x) + " " + std::to_string(p.y); }

// The press in progress, released: a click (on a control by its caption
// where that finds the same point's button) or a press, moves and release.
void finishPress(Recording &r) {
    if (!r.pressed) return;
    r.pressed = false;
    r.lastPressLine = r.lines.size();
    bool still = true;
    for (const Point &m : r.moves)
        still = still && m == r.press;
    if (!still) {
        r.lines.push_back("press " + at(r.press) + buttonWord(r.button));
        Point last = r.press;
        for (const Point &m : r.moves)
            if (!(m == last)) {
                r.lines.push_back("move " + at(m));
                last = m;
            }
        r.lines.push_back(std::string("release") + buttonWord(r.button));
        return;
    }
    if (r.button == 1 && !r.pressModifiers && r.onControl && !quoteCaption(r.caption).empty()) {
        r.lines.push_back("click-control " + quoteCaption(r.caption) +
                          (r.field ? " " + std::to_string(r.field) : ""));
        return;
    }
    std::string line = "click " + at(r.press) + buttonWord(r.button);
    if (r.pressModifiers & INPUT_SHIFT) line += " shift";
    if (r.pressModifiers & INPUT_CTRL) line += " ctrl";
    if (r.pressModifiers & INPUT_ALT) line += " alt";
    r.lines.push_back(line);
}

void mouseEvent(Recording &r, WPARAM message, POINT screen) {
    int down = message == WM_LBUTTONDOWN   ? 1
               : message == WM_MBUTTONDOWN ? 2
               : message == WM_RBUTTONDOWN ? 3
                                           : 0;
    int up = message == WM_LBUTTONUP ? 1 : message == WM_MBUTTONUP ? 2 : message == WM_RBUTTONUP ? 3 : 0;
    if (r.inRequester) return;
    if (down) {
        noteActive(r);
        flushTyping(r);
        finishPress(r);
        r.pressed = true;
        r.button = down;
        r.pressModifiers = r.modifiers;
        r.pressWindow = GetForegroundWindow();
        r.press = clientPoint(r.pressWindow, screen);
        r.moves.clear();
        r.onControl = controlAt(r.pressWindow, r.press.x, r.press.y, r.caption, r.field);
    } else if (message == WM_MOUSEMOVE && r.pressed) {
        Point p = clientPoint(r.pressWindow, screen);
        if (r.moves.empty() || !(r.moves.back() == p)) r.moves.push_back(p);
    } else if (up && r.pressed && up == r.button) {
        Point p = clientPoint(r.pressWindow, screen);
        if (!(p == (r.moves.empty() ? r.press : r.moves.back()))) r.moves.push_back(p);
        finishPress(r);
    }
}

int modifierOf(DWORD vk) {
    switch (vk) {
    case VK_SHIFT:
    case VK_LSHIFT:
    case VK_RSHIFT:
        return INPUT_SHIFT;
    case VK_CONTROL:
    case VK_LCONTROL:
    case VK_RCONTROL:
        return INPUT_CTRL;
    case VK_MENU:
    case VK_LMENU:
    case VK_RMENU:
        return INPUT_ALT;
    default:
        return 0;
    }
}

// The character a key makes with Shift as held, or 0.
char characterOf(DWORD vk, DWORD scan, int modifiers) {
    BYTE state[256] = {};
    if (modifiers & INPUT_SHIFT) state[VK_SHIFT] = 0x80;
    WORD out[2] = {0, 0};
    if (ToAscii(vk, scan, state, out, 0) != 1) return 0;
    char ch = (char)(out[0] & 0xFF);
    return ch >= 0x20 && ch <= 0x7E ? ch : 0;
}

void keyEvent(Recording &r, WPARAM message, const KBDLLHOOKSTRUCT &k) {
    bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    if (int m = modifierOf(k.vkCode)) {
        r.modifiers = down ? r.modifiers | m : r.modifiers & ~m;
        return;
    }
    if (!down || r.inRequester) return;
    noteActive(r);
    finishPress(r);
    const int vk = (int)k.vkCode;
    const bool letterOrDigit = (vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9');
    const bool chord = (r.modifiers & (INPUT_CTRL | INPUT_ALT)) != 0;
    char ch = chord ? 0 : characterOf(k.vkCode, k.scanCode, r.modifiers);
    std::string name = keyNameOf(vk, r.modifiers);
    bool keypad = vk >= VK_NUMPAD0 && vk <= VK_DIVIDE;
    if (ch && (vk == VK_SPACE || letterOrDigit || name.empty()) && !keypad) {
        if (!r.keys.empty()) flushTyping(r);
        r.text += ch;
    } else if (!name.empty()) {
        if (!r.text.empty()) flushTyping(r);
        r.keys.push_back(name);
    }
}

LRESULT CALLBACK mouseHook(int code, WPARAM message, LPARAM data) {
    if (code == HC_ACTION && recording) {
        std::lock_guard<std::mutex> hold(recording->lock);
        mouseEvent(*recording, message, ((const MSLLHOOKSTRUCT *)data)->pt);
    }
    return CallNextHookEx(nullptr, code, message, data);
}

LRESULT CALLBACK keyboardHook(int code, WPARAM message, LPARAM data) {
    if (code == HC_ACTION && recording) {
        std::lock_guard<std::mutex> hold(recording->lock);
        keyEvent(*recording, message, *(const KBDLLHOOKSTRUCT *)data);
    }
    return CallNextHookEx(nullptr, code, message, data);
}

struct HookStart {
    HANDLE ready;
    bool ok = false;
};

DWORD WINAPI hookThread(void *param) {
    HookStart *start = (HookStart *)param;
    HINSTANCE self = GetModuleHandleA(nullptr);
    HHOOK mouse = SetWindowsHookExA(WH_MOUSE_LL, mouseHook, self, 0);
    HHOOK keyboard = SetWindowsHookExA(WH_KEYBOARD_LL, keyboardHook, self, 0);
    start->ok = mouse && keyboard;
    SetEvent(start->ready);  // `start` is gone after this
    bool ok = mouse && keyboard;
    UINT_PTR poll = ok ? SetTimer(nullptr, 0, kPollMs, nullptr) : 0;
    MSG m;
    while (ok && GetMessageA(&m, nullptr, 0, 0) > 0) {
        if (m.message == WM_TIMER && recording) {
            std::lock_guard<std::mutex> hold(recording->lock);
            noteActive(*recording);
        }
        DispatchMessageA(&m);
    }
    if (poll) KillTimer(nullptr, poll);
    if (mouse) UnhookWindowsHookEx(mouse);
    if (keyboard) UnhookWindowsHookEx(keyboard);
    return 0;
}

void endThread() {
    PostThreadMessageA(threadId, WM_QUIT, 0, 0);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    thread = nullptr;
}

}  // namespace

bool recorder_start(std::string &error) {
    if (recording) {
        error = "a recording is already running";
        return false;
    }
    recording = new Recording;
    HookStart start;
    start.ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    thread = start.ready ? CreateThread(nullptr, 0, hookThread, &start, 0, &threadId) : nullptr;
    if (thread) WaitForSingleObject(start.ready, INFINITE);
    if (start.ready) CloseHandle(start.ready);
    if (thread && start.ok) return true;
    if (thread) endThread();
    delete recording;
    recording = nullptr;
    error = "cannot watch the input to record it (the system refused the input hooks)";
    return false;
}

bool recorder_stop(const std::string &path, std::string &error) {
    if (!recording) return true;
    endThread();
    Recording *r = recording;
    recording = nullptr;
    flushTyping(*r);
    finishPress(*r);
    std::ofstream out(path, std::ios::binary);
    for (const std::string &line : r->lines)
        out << line << "\n";
    out.close();
    delete r;
    if (out) return true;
    error = "cannot write the recording to " + path;
    return false;
}

void recorder_requester_opens() {
    if (!recording) return;
    std::lock_guard<std::mutex> hold(recording->lock);
    // The press that opened the requester may not have seen its release,
    // which goes to the dialog: it counts as a click.
    flushTyping(*recording);
    finishPress(*recording);
    recording->inRequester = true;
}

void recorder_requester_answered(bool chosen, const std::string &path) {
    if (!recording) return;
    std::lock_guard<std::mutex> hold(recording->lock);
    Recording &r = *recording;
    r.inRequester = false;
    r.pressed = false;
    size_t at = r.lastPressLine <= r.lines.size() ? r.lastPressLine : r.lines.size();
    r.lines.insert(r.lines.begin() + (long)at, chosen ? "answer-file " + path : "cancel-file");
    r.lastPressLine = at + 1;
}
