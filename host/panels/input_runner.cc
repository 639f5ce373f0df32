// Carrying out input scripts with real input.
#include "host/panels/input_runner.h"

#include "host/panels/file_answers.h"
#include "host/panels/info_log.h"
#include "host/panels/panel_records.h"
#include "host/panels/picture.h"
#include "host/panels/settled_pointer.h"

#include <windows.h>

#include <cstdint>
#include <vector>

namespace {

// Plays a script's commands in order as input sent to the desktop, and compares the screen, the
// active window's title and the logged messages with what the script expects. runInputScript hands
// each command to runOne, which looks up the active window afresh, acts on it and lets the input
// be handled before the next command. The first failure ends the script with a text that names a
// line. File answers are only queued here; a requester that found none is noticed after the
// command.
const DWORD kWaitWindowMs = 10000;
// The error texts below spell both limits out as "10 s", so a change here needs one there.
const int kWaitInfoMs = 10000;

std::string lineError(const InputCommand &c, const std::string &what) {
    return "line " + std::to_string(c.line) + ": " + what;
}

// SendInput returns once the events are inserted, not once a window has acted on them. Without
// this wait a check could see the panel as it was before the input.
void waitHandled(HWND h) {
    Sleep(30);
    if (waitInputHandled(h)) Sleep(20);
}

void sendKey(WORD vk, bool up) {
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    // The virtual key decides which key it is, as KEYEVENTF_SCANCODE is not set; the scan code
    // goes along for windows that read it from the message.
    in.ki.wScan = (WORD)MapVirtualKeyA(vk, 0);
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &in, sizeof in);
}

// A call that presses must be followed by one that releases the same mask, or the key stays down
// for the whole desktop.
void modifiers(int mods, bool up) {
    if (mods & INPUT_SHIFT) sendKey(VK_SHIFT, up);
    if (mods & INPUT_CTRL) sendKey(VK_CONTROL, up);
    if (mods & INPUT_ALT) sendKey(VK_MENU, up);
}

// A stroke: the key's own modifiers and those its character needs.
void stroke(const InputKey &k) {
    int mods = k.modifiers;
    WORD vk = (WORD)k.vk;
    // Without a virtual key the character decides, by the keyboard layout in use: low byte the
    // key, high byte its modifiers. On a US layout 'A' gives 0x141, key 0x41 with Shift.
    if (!vk) {
        SHORT scan = VkKeyScanA(k.ch);
        // Tested before the masks, since -1 has all bits set and would read as key 0xFF with all
        // three modifiers.
        if (scan == -1) return;
        vk = (WORD)(scan & 0xFF);
        if (scan & 0x100) mods |= INPUT_SHIFT;
        if (scan & 0x200) mods |= INPUT_CTRL;
        if (scan & 0x400) mods |= INPUT_ALT;
    }
    modifiers(mods, false);
    sendKey(vk, false);
    sendKey(vk, true);
    modifiers(mods, true);
}

// Moves the pointer once: a second positioning (SetCursorPos before the
// input) would count twice in a drag that pins the pointer between the two.
void moveTo(HWND h, int x, int y) {
    POINT p = {x, y};
    ClientToScreen(h, &p);
    movePointerSettled(h, p.x, p.y);
}

// The event carries no position: it lands where the pointer is, so a move has to come first.
// Buttons are 1 left, 2 middle and 3 right; the mask keeps the index within the table, and 0
// presses nothing.
void button(int b, bool up) {
    static const DWORD flags[4][2] = {{0, 0},
                                      {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP},
                                      {MOUSEEVENTF_MIDDLEDOWN, MOUSEEVENTF_MIDDLEUP},
                                      {MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP}};
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags[b & 3][up ? 1 : 0];
    SendInput(1, &in, sizeof in);
}

// The foreground window of the whole desktop, whichever process owns it. It can be null for a
// moment while activation passes from one window to another.
HWND activeWindow() {
    HWND h = GetForegroundWindow();
    return h && IsWindowVisible(h) ? h : nullptr;
}

std::string titleOf(HWND h) {
    char text[512];
    int n = h ? GetWindowTextA(h, text, sizeof text) : 0;
    return std::string(text, (size_t)(n > 0 ? n : 0));
}

std::string colourText(const int *rgb) {
    return std::to_string(rgb[0]) + " " + std::to_string(rgb[1]) + " " + std::to_string(rgb[2]);
}

std::string colourText(const unsigned char *rgb) {
    const int c[3] = {rgb[0], rgb[1], rgb[2]};
    return colourText(c);
}

std::string position(int x, int y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

bool checkPixel(HWND h, const InputCommand &c, std::string &error) {
    Picture p;
    if (!readClientPicture(h, p)) {
        error = lineError(c, "cannot read the screen");
        return false;
    }
    // The last valid position is one less than the size: 199 in a client area 200 wide.
    if (c.x < 0 || c.y < 0 || c.x >= p.width || c.y >= p.height) {
        error = lineError(c, "check-pixel at " + position(c.x, c.y) + ": outside the client area of " +
                                 std::to_string(p.width) + " x " + std::to_string(p.height));
        return false;
    }
    const unsigned char want[3] = {(unsigned char)c.rgb[0], (unsigned char)c.rgb[1], (unsigned char)c.rgb[2]};
    if (coloursMatch(want, p.at(c.x, c.y), c.tolerance)) return true;
    error = lineError(c, "check-pixel at " + position(c.x, c.y) + ": expected " + colourText(c.rgb) +
                             " (tolerance " + std::to_string(c.tolerance) + "), found " +
                             colourText(p.at(c.x, c.y)));
    return false;
}

// The reference's full name, and the names of the pictures a mismatch
// leaves in the working folder.
std::string referencePath(const InputRunOptions &o, const std::string &file) {
    // A drive letter or a leading slash counts as absolute; any other name is taken relative to
    // the reference folder when there is one.
    bool absolute = file.size() > 1 && (file[1] == ':' || file[0] == '\\' || file[0] == '/');
    return absolute || o.referenceDir.empty() ? file : o.referenceDir + "\\" + file;
}

// Counts on an extension of four characters, dot included: "shots/main.png" with ".diff.png" gives
// "main.diff.png".
std::string besideOutput(const std::string &file, const char *suffix) {
    size_t slash = file.find_last_of("\\/");
    std::string base = file.substr(slash == std::string::npos ? 0 : slash + 1);
    return base.substr(0, base.size() - 4) + suffix;
}

bool checkShot(HWND h, const InputCommand &c, const InputRunOptions &o, std::string &error) {
    Picture actual;
    if (!readClientPicture(h, actual)) {
        error = lineError(c, "cannot read the screen");
        return false;
    }
    const std::string path = referencePath(o, c.text), what = "check-shot " + c.text + ": ";
    // In this mode nothing is compared: the present picture becomes the reference, and the check
    // passes if it could be written.
    if (o.updateShots) {
        if (writePng(path, actual)) return true;
        error = lineError(c, what + "cannot write the reference picture " + path);
        return false;
    }
    Picture reference;
    std::string readError;
    if (!readPng(path, reference, readError)) {
        error = lineError(c, what + readError + " (--update-shots writes it)");
        return false;
    }
    Picture marked;
    PictureDifference d = comparePictures(reference, actual, c.tolerance, &marked);
    if (d.same()) return true;
    const std::string actualFile = besideOutput(c.text, ".actual.png"),
                      diffFile = besideOutput(c.text, ".diff.png");
    // Written before the sizes are looked at, so both kinds of mismatch leave the actual picture;
    // the marked one follows only when the sizes agree.
    const std::string wrote =
        writePng(actualFile, actual) ? "; wrote " + actualFile : "; cannot write " + actualFile;
    if (d.sizeDiffers) {
        error =
            lineError(c, what + "expected a client area of " + std::to_string(reference.width) + " x " +
                             std::to_string(reference.height) + ", found " + std::to_string(actual.width) +
                             " x " + std::to_string(actual.height) + wrote);
        return false;
    }
    const std::string marks = writePng(diffFile, marked) ? " and " + diffFile : "; cannot write " + diffFile;
    error =
        lineError(c, what + std::to_string(d.count) + (d.count == 1 ? " pixel differs" : " pixels differ") +
                         " beyond tolerance " + std::to_string(c.tolerance) + ", the first at " +
                         position(d.firstX, d.firstY) + ": expected " + colourText(d.expected) + ", found " +
                         colourText(d.found) + wrote + marks);
    return false;
}

bool checkInfo(const InputCommand &c, std::string &error) {
    std::string last;
    if (info_log_wait(c.text, kWaitInfoMs, last)) return true;
    error = lineError(c, "check-info: expected an information message containing \"" + c.text +
                             "\" within 10 s, found " +
                             (last.empty() ? std::string("none") : "\"" + last + "\" last"));
    return false;
}

bool checkTitle(const InputCommand &c, std::string &error) {
    HWND h = activeWindow();
    if (h) waitHandled(h);
    // Asked for again, because another window may have become active during the wait. The title is
    // judged once and must match exactly; wait-window is the command that keeps trying.
    std::string title = titleOf(activeWindow());
    if (title == c.text) return true;
    error = lineError(c, "check-title: expected the active window \"" + c.text + "\", found " +
                             (activeWindow() ? "\"" + title + "\"" : std::string("no active window")));
    return false;
}

// The pointer moves before the modifiers go down, so the window sees a plain move; they are then
// held across both press and release.
void click(HWND h, int x, int y, int b, int mods) {
    moveTo(h, x, y);
    modifiers(mods, false);
    button(b, false);
    button(b, true);
    modifiers(mods, true);
}

bool runOne(const InputCommand &c, const InputRunOptions &options, std::string &error) {
    // The commands handled before the window lookup work with no active window too. An answer has
    // to be queued ahead of the command that opens the requester.
    if (c.kind == InputCommand::AnswerFile || c.kind == InputCommand::CancelFile) {
        file_answers_queue(c.kind == InputCommand::AnswerFile ? FILE_ANSWER_CHOSEN : FILE_ANSWER_CANCELLED,
                           c.text);
        return true;
    }
    if (c.kind == InputCommand::Sleep) {
        Sleep((DWORD)c.ms);
        return true;
    }
    if (c.kind == InputCommand::CheckInfo) return checkInfo(c, error);
    if (c.kind == InputCommand::CheckTitle) return checkTitle(c, error);
    if (c.kind == InputCommand::WaitWindow) {
        DWORD start = GetTickCount();
        for (;;) {
            HWND h = activeWindow();
            // For a popup GetParent gives the owner, so an owned dialog is passed over even when
            // its title matches.
            if (h && !GetParent(h) && titleOf(h) == c.text) {
                waitHandled(h);
                return true;
            }
            // The unsigned difference stays right when the tick count wraps: from 0xFFFFFF00 to
            // 0x100 is 512 ms.
            if (GetTickCount() - start > kWaitWindowMs) {
                error = lineError(c, "no active window titled \"" + c.text + "\" within 10 s");
                return false;
            }
            Sleep(20);
        }
    }
    HWND h = activeWindow();
    if (!h) {
        error = lineError(c, "there is no active window");
        return false;
    }
    switch (c.kind) {
    case InputCommand::Click:
        // As click-control does before it looks the control up: what the
        // command before set going (a file requester giving the activation
        // back) lands before this press, so that a click at the control's
        // position and a click on it by caption find the same panel state.
        waitHandled(h);
        click(h, c.x, c.y, c.button, c.modifiers);
        break;
    case InputCommand::ClickControl: {
        int x = 0, y = 0;
        std::string missing;
        waitHandled(h);
        // The point is used as client coordinates, like the one a click command gives.
        if (!controlPoint(h, c.text, c.field, x, y, missing)) {
            error = lineError(c, "click-control: " + missing);
            return false;
        }
        click(h, x, y, c.button, c.modifiers);
        break;
    }
    case InputCommand::CheckPixel:
        waitHandled(h);
        return checkPixel(h, c, error);
    case InputCommand::CheckShot:
        waitHandled(h);
        return checkShot(h, c, options, error);
    // The button stays down after this command, so the moves up to the release make a drag.
    case InputCommand::Press:
        waitHandled(h);
        moveTo(h, c.x, c.y);
        button(c.button, false);
        break;
    case InputCommand::Move:
        moveTo(h, c.x, c.y);
        break;
    case InputCommand::Release:
        button(c.button, true);
        break;
    case InputCommand::Key:
        // Handled one by one, as a stroke may open or close a window. The keys go to whatever has
        // the focus, not to `h`, which is only waited on.
        for (const InputKey &k : c.keys) {
            stroke(k);
            waitHandled(h);
        }
        break;
    case InputCommand::Type:
        // Sent in one go; the wait after the switch covers all the characters.
        for (char ch : c.text) {
            InputKey k;
            k.ch = ch;
            stroke(k);
        }
        break;
    case InputCommand::Shot:
        waitHandled(h);
        if (!saveWindowPng(h, c.text)) {
            error = lineError(c, "cannot write " + c.text);
            return false;
        }
        return true;
    default:
        break;
    }
    // Reached by the commands that sent input, so that the next one finds their effect; checks and
    // shots have returned already.
    waitHandled(h);
    return true;
}

}  // namespace

bool readClientPicture(void *window, Picture &picture) {
    HWND hwnd = (HWND)window;
    RECT r;
    // A window with an empty client area, such as a minimised one, has no picture.
    if (!GetClientRect(hwnd, &r) || r.right <= 0 || r.bottom <= 0) return false;
    int w = r.right, h = r.bottom;
    POINT origin = {0, 0};
    ClientToScreen(hwnd, &origin);
    // The screen's own picture, so that child windows (OpenGL views) and
    // whatever lies over the window are there as the user sees them.
    HDC dc = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(dc);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    // A negative height puts the top row first, so that row 0 is y = 0 as in client coordinates.
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void *bits = nullptr;
    HBITMAP bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool ok = false;
    if (bmp && mem) {
        HGDIOBJ old = SelectObject(mem, bmp);
        ok = BitBlt(mem, 0, 0, w, h, dc, origin.x, origin.y, SRCCOPY) != 0;
        // GDI may batch its drawing; the bitmap's memory may be read only after this.
        GdiFlush();
        picture.width = w;
        picture.height = h;
        // The cast comes first so that the whole product is worked out in size_t.
        picture.rgb.resize((size_t)w * h * 3);
        const unsigned char *src = (const unsigned char *)bits;
        // At 32 bits a pixel the rows have no padding, so one index runs over all of them. The
        // source is blue, green, red and an unused byte: pixel 1 takes bytes 6, 5 and 4 into rgb
        // 3, 4 and 5.
        for (size_t i = 0; i < (size_t)w * h; ++i) {
            picture.rgb[i * 3 + 0] = src[i * 4 + 2];
            picture.rgb[i * 3 + 1] = src[i * 4 + 1];
            picture.rgb[i * 3 + 2] = src[i * 4 + 0];
        }
        // The bitmap must be out of the device context before it can be deleted.
        SelectObject(mem, old);
    }
    if (bmp) DeleteObject(bmp);
    if (mem) DeleteDC(mem);
    ReleaseDC(nullptr, dc);
    return ok;
}

bool saveWindowPng(void *window, const std::string &path) {
    Picture picture;
    // No file is written when the window could not be read.
    return readClientPicture(window, picture) && writePng(path, picture);
}

bool runInputScript(const std::vector<InputCommand> &commands, std::string &error) {
    return runInputScript(commands, InputRunOptions(), error);
}

bool runInputScript(const std::vector<InputCommand> &commands, const InputRunOptions &options,
                    std::string &error) {
    for (const InputCommand &c : commands) {
        // Set before the command runs, so that a requester it opens is reported with this line.
        file_answers_at_line(c.line);
        if (!runOne(c, options, error)) return false;
        // A requester that opens later is noticed after a later command, but its text still names
        // the line current when it opened.
        error = file_answers_failure();  // a requester that found no answer
        if (!error.empty()) return false;
    }
    return true;
}
