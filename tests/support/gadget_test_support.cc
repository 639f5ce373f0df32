#include "tests/support/gadget_test_support.h"

#include "host/panels/settled_pointer.h"
#include "tests/support/pictures.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "wmgr/display/display.h"
#include "wmgr/display/text.h"

namespace gadgettest {

namespace {

// A window of the thread that runs the windows: input that a script's
// thread sends is waited for through it.
HWND g_ui_window = nullptr;
HWND g_shared_window = nullptr;

HWND visible_menu() {
    HWND menu = FindWindowA(PM_CLASS, nullptr);
    return menu && IsWindowVisible(menu) ? menu : nullptr;
}

// On a script's thread, waits until the windows' thread has handled the
// input: through the open menu's window while a menu runs (its loop takes
// only that window's messages), else through the window the gadgets are in,
// unless the input opened a menu.  On the windows' thread itself the input
// waits in its queue for the next pump or modal loop, as it would in use.
void input_handled() {
    if (!g_ui_window || GetWindowThreadProcessId(g_ui_window, nullptr) == GetCurrentThreadId()) return;
    HWND menu = visible_menu();
    qvtest::wait_handled(menu ? menu : g_ui_window, [menu] { return !menu && visible_menu(); });
}

}  // namespace

void QV_CALL record_event(void *log, void *, int32_t code, void *data) {
    std::string &t = ((EventLog *)log)->text;
    if (!t.empty()) t += " ";
    t += std::to_string(code);
    const int32_t *v = (const int32_t *)data;
    if (code == WM_GE_PRESS)
        t += ":" + std::to_string(v[0]) + "," + std::to_string(v[1]);
    else if (v)
        t += ":" + std::to_string(v[0]);
}

void listen(WmGadget *g, EventLog *log) { wm_gadget_set_event_fn(g, record_event, log); }

WmWindow *gadget_window(int x, int y, int w, int h) {
    wmtest::start_library();
    WmWindow *win = wmtest::open_window(nullptr, x, y, w, h, "gadgets");
    g_ui_window = wm_window_handle(win);
    wmtest::focus(wm_window_handle(win));
    return win;
}

WmWindow *shared_window() {
    static WmWindow *shared = nullptr;
    if (!shared) {
        wmtest::start_library();
        shared = wmtest::open_window(nullptr, 100, 100, 420, 300, "gadgets");
    }
    g_ui_window = g_shared_window = wm_window_handle(shared);
    wmtest::focus(wm_window_handle(shared));
    return shared;
}

void close_window(WmWindow *w) {
    if (g_ui_window == wm_window_handle(w)) g_ui_window = g_shared_window;
    wm_window_close(w);
    wm_window_free(w);
    wmtest::pump();
}

void place(WmGadget *g, WmWindow *w, int x, int y, int width, int height) {
    wm_gadget_set_rect(g, x, y, width, height);
    wm_gadget_open(g, w);
    wmtest::pump();
}

void move_to(int x, int y) {
    movePointerSettled(g_ui_window, x, y);
    input_handled();
}

void press(int button) {
    wmtest::mouse_button(button, true);
    input_handled();
}

void release(int button) {
    wmtest::mouse_button(button, false);
    input_handled();
}

void click_at(int x, int y, int button) {
    move_to(x, y);
    press(button);
    release(button);
}

POINT gadget_point(const WmGadget *g, int x, int y) {
    return wmtest::client_to_screen(wm_window_handle(g->parent), g->x + x, g->y + y);
}

void run_script_during(const std::function<void()> &script, const std::function<void()> &body) {
    run_script_during(script, body, nullptr);
}

void run_script_during(const std::function<void()> &script, const std::function<void()> &body,
                       WmWindow *modal) {
    bool done = false;
    std::thread runner([&] {
        script();
        __atomic_store_n(&done, true, __ATOMIC_RELEASE);
    });
    body();
    // The script may still wait for this thread to handle its input.
    while (!__atomic_load_n(&done, __ATOMIC_ACQUIRE))
        if (!wmtest::dispatch_one(modal)) MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    runner.join();
}

void run_script_pumping(const std::function<void()> &script, WmWindow *modal) {
    run_script_during(
        script, [] {}, modal);
    wmtest::pump(modal);
}

HWND wait_menu(int ms) {
    DWORD end = GetTickCount() + (DWORD)ms;
    do {
        HWND h = FindWindowA(PM_CLASS, nullptr);
        if (h && IsWindowVisible(h)) {
            qvtest::wait_handled(h);  // painted before it is looked at
            return h;
        }
        Sleep(5);
    } while ((int)(end - GetTickCount()) > 0);
    return nullptr;
}

void run_menu_of(WmGadget *popup, const std::function<void(const RECT &)> &whileOpen) {
    POINT at = gadget_point(popup, 40, popup->height / 2);
    run_script_pumping([&] {
        move_to(at.x, at.y);
        press();
        if (HWND h = wait_menu()) whileOpen(window_rect(h));
        release();
    });
}

// The screen's pixels in a rectangle, 0x00RRGGBB, row by row.
static std::vector<uint32_t> capture(const RECT &rect) {
    int w = rect.right - rect.left, h = rect.bottom - rect.top;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    void *bits = nullptr;
    HBITMAP bmp = CreateDIBSection(mem, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(mem, 0, 0, w, h, screen, rect.left, rect.top, SRCCOPY);
    GdiFlush();
    std::vector<uint32_t> px((const uint32_t *)bits, (const uint32_t *)bits + (size_t)w * h);
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    return px;
}

void wait_still(const RECT &rect) {
    // Still for three looks in a row: one unchanged look may only mean that
    // the window's thread was kept from running on a loaded machine.
    Sleep(100);
    std::vector<uint32_t> before = capture(rect);
    for (int i = 0, same = 0; i < 80 && same < 3; i++) {
        Sleep(100);
        std::vector<uint32_t> now = capture(rect);
        same = now == before ? same + 1 : 0;
        before = now;
    }
}

bool menu_window_exists() { return FindWindowA(PM_CLASS, nullptr) != nullptr; }

RECT window_rect(HWND hwnd) {
    RECT r = {};
    GetWindowRect(hwnd, &r);
    return r;
}

POINT menu_row_point(const RECT &menu, int row, int itemHeight) {
    return POINT{menu.left + PM_ITEM_LEFT + 4, menu.top + PM_ITEM_TOP + row * itemHeight + itemHeight / 2};
}

int font_height() {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    TEXTMETRICA tm;
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return tm.tmHeight;
}

int text_width(const char *text) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SIZE size;
    GetTextExtentPointA(dc, text, (int)strlen(text), &size);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return size.cx;
}

COLORREF screen_pixel(int x, int y) {
    HDC dc = GetDC(nullptr);
    COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(nullptr, dc);
    return c;
}

bool palette_screen() {
    HDC dc = GetDC(nullptr);
    bool palette = (GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE) != 0;
    ReleaseDC(nullptr, dc);
    return palette;
}

void save_screen_png(const RECT &wanted, const char *name) {
    if (palette_screen()) return;
    // Reads beyond the screen's edge would fail as a whole.
    RECT rect = wanted;
    rect.left = std::max(rect.left, 0L);
    rect.top = std::max(rect.top, 0L);
    rect.right = std::min(rect.right, (LONG)GetSystemMetrics(SM_CXSCREEN));
    rect.bottom = std::min(rect.bottom, (LONG)GetSystemMetrics(SM_CYSCREEN));
    int w = rect.right - rect.left, h = rect.bottom - rect.top;
    std::vector<uint32_t> px = capture(rect);
    std::vector<unsigned char> rgb((size_t)w * h * 3);
    for (size_t i = 0; i < px.size(); i++) {
        rgb[i * 3 + 0] = (unsigned char)(px[i] >> 16);
        rgb[i * 3 + 1] = (unsigned char)(px[i] >> 8);
        rgb[i * 3 + 2] = (unsigned char)px[i];
    }
    save_rgb_png(rgb.data(), w, h, name);
}

void save_rgb_png(const unsigned char *rgb, int w, int h, const char *name) {
    std::string path = qvtest::picturePath(name);
    EXPECT_NE(stbi_write_png(path.c_str(), w, h, 3, rgb, w * 3), 0) << path;
}

}  // namespace gadgettest
