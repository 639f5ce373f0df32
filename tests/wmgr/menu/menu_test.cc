// Pop-up menus under Wine driven by real press, move and release: the
// chosen index, a release outside the items, a long list scrolling while
// the pointer rests in a margin, the placement at the screen's edges
// computed from the real screen and font, the cases that do not fit, and a
// fault sweep over the run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/fault_sweep.h"
#include "tests/support/gadget_test_support.h"
#include "wmgr/display/bitmap.h"
#include "wmgr/display/colour.h"
#include "wmgr/display/draw.h"

using namespace gadgettest;

namespace {

const char *const kNames[] = {"Alpha", "Bravo", "Charlie", "Delta", "Echo"};

const char *QV_CALL five_names(void *, int32_t index) { return kNames[index]; }

std::vector<std::string> &long_names() {
    static std::vector<std::string> names;
    if (names.empty())
        for (int i = 0; i < 100; i++)
            names.push_back("Item " + std::to_string(i));
    return names;
}

const char *QV_CALL long_name(void *, int32_t index) { return long_names()[index].c_str(); }

int widest(const std::vector<const char *> &texts) {
    int w = 0;
    for (const char *t : texts)
        w = std::max(w, text_width(t));
    return w;
}

int screen_width() { return GetSystemMetrics(SM_CXSCREEN); }
int screen_height() { return GetSystemMetrics(SM_CYSCREEN); }

// CPU time a thread has used, in milliseconds.
double thread_cpu_ms(HANDLE thread) {
    FILETIME created, exited, kernel, user;
    if (!GetThreadTimes(thread, &created, &exited, &kernel, &user)) return 0;
    auto ms = [](const FILETIME &t) { return (((uint64_t)t.dwHighDateTime << 32) | t.dwLowDateTime) / 1e4; };
    return ms(kernel) + ms(user);
}

struct Seen {
    RECT rect = {};
    bool shown = false;
};

// Presses at (x, y), runs the menu there while `script` (given the open
// menu's rectangle) moves the pointer, and returns the result.
int32_t run_menu(PmMenu *menu, int x, int y, Seen *seen, const std::function<void(const RECT &)> &script) {
    move_to(x, y);
    press();
    int32_t result = 0;
    run_script_during(
        [&] {
            HWND h = wait_menu();
            if (!h) {
                release();
                return;
            }
            seen->shown = true;
            seen->rect = window_rect(h);
            script(seen->rect);
            release();
        },
        [&] { result = pm_run_with_instance(menu, GetModuleHandleA(nullptr), x, y); });
    return result;
}

class Menu : public ::testing::Test {
  protected:
    void SetUp() override {
        // A menu runs for the press of a window of this program that has
        // the focus, as it does in use.
        shared_window();
        menu = pm_new(nullptr);
        ASSERT_NE(menu, nullptr);
        pm_set_naming(menu, five_names, PM_ALIGN_LEFT);
        pm_set_count(menu, 5);
        fh = font_height();
    }
    void TearDown() override {
        pm_free(menu);
        EXPECT_FALSE(menu_window_exists());
        EXPECT_EQ(GetCapture(), nullptr);
    }
    PmMenu *menu = nullptr;
    int fh = 0;
};

TEST_F(Menu, ReleaseOnAnItemChoosesIt) {
    pm_set_current(menu, 2);
    Seen seen;
    COLORREF highlight = 0, plain = 0;
    int32_t result = run_menu(menu, 400, 300, &seen, [&](const RECT &r) {
        POINT p = menu_row_point(r, 4, fh);
        move_to(p.x, p.y);
        highlight = screen_pixel(r.right - 12, p.y);
        plain = screen_pixel(r.right - 12, menu_row_point(r, 1, fh).y);
    });
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(result, 4);
    // The current item is centred on the press, the window on its x.
    int width = widest({"Alpha", "Bravo", "Charlie", "Delta", "Echo"}) + 20;
    EXPECT_EQ(seen.rect.right - seen.rect.left, width);
    EXPECT_EQ(seen.rect.bottom - seen.rect.top, 5 * fh + 22);
    EXPECT_EQ(seen.rect.left, 400 - width / 2);
    EXPECT_EQ(seen.rect.top, 300 - fh / 2 - 11 - 2 * fh);
    if (!palette_screen()) {
        PALETTEENTRY e[2];
        HPALETTE stock = (HPALETTE)GetStockObject(DEFAULT_PALETTE);
        GetPaletteEntries(stock, ds_colour_index(DS_MENU_TEXT), 1, &e[0]);
        GetPaletteEntries(stock, ds_colour_index(DS_BUTTON_FACE), 1, &e[1]);
        EXPECT_EQ(highlight, RGB(e[0].peRed, e[0].peGreen, e[0].peBlue));
        EXPECT_EQ(plain, RGB(e[1].peRed, e[1].peGreen, e[1].peBlue));
    }
}

TEST_F(Menu, ReleaseOutsideTheItemsChoosesNothing) {
    Seen seen;
    int32_t result = run_menu(menu, 400, 300, &seen, [&](const RECT &r) {
        POINT p = menu_row_point(r, 1, fh);
        move_to(p.x, p.y);
        move_to(r.right + 40, p.y);
    });
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(menu->highlighted, -1);
}

TEST_F(Menu, LongListScrollsWhileThePointerRestsInAMargin) {
    pm_set_naming(menu, long_name, PM_ALIGN_LEFT);
    pm_set_count(menu, 100);
    pm_set_current(menu, 0);
    int visible = (screen_height() * 2 / 3 - 22) / fh;
    ASSERT_LT(visible, 100);

    // Down to the end, then a row of the scrolled list.
    Seen seen;
    int32_t result = run_menu(menu, 500, 300, &seen, [&](const RECT &r) {
        move_to(r.left + 20, r.bottom - 4);
        wait_still(r);
        POINT p = menu_row_point(r, 3, fh);
        move_to(p.x, p.y);
    });
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.rect.bottom - seen.rect.top, visible * fh + 22);
    EXPECT_EQ(result, 100 - visible + 3);

    // Down, then back up to the start.
    result = run_menu(menu, 500, 300, &seen, [&](const RECT &r) {
        move_to(r.left + 20, r.bottom - 4);
        wait_still(r);
        move_to(r.left + 20, r.top + 4);
        wait_still(r);
        POINT p = menu_row_point(r, 1, fh);
        move_to(p.x, p.y);
    });
    EXPECT_EQ(result, 1);
}

// Resting in a margin scrolls one item per 40 ms interval, not one per
// pass of the loop; and the menu's thread waits meanwhile.
TEST_F(Menu, ScrollingMovesOneItemPerIntervalAndWaits) {
    pm_set_naming(menu, long_name, PM_ALIGN_LEFT);
    pm_set_count(menu, 100);
    pm_set_current(menu, 0);
    HANDLE menuThread = OpenThread(THREAD_QUERY_INFORMATION, FALSE, GetCurrentThreadId());
    ASSERT_NE(menuThread, nullptr);
    DWORD rested = 0;
    double busy = 0;
    Seen seen;
    int32_t result = run_menu(menu, 500, 300, &seen, [&](const RECT &r) {
        double cpuBefore = thread_cpu_ms(menuThread);
        DWORD start = GetTickCount();
        move_to(r.left + 20, r.bottom - 4);
        Sleep(400);
        POINT p = menu_row_point(r, 3, fh);
        move_to(p.x, p.y);
        rested = GetTickCount() - start;
        busy = thread_cpu_ms(menuThread) - cpuBefore;
        Sleep(50);
    });
    CloseHandle(menuThread);
    ASSERT_TRUE(seen.shown);
    int scrolled = result - 3;
    EXPECT_GE(scrolled, 2) << "rested " << rested << " ms";
    EXPECT_LE(scrolled, (int)(rested / 40) + 2) << "rested " << rested << " ms";
    EXPECT_LT(busy, rested / 2.0) << "CPU time of the menu's thread while resting in the margin";
}

// A press that lands on no window of this program sends its release
// elsewhere, and a release can come before the menu runs: either way the
// menu ends once no button is held, instead of waiting for a release that
// it never sees.
TEST_F(Menu, EndsOnceNoButtonIsHeld) {
    const int x = screen_width() - 20, y = screen_height() - 20;
    DWORD owner = 0;
    GetWindowThreadProcessId(WindowFromPoint(POINT{x, y}), &owner);
    ASSERT_NE(owner, GetCurrentProcessId()) << "the corner shows a window of this program";
    for (bool releasedFirst : {false, true}) {
        move_to(x, y);
        press();
        if (releasedFirst) release();
        int32_t result = 0;
        bool shown = false, ended = false;
        run_script_during(
            [&] {
                shown = wait_menu() != nullptr;
                if (!releasedFirst) release();
                for (int i = 0; i < 60 && !ended; i++, Sleep(50))
                    ended = !menu_window_exists();
                // Unblocks a menu that missed the release, so that the test
                // fails instead of hanging.
                if (!ended) PostMessageA(FindWindowA(PM_CLASS, nullptr), WM_LBUTTONUP, 0, 0);
            },
            [&] { result = pm_run_with_instance(menu, GetModuleHandleA(nullptr), x, y); });
        EXPECT_TRUE(shown || releasedFirst) << "the menu did not show while the button was held";
        EXPECT_TRUE(ended) << "the menu went on after the button came up; released first: " << releasedFirst;
        EXPECT_GE(result, -1);
        EXPECT_LT(result, 5);
    }
}

// Placement at the screen's edges, from the real screen size and font.
TEST_F(Menu, PlacementAtTheScreenEdges) {
    const int sw = screen_width(), sh = screen_height();
    const int width = widest({"Alpha", "Bravo", "Charlie", "Delta", "Echo"}) + 20;
    const int height = 5 * fh + 22;
    struct Case {
        const char *name;
        int x, y, current;
    } cases[] = {
        {"right edge", sw - 3, 300, 2},
        {"left edge", 3, 300, 2},
        {"top edge", 500, 3, 0},
        {"bottom edge", 500, sh - 3, 4},
    };
    for (const Case &c : cases) {
        pm_set_current(menu, c.current);
        Seen seen;
        run_menu(menu, c.x, c.y, &seen, [](const RECT &) {});
        ASSERT_TRUE(seen.shown) << c.name;
        const RECT &r = seen.rect;
        EXPECT_EQ(r.right - r.left, width) << c.name;
        EXPECT_EQ(r.bottom - r.top, height) << c.name;
        EXPECT_GE(r.left, 0) << c.name;
        EXPECT_LE(r.right, sw) << c.name;
        EXPECT_GE(r.top, 0) << c.name;
        EXPECT_LE(r.bottom, sh) << c.name;
        // The list moves by whole items from where the current item's
        // centre would lie on the press.
        int centred = c.y - fh / 2 - 11 - c.current * fh;
        EXPECT_EQ((r.top - centred) % fh, 0) << c.name;
        if (c.x > sw / 2 && c.y == 300) {
            EXPECT_EQ(r.right, sw) << c.name;
        }
        if (c.x < sw / 2 && c.y == 300) {
            EXPECT_EQ(r.left, 0) << c.name;
        }
        if (c.y < 10) {
            EXPECT_LT(r.top, fh) << c.name;
        }
        if (c.y > sh - 10) {
            EXPECT_GT(r.bottom, sh - fh) << c.name;
        }
    }
}

// The highlight fills the whole item, on both sides of a centred or
// right-aligned text as well as after a left-aligned one.
TEST_F(Menu, HighlightCoversTheWholeItemForEveryAlignment) {
    BitmapCtx *bitmap = ds_bitmap_new(120, 16, 0);
    ASSERT_NE(bitmap, nullptr);
    HDC dc = bitmap->ctx.dc;
    // Pixels at the item's ends that no text of "Bravo" reaches.
    auto ends = [&](int align, COLORREF *left, COLORREF *right, COLORREF *paper) {
        pm_set_naming(menu, five_names, align);
        ds_fill(&bitmap->ctx, DS_WINDOW_BACKGROUND, 0, 0, 120, 16);
        *paper = GetPixel(dc, 60, 8);
        pm_standard_draw(menu, 1, &bitmap->ctx, 0, 0, 120, 16, PM_ITEM_HIGHLIGHTED);
        *left = GetPixel(dc, 1, 8);
        *right = GetPixel(dc, 118, 8);
    };
    COLORREF left, right, paper, highlight;
    ends(PM_ALIGN_LEFT, &left, &highlight, &paper);
    EXPECT_NE(highlight, paper);
    ends(PM_ALIGN_CENTRE, &left, &right, &paper);
    EXPECT_EQ(left, highlight) << "centred, left of the text";
    EXPECT_EQ(right, highlight) << "centred, right of the text";
    ends(PM_ALIGN_RIGHT, &left, &right, &paper);
    EXPECT_EQ(left, highlight) << "right-aligned, left of the text";
    ds_bitmap_free(bitmap);
}

// Measures that the menu cannot be laid out with.
int32_t g_measure_width, g_measure_height;
void QV_CALL fixed_measure(void *, int32_t *w, int32_t *h) {
    *w = g_measure_width;
    *h = g_measure_height;
}
void QV_CALL no_draw(void *, int32_t, DrawCtx *, int32_t, int32_t, int32_t, int32_t, int32_t) {}

TEST_F(Menu, MenusThatCannotRun) {
    struct Case {
        const char *name;
        int count, width, height, expected;
    } cases[] = {
        {"no items", 0, 50, 16, -1},
        {"negative count", -3, 50, 16, -1},
        {"items 0 high", 5, 50, 0, -2},
        {"items -1 high", 5, 50, -1, -2},
        {"wider than the screen", 5, 2000, 16, -2},
    };
    for (const Case &c : cases) {
        pm_set_drawing(menu, no_draw, fixed_measure, nullptr);
        pm_set_count(menu, c.count);
        g_measure_width = c.width;
        g_measure_height = c.height;
        EXPECT_EQ(pm_run(menu, 400, 300), c.expected) << c.name;
        EXPECT_FALSE(menu_window_exists()) << c.name;
    }
    PmMenu *bare = pm_new(nullptr);
    pm_set_count(bare, 3);
    EXPECT_EQ(pm_run(bare, 400, 300), -2) << "no draw or measure function";
    pm_free(bare);
}

// One run of the menu under the sweep: pressed, shown while the script
// releases.  Held when the run either failed with -2 or showed the menu (the
// clean run must show it), and left no menu window and no capture.
bool run_under_sweep(PmMenu *menu, int32_t n) {
    move_to(400, 300);
    press();
    int32_t result = 0;
    bool shown = false;
    run_script_during(
        [&] {
            shown = wait_menu(n == 0 ? 3000 : 300) != nullptr;
            release();
        },
        [&] { result = pm_run_with_instance(menu, GetModuleHandleA(nullptr), 400, 300); });
    bool held = (n != 0 && result == -2) || shown;
    held = held && !menu_window_exists() && GetCapture() == nullptr;
    wmtest::pump();
    return held;
}

// Every failure point of a run unwinds: -2, no window, no capture, no
// memory kept, no checkpoint left open.
TEST_F(Menu, FaultSweepOverTheRun) {
    pm_set_current(menu, 1);
    PmMenu *m = menu;
    FaultSweepResult r = faultSweep("pop-up menu run", [m](int32_t n) { return run_under_sweep(m, n); });
    EXPECT_TRUE(r.cleanRunHeld);
    EXPECT_GT(r.points, 0);
    EXPECT_EQ(r.points, r.survived);
    EXPECT_EQ(0, r.leaked);
}

}  // namespace
