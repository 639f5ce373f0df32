/*
 * Starts one real window manager and display for the test process, offers their records to the
 * panel services through a lookup, and drives the panels with injected input. activate() starts
 * the host on first use and then activates the services; that activation lasts until freePanel, so
 * a test must free before it activates again. Modal panels block the test's thread, so a User
 * plays the input from a second thread, while modeless ones are run by pump. The answers of the
 * lookup are shared by the whole process.
 */
#include "panel_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "frame/host_services.h"
#include "panels/activation.h"
#include "wmgr/display.h"
#include "wmgr/events.h"
#include "wmgr/winmgr.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "tests/support/real_input.h"
#pragma GCC diagnostic pop

namespace ptest {

void startHost()
{
    static bool started = false;
    if (started)
        return;
    wm_configure(GetModuleHandleA(nullptr), SW_SHOWNORMAL, 0);
    // A failed assertion returns from here with started still false, so the next call tries again.
    ASSERT_EQ(0, wm_start());
    ds_attach(nullptr);
    wm_attach(nullptr);
    started = true;
}

HostAttached::HostAttached()
{
    startHost();
    // The display is attached only once the window manager has been; ok needs both.
    ok = wm_attach(wm_record()) == 0 && ds_attach(ds_record()) == 0;
}

HostAttached::~HostAttached()
{
    ds_attach(nullptr);
    wm_attach(nullptr);
}

HostAnswers &hostAnswers()
{
    static HostAnswers answers;
    return answers;
}

// Counts a lookup before deciding on the answer, so refused ones count too.
void *QV_CALL hostLookup(const char *name, int32_t)
{
    HostAnswers &a = hostAnswers();
    if (std::strcmp(name, QV_SERVICE_WINMANAGER_SYNC) == 0) {
        ++a.winManagerLookups;
        return a.winManager ? wm_record() : nullptr;
    }
    if (std::strcmp(name, QV_SERVICE_DISPLAY_SYNC) == 0) {
        ++a.displayLookups;
        return a.display ? ds_record() : nullptr;
    }
    return nullptr;
}

const PanelFuncs *activate()
{
    startHost();
    GlobalRequest request = {QV_SERVICE_PANELS, nullptr};
    if (panelServicesActivate(1, hostLookup, &request) != ACT_OK)
        return nullptr;
    return (const PanelFuncs *)request.result;
}

HWND handleOf(Panel *panel) { return wm_window_handle(panel->window); }

// Runs at least one round, even for 0 ms. The signed difference stays right when the tick count
// wraps: 5 - 0xFFFFFFFB is 10. The last loop takes what arrived during the final sleep.
void pump(Panel *panel, int ms)
{
    DWORD end = GetTickCount() + (DWORD)ms;
    do {
        while (wm_dispatch(panel->window, 0) == 1) {
        }
        Sleep(5);
    } while ((int)(end - GetTickCount()) > 0);
    while (wm_dispatch(panel->window, 0) == 1) {
    }
}

void keyTap(WORD vk) { qvtest::key_tap(vk); }

void keyCombo(WORD modifier, WORD vk) { qvtest::key_combo(modifier, vk); }

void typeText(const char *text) { qvtest::type_text(text); }

void moveTo(HWND hwnd, int x, int y)
{
    POINT p = qvtest::client_to_screen(hwnd, x, y);
    SetCursorPos(p.x, p.y);
    qvtest::mouse_move_screen(p.x, p.y);
}

void click(HWND hwnd, int x, int y, int button)
{
    moveTo(hwnd, x, y);
    qvtest::mouse_button(button, true);
    qvtest::mouse_button(button, false);
}

// Waits for the foreground too, since injected keys go there. Gives up with null after 250 * 20
// ms, about 5 seconds.
HWND waitForWindow(const char *title)
{
    for (int i = 0; i < 250; ++i) {
        HWND h = FindWindowA(nullptr, title);
        if (h && IsWindowVisible(h) && GetForegroundWindow() == h) {
            settle();
            return h;
        }
        Sleep(20);
    }
    return nullptr;
}

void settle(int ms) { Sleep(ms); }

// The thread keeps the title's pointer, not a copy, so the string must outlive it.
User::User(const char *title, std::function<void(HWND)> script)
    : thread_([title, script] {
          HWND h = waitForWindow(title);
          if (h)
              script(h);
          // Allows about 3 seconds for the panel to close, then posts WM_CLOSE so that a script
          // without effect cannot leave openPanel waiting.
          for (int i = 0; i < 150; ++i) {
              HWND open = FindWindowA(nullptr, title);
              if (!open || !IsWindowVisible(open))
                  return;
              Sleep(20);
          }
          if (HWND open = FindWindowA(nullptr, title))
              PostMessageA(open, WM_CLOSE, 0, 0);
      })
{
}

COLORREF pixel(HWND hwnd, int x, int y)
{
    HDC dc = GetDC(hwnd);
    COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(hwnd, dc);
    return c;
}

bool saveClientPng(HWND hwnd, const std::string &path)
{
    RECT r;
    GetClientRect(hwnd, &r);
    int w = r.right, h = r.bottom;
    if (w <= 0 || h <= 0)
        return false;
    HDC dc = GetDC(hwnd);
    HDC mem = CreateCompatibleDC(dc);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    // A negative height puts the top row first, the order the PNG writer expects.
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void *bits = nullptr;
    HBITMAP bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(mem, 0, 0, w, h, dc, 0, 0, SRCCOPY);
    // GDI may batch the copy; the bits must not be read before it is done.
    GdiFlush();
    std::vector<unsigned char> rgb((size_t)w * h * 3);
    const unsigned char *src = (const unsigned char *)bits;
    for (int i = 0; i < w * h; ++i) {
        // The bitmap stores blue, green, red and a spare byte; the picture wants red first.
        rgb[i * 3 + 0] = src[i * 4 + 2];
        rgb[i * 3 + 1] = src[i * 4 + 1];
        rgb[i * 3 + 2] = src[i * 4 + 0];
    }
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(hwnd, dc);
    return stbi_write_png(path.c_str(), w, h, 3, rgb.data(), w * 3) != 0;
}

std::string docImagesDir()
{
    char buffer[MAX_PATH];
    DWORD n = GetEnvironmentVariableA("QV_DOC_IMAGES", buffer, sizeof buffer);
    // An unset variable gives 0 and one too long gives the size needed; both yield an empty
    // string.
    return n > 0 && n < sizeof buffer ? std::string(buffer) : std::string();
}

bool eightBitScreen()
{
    HDC dc = GetDC(nullptr);
    bool palette = (GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE) != 0;
    ReleaseDC(nullptr, dc);
    return palette;
}

std::string fieldText(Control *c, int i)
{
    const char *t = wm_edit_get_text(field(c, i));
    return t ? t : "";
}

ControlDesc desc(int32_t kind, intptr_t word0)
{
    ControlDesc d = {};
    d.kind = kind;
    d.words[0] = word0;
    return d;
}

} // namespace ptest
