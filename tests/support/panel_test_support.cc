/*
 * Runs panels inside the test process as a host would and drives them with injected input.
 * Starting the host side leaves both library records detached; the activation then asks for them
 * through the lookup callback and yields the panel function table. A test opens a panel, sends
 * keys or clicks, and pumps until this thread has handled them before it looks at fields or
 * pixels. A modal panel keeps the test thread busy, so a second thread plays its user. The started
 * flag and the lookup answers are static and carry over from one test to the next.
 */
#include "tests/support/panel_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host/services/winmgr_sync.h"
#include "panels/activation.h"
#include "sdk/qv_host_services.h"
#include "tests/support/wait_handled.h"
#include "wmgr/display/display.h"
#include "wmgr/display/palette.h"
#include "wmgr/windows/events.h"
#include "wmgr/windows/winmgr.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
// The PNG writer behind the host's screenshots, compiled into this test.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "host/panels/input_runner.h"
#include "tests/support/real_input.h"
#pragma GCC diagnostic pop

namespace ptest {

void startHost() {
    static bool started = false;
    if (started) return;
    wm_configure(GetModuleHandleA(nullptr), SW_SHOWNORMAL, 0);
    // A failed assertion returns from this function at once, so started stays false and a later
    // call tries the start again.
    ASSERT_EQ(0, wm_start());
    defineHostPalette();
    ds_attach(nullptr);
    wm_attach(nullptr);
    started = true;
}

void defineHostPalette() {
    // The host side's record, attached for the while when the library is
    // detached (between two activations).
    bool detached = ds_current() == nullptr;
    if (detached && ds_attach(ds_record()) != 0) return;
    const DisplayInfo *info = ds_info();
    if (info && info->bitsPerPixel > 0) {
        // The order counts: the old palette goes first, the colour map is then pointed at the new
        // one, and last its entries are moved out of the swatch range.
        ds_palette_free();
        ds_palette_make_default();
        ds_palette_default_colour_map();
        ds_palette_keep_entries_free(kHostSwatchFirstEntry, kHostSwatchEntries);
    }
    // Puts back the state found on entry, so a caller that was attached stays attached.
    if (detached) ds_attach(nullptr);
}

void resetHostPalette() {
    bool detached = ds_current() == nullptr;
    if (detached && ds_attach(ds_record()) != 0) return;
    const DisplayRecord *d = ds_current();
    // A palette of another size is left alone, since the default entries would not fit it.
    if (d && d->palette && d->paletteSize == DS_DEFAULT_PALETTE_SIZE) {
        PALETTEENTRY entries[DS_DEFAULT_PALETTE_SIZE];
        ds_palette_default_entries(entries);
        SetPaletteEntries(d->palette, 0, DS_DEFAULT_PALETTE_SIZE, entries);
        // The same moves again, to the same entries: the colour map already
        // points there.
        ds_palette_keep_entries_free(kHostSwatchFirstEntry, kHostSwatchEntries);
    }
    if (detached) ds_attach(nullptr);
}

HostAttached::HostAttached() {
    startHost();
    // When the first attach fails the second is not tried. Callers must look at ok; the destructor
    // detaches both either way.
    ok = wm_attach(wm_record()) == 0 && ds_attach(ds_record()) == 0;
}

HostAttached::~HostAttached() {
    ds_attach(nullptr);
    wm_attach(nullptr);
}

// One object for the whole process: a test that changes an answer must set it back, and the counts
// keep growing until reset.
HostAnswers &hostAnswers() {
    static HostAnswers answers;
    return answers;
}

// Goes by the name alone and ignores the mode. Clearing a flag plays a host without that service,
// and the lookup is counted all the same.
void *QV_CALL hostLookup(const char *name, int32_t) {
    HostAnswers &a = hostAnswers();
    if (std::strcmp(name, QV_SERVICE_WINMANAGER_SYNC) == 0) {
        ++a.winManagerLookups;
        return a.winManager ? wm_record() : nullptr;
    }
    if (std::strcmp(name, QV_SERVICE_DISPLAY_SYNC) == 0) {
        ++a.displayLookups;
        return a.display ? ds_record() : nullptr;
    }
    if (std::strcmp(name, QV_SERVICE_FILE_REQUEST) == 0) return a.fileRequest;
    return nullptr;
}

const PanelFuncs *activate() {
    startHost();
    resetHostPalette();
    GlobalRequest request = {QV_SERVICE_PANELS, nullptr};
    if (panelServicesActivate(1, hostLookup, &request) != ACT_OK) return nullptr;
    return (const PanelFuncs *)request.result;
}

HWND handleOf(Panel *panel) { return wm_window_handle(panel->window); }

void pump(Panel *panel) {
    qvtest::pump_until_handled([panel] {
        // -1 means that no library window is open, so the message is taken plainly; 1 means that
        // one was handled.
        int handled = wm_dispatch(panel->window, 0);
        return handled == -1 ? qvtest::dispatch_plain() : handled == 1;
    });
}

void keyTap(WORD vk) { qvtest::key_tap(vk); }

void keyCombo(WORD modifier, WORD vk) { qvtest::key_combo(modifier, vk); }

void typeText(const char *text) { qvtest::type_text(text); }

void moveTo(HWND hwnd, int x, int y) { qvtest::mouse_move(hwnd, x, y); }

void click(HWND hwnd, int x, int y, int button) {
    // The button events carry no position, so the pointer has to be in place before them.
    moveTo(hwnd, x, y);
    qvtest::mouse_button(button, true);
    qvtest::mouse_button(button, false);
}

HWND waitForWindow(const char *title) {
    // 250 rounds of 20 ms make the 5 s. Being visible is not enough: injected keys go to the
    // foreground window, whichever handle the script holds.
    for (int i = 0; i < 250; ++i) {
        HWND h = FindWindowA(nullptr, title);
        if (h && IsWindowVisible(h) && GetForegroundWindow() == h) {
            settle(h);
            return h;
        }
        Sleep(20);
    }
    return nullptr;
}

void settle(HWND hwnd) { qvtest::wait_handled(hwnd); }

// The thread keeps its own copy of the script but only the pointer to the title, so the title's
// text must outlive the thread.
User::User(const char *title, std::function<void(HWND)> script)
    : thread_([title, script] {
          HWND h = waitForWindow(title);
          if (h) script(h);
          // 150 rounds of 20 ms make the 3 s. This runs without a handle too, so a panel that
          // opened but never came to the front is closed as well.
          for (int i = 0; i < 150; ++i) {
              HWND open = FindWindowA(nullptr, title);
              if (!open || !IsWindowVisible(open)) return;
              Sleep(20);
          }
          if (HWND open = FindWindowA(nullptr, title)) PostMessageA(open, WM_CLOSE, 0, 0);
      }) {}

COLORREF pixel(HWND hwnd, int x, int y) {
    HDC dc = GetDC(hwnd);
    // GetPixel gives CLR_INVALID for a position outside the visible part of the window.
    COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(hwnd, dc);
    return c;
}

bool saveClientPng(HWND hwnd, const std::string &path) {
    // The picture is read from the screen, and the system presents what a
    // thread painted into its windows when the thread next waits for
    // messages: a window of this thread has that wait first.
    if (GetWindowThreadProcessId(hwnd, nullptr) == GetCurrentThreadId())
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_ALLINPUT);
    return saveWindowPng(hwnd, path);
}

bool eightBitScreen() {
    HDC dc = GetDC(nullptr);
    bool palette = (GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE) != 0;
    ReleaseDC(nullptr, dc);
    return palette;
}

std::string fieldText(Control *c, int i) {
    const char *t = wm_edit_get_text(field(c, i));
    return t ? t : "";
}

ControlDesc desc(int32_t kind, intptr_t word0) {
    ControlDesc d = {};
    d.kind = kind;
    d.words[0] = word0;
    return d;
}

int32_t intValue(Control *c) {
    ControlValue v{};
    v.kind = VAL_INT;
    c->fetch(c, CT_VALUE, &v);
    return v.a.integer;
}

void storeInt(Control *c, int32_t n) {
    ControlValue v{};
    v.kind = VAL_INT;
    v.a.integer = n;
    c->store(c, CT_VALUE, &v);
}

intptr_t attrOf(Control *c, int32_t tag) {
    ControlValue v{};
    c->fetch(c, tag, &v);
    return v.a.word;
}

void setAttrOf(Control *c, int32_t tag, intptr_t word) {
    ControlValue v{};
    v.a.word = word;
    c->store(c, tag, &v);
}

void openModeless(const PanelFuncs *f, Panel *p) {
    // Mode 2 lets openPanel return while the panel is still open, so that the pump below can paint
    // it.
    qvSetPanelInt(f, p, PT_MODE, 2);
    EXPECT_EQ(1, f->openPanel(p, PM_CANCEL));
    pump(p);
}

RECT fieldRect(Control *c, int i) {
    int32_t x, y, w, h;
    wm_gadget_get_rect(field(c, i), &x, &y, &w, &h);
    // Right and bottom are exclusive: x 10 and width 80 give the edges 10 and 90, and pixels()
    // then reads columns 10 to 89.
    return RECT{x, y, x + w, y + h};
}

std::vector<COLORREF> pixels(HWND hwnd, const RECT &r) {
    std::vector<COLORREF> px;
    HDC dc = GetDC(hwnd);
    for (LONG y = r.top; y < r.bottom; ++y)
        for (LONG x = r.left; x < r.right; ++x)
            px.push_back(GetPixel(dc, x, y));
    ReleaseDC(hwnd, dc);
    return px;
}

void pressField(Panel *p, Control *c, int i, int button) {
    RECT r = fieldRect(c, i);
    click(handleOf(p), (r.left + r.right) / 2, (r.top + r.bottom) / 2, button);
    pump(p);
}

}  // namespace ptest
