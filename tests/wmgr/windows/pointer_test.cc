// Pointer input under Wine with real mouse input: area and binding
// priorities, the one-active-button rule, hovering, holding the pointer,
// and the cursor stack, base cursor and built cursor shapes read back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/fault_sweep.h"
#include "tests/support/wm_test_support.h"
#include "wmgr/core/checkpoint.h"
#include "wmgr/core/memory.h"
#include "wmgr/windows/cursor.h"
#include "wmgr/windows/pointer.h"

using namespace wmtest;

namespace {

// The base must stay the first member, because the callbacks receive a WmArea pointer and cast it
// back to TestArea.
struct TestArea {
    WmArea base;
    RECT rect;
    std::vector<POINT> *tracks;
};

// As with TestArea, the base comes first so that the cast from WmHandler in the callbacks holds.
struct TestHandler {
    WmHandler base;
    const char *name;
    Log *log;
};

// The right and bottom edges are excluded, so areas that adjoin share no point: with rectangles 0
// to 100 and 100 to 200, x = 100 belongs to the second alone.
int32_t QV_CALL rect_hit(WmArea *a, int32_t x, int32_t y) {
    RECT &r = ((TestArea *)a)->rect;
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// init_area installs this as the area's track function, so it has to store the position in the
// record itself. The list of points is optional and may be null.
void QV_CALL record_track(WmArea *a, int32_t x, int32_t y) {
    a->x = x;
    a->y = y;
    TestArea *t = (TestArea *)a;
    if (t->tracks) t->tracks->push_back(POINT{x, y});
}

// Each use defines one callback that logs its event, the handler's name and, if a button is
// active, its number. Button 1 on "H" gives "press H/1", while hovering with button 0 gives just
// "hover H1".
#define HANDLER_FN(fn)                                                         \
    void QV_CALL on_##fn(WmHandler *h, WmArea *) {                             \
        TestHandler *t = (TestHandler *)h;                                     \
        std::string button = h->button ? "/" + std::to_string(h->button) : ""; \
        t->log->add(std::string(#fn " ") + t->name + button);                  \
    }
HANDLER_FN(press)
HANDLER_FN(drag)
HANDLER_FN(release)
HANDLER_FN(enter)
HANDLER_FN(leave)
HANDLER_FN(hover)

void init_area(TestArea *a, int l, int t, int r, int b, std::vector<POINT> *tracks = nullptr) {
    *a = TestArea{};
    // The library's setup runs before the test's own functions are stored, so that its defaults
    // cannot replace them.
    wm_area_init(&a->base);
    a->base.hit = rect_hit;
    a->base.track = record_track;
    a->rect = RECT{l, t, r, b};
    a->tracks = tracks;
}

void init_handler(TestHandler *h, const char *name, Log *log, int flags = 0) {
    *h = TestHandler{};
    // The flags and callbacks are assigned after this call for the same reason as in init_area.
    wm_handler_init(&h->base);
    h->base.flags = flags;
    h->base.press = on_press;
    h->base.drag = on_drag;
    h->base.release = on_release;
    h->base.enter = on_enter;
    h->base.leave = on_leave;
    h->base.hover = on_hover;
    h->name = name;
    h->log = log;
}

// One window per suite (closing a window costs Wine a wait); every test
// binds a fresh manager to it.
class Pointer : public ::testing::Test {
  protected:
    static WmWindow *win;
    static HWND hwnd;
    WmInput *input = nullptr;
    Log log;

    static void SetUpTestSuite() {
        start_library();
        win = wm_window_new(nullptr);
        wm_window_set_title(win, "pointer");
        wm_window_set_size(win, 300, 200);
        wm_window_set_pos(win, 200, 150);
        ASSERT_EQ(wm_window_open(win), 1);
        hwnd = wm_window_handle(win);
    }
    static void TearDownTestSuite() {
        wm_window_free(win);
        // Messages left by the closing window are drained here, so that the next suite does not
        // receive them.
        pump();
    }
    void SetUp() override {
        input = wm_input_new();
        ASSERT_NE(input, nullptr);
        // The link is made in both directions: the window gets the manager that its mouse messages
        // go to, and the manager gets the window it works on.
        wm_window_set_input(win, input);
        wm_input_bind_window(input, win);
        focus(hwnd);
    }
    void TearDown() override {
        // A test that stops at a failed assertion may leave a button down. Both are released and
        // pumped while the manager is still bound, so that a drag can end before the manager is
        // unbound and freed.
        mouse_button(1, false);
        mouse_button(3, false);
        pump();
        wm_input_bind_window(input, nullptr);
        wm_window_set_input(win, nullptr);
        wm_input_free(input);
    }
    // The move, press and release are all queued before the single pump, so the handlers have run
    // by the time this returns, but not between the steps.
    void click(int x, int y, int button = 1) {
        mouse_move(hwnd, x, y);
        mouse_button(button, true);
        mouse_button(button, false);
        pump();
    }
};

WmWindow *Pointer::win;
HWND Pointer::hwnd;

TEST_F(Pointer, RecordsStartAsDocumented) {
    EXPECT_EQ(input->window, win);
    EXPECT_EQ(input->bound, 1);
    EXPECT_EQ(input->depth, 0);
    // The base entry counts as one push that is not undone; the stack tests expect to come back to
    // this 1.
    EXPECT_EQ(input->stack[0].count, 1);
    EXPECT_EQ(input->stack[0].cursor, WM_CURSOR_ARROW) << "no handler bound: the arrow";
    TestArea a;
    init_area(&a, 0, 0, 1, 1);
    EXPECT_EQ(a.base.magic, WM_AREA_MAGIC);
    TestHandler h;
    init_handler(&h, "h", &log);
    EXPECT_EQ(h.base.magic, WM_HANDLER_MAGIC);
    EXPECT_EQ(h.base.flags, 0);
}

// In both kinds of priority the lower value comes first, and ties go to whichever was added or
// bound first.
struct PriorityCase {
    const char *what;
    int prioA, prioB;    // areas A and B both cover the press point; A added first
    int bindA1, bindA2;  // two handlers on A, A1 bound first
    const char *expect;
};

class Priorities : public Pointer, public ::testing::WithParamInterface<PriorityCase> {};

// The click at (100, 100) lies in both rectangles, so the priorities alone decide who gets it.
// Only one handler is called, and the release goes to the one that took the press.
TEST_P(Priorities, PressGoesToTheFirstHitByPriority) {
    const PriorityCase &c = GetParam();
    TestArea a, b;
    init_area(&a, 0, 0, 200, 200);
    init_area(&b, 50, 50, 300, 200);
    wm_input_add_area(input, &a.base, c.prioA);
    wm_input_add_area(input, &b.base, c.prioB);
    TestHandler a1, a2, hb;
    init_handler(&a1, "A1", &log);
    init_handler(&a2, "A2", &log);
    init_handler(&hb, "B", &log);
    wm_input_add_handler(input, &a1.base, &a.base, c.bindA1);
    wm_input_add_handler(input, &a2.base, &a.base, c.bindA2);
    wm_input_add_handler(input, &hb.base, &b.base, 0);
    click(100, 100);
    EXPECT_EQ(log.joined(), c.expect) << c.what;
    click(20, 20);
    // Handlers are unbound before the areas they are bound to are removed.
    wm_input_remove_handler(&a1.base);
    wm_input_remove_handler(&a2.base);
    wm_input_remove_handler(&hb.base);
    wm_input_remove_area(&a.base);
    wm_input_remove_area(&b.base);
}

// In the first row B with 2 beats A with 5, although A was added first. In the third, A wins with
// 1 against 2, and then A2 bound at 1 comes before A1 bound at 3.
INSTANTIATE_TEST_SUITE_P(Table, Priorities,
                         ::testing::Values(PriorityCase{"lower priority value wins", 5, 2, 0, 0,
                                                        "press B/1 release B/1"},
                                           PriorityCase{"equal priorities: the area added first", 4, 4, 0, 0,
                                                        "press A1/1 release A1/1"},
                                           PriorityCase{"binding priorities order the handlers of an area", 1,
                                                        2, 3, 1, "press A2/1 release A2/1"},
                                           PriorityCase{"equal binding priorities: the first bound", 1, 2, 1,
                                                        1, "press A1/1 release A1/1"}));

// The handler that takes a press owns the mouse until that same button goes up. A second button
// must neither reach a handler nor end the capture, or the rest of the drag would be lost.
TEST_F(Pointer, SecondButtonDuringADragIsIgnored) {
    std::vector<POINT> tracks;
    TestArea a;
    init_area(&a, 0, 0, 300, 200, &tracks);
    wm_input_add_area(input, &a.base, 0);
    TestHandler h;
    init_handler(&h, "H", &log);
    wm_input_add_handler(input, &h.base, &a.base, 0);

    mouse_move(hwnd, 50, 50);
    pump();
    mouse_button(1, true);
    pump();
    EXPECT_EQ(log.joined(), "press H/1");
    EXPECT_EQ(input->button, WM_BUTTON_LEFT);
    EXPECT_EQ(a.base.startX, 50);
    EXPECT_EQ(a.base.startY, 50);
    log.clear();

    mouse_button(3, true);
    pump();
    mouse_button(3, false);
    pump();
    EXPECT_EQ(log.joined(), "") << "the right button calls no handler";
    EXPECT_EQ(input->grabbed, &h.base);
    EXPECT_EQ(GetCapture(), hwnd) << "the drag keeps the capture";
    // The message is also handed over directly to see the return value: the manager reports it as
    // handled although no handler runs.
    EXPECT_EQ(wm_input_mouse(input, WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON), 1);
    EXPECT_EQ(log.joined(), "");

    mouse_move(hwnd, 350, 60);  // outside the client area, still captured
    pump();
    EXPECT_EQ(log.joined(), "drag H/1");
    ASSERT_FALSE(tracks.empty());
    EXPECT_EQ(tracks.back().x, 350);
    mouse_button(1, false);
    pump();
    EXPECT_EQ(log.joined(), "drag H/1 release H/1");
    EXPECT_EQ(input->grabbed, nullptr);
    EXPECT_EQ(input->button, 0);
    // With no drag in progress the release is not claimed, in contrast to the 1 returned above for
    // a press that was swallowed.
    EXPECT_EQ(wm_input_mouse(input, WM_LBUTTONUP, 0), 0) << "a release with no button down";
}

// The three areas stand side by side, so each move crosses at most into one other area. On a
// change the old handler's leave comes first, then the new one's enter, then its hover; a move
// within the same area gives hover alone.
TEST_F(Pointer, HoverEnterAndLeave) {
    TestArea a1, a2, a3;
    init_area(&a1, 0, 0, 100, 200);
    init_area(&a2, 100, 0, 200, 200);
    init_area(&a3, 200, 0, 300, 200);
    wm_input_add_area(input, &a1.base, 0);
    wm_input_add_area(input, &a2.base, 0);
    wm_input_add_area(input, &a3.base, 0);
    TestHandler h1, h2, h3;
    init_handler(&h1, "H1", &log, WM_HANDLER_HOVER);
    init_handler(&h2, "H2", &log, WM_HANDLER_HOVER);
    init_handler(&h3, "H3", &log);
    wm_input_add_handler(input, &h1.base, &a1.base, 0);
    wm_input_add_handler(input, &h2.base, &a2.base, 0);
    wm_input_add_handler(input, &h3.base, &a3.base, 0);

    mouse_move(hwnd, 250, 100);
    pump();
    EXPECT_EQ(log.joined(), "") << "a handler without the hover flag sees no hovering";
    mouse_move(hwnd, 50, 100);
    pump();
    EXPECT_EQ(log.joined(), "enter H1 hover H1");
    log.clear();
    mouse_move(hwnd, 60, 100);
    pump();
    EXPECT_EQ(log.joined(), "hover H1");
    log.clear();
    mouse_move(hwnd, 150, 100);
    pump();
    EXPECT_EQ(log.joined(), "leave H1 enter H2 hover H2");
    log.clear();
    // The pointer is now over the third area, whose handler lacks the hover flag. The second is
    // still left properly, and nothing takes its place as the hovered handler.
    mouse_move(hwnd, 250, 100);
    pump();
    EXPECT_EQ(log.joined(), "leave H2");
    EXPECT_EQ(input->hovered, nullptr);
}

TEST_F(Pointer, AltNeedsTheAltFlag) {
    TestArea a;
    init_area(&a, 0, 0, 300, 200);
    wm_input_add_area(input, &a.base, 0);
    TestHandler plain, alt;
    init_handler(&plain, "plain", &log);
    init_handler(&alt, "alt", &log, WM_HANDLER_ALT);
    wm_input_add_handler(input, &plain.base, &a.base, 0);
    // The Alt handler is bound behind the plain one. If Alt did not exclude the plain handler,
    // that one would win by priority and the second click would log it again.
    wm_input_add_handler(input, &alt.base, &a.base, 1);
    click(40, 40);
    EXPECT_EQ(log.joined(), "press plain/1 release plain/1");
    log.clear();
    // Alt stays down until click has pumped its messages, so that both the press and the release
    // are handled with it held.
    key_down(VK_MENU);
    click(40, 40);
    key_up(VK_MENU);
    pump();
    EXPECT_EQ(log.joined(), "press alt/1 release alt/1");
    EXPECT_TRUE(alt.base.modifiers & WM_MOD_ALT);
}

// Reads a cursor's AND and XOR planes (32 pixels a row) through GetIconInfo.
struct CursorImage {
    // This stays false unless both planes were read, so callers must check it before they index
    // the rows.
    bool ok = false;
    int hotX = 0, hotY = 0;
    std::vector<uint32_t> andRows, xorRows;
};

CursorImage read_cursor(HCURSOR c) {
    CursorImage img;
    ICONINFO info = {};
    if (!c || !GetIconInfo(c, &info)) return img;
    img.hotX = (int)info.xHotspot;
    img.hotY = (int)info.yHotspot;
    BITMAP bm = {};
    GetObjectA(info.hbmMask, sizeof bm, &bm);
    int h = GetSystemMetrics(SM_CYCURSOR);
    // A monochrome cursor has no colour bitmap; its mask bitmap holds the AND plane above the XOR
    // plane and is therefore twice the cursor's height. Anything else returns with ok still false.
    if (!info.hbmColor && bm.bmWidth == 32 && bm.bmHeight == 2 * h) {
        std::vector<uint8_t> bits((size_t)bm.bmWidthBytes * bm.bmHeight);
        GetBitmapBits(info.hbmMask, (LONG)bits.size(), bits.data());
        for (int y = 0; y < 2 * h; y++) {
            const uint8_t *p = &bits[(size_t)y * bm.bmWidthBytes];
            // The first byte becomes the highest, so bit 31 is the leftmost pixel: bytes 0F FF FF
            // FF give 0x0FFFFFFF.
            uint32_t row = (uint32_t)p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3];
            (y < h ? img.andRows : img.xorRows).push_back(row);
        }
        img.ok = true;
    }
    // GetIconInfo creates these bitmaps for the caller, who has to delete them.
    DeleteObject(info.hbmMask);
    if (info.hbmColor) DeleteObject(info.hbmColor);
    return img;
}

TEST_F(Pointer, HeldDragPinsThePointerAndAccumulatesMotion) {
    std::vector<POINT> tracks;
    TestArea a;
    init_area(&a, 0, 0, 300, 200, &tracks);
    wm_input_add_area(input, &a.base, 0);
    TestHandler h;
    init_handler(&h, "H", &log, WM_HANDLER_HOLD);
    wm_input_add_handler(input, &h.base, &a.base, 0);

    // The press point is kept in screen coordinates because the pinned position is compared with
    // GetCursorPos.
    POINT press = client_to_screen(hwnd, 250, 100);
    mouse_move_screen(press.x, press.y);
    pump();
    mouse_button(1, true);
    pump();
    EXPECT_EQ(log.joined(), "press H/1");
    EXPECT_EQ(input->holding, 1);
    EXPECT_EQ(input->pinning, 1);
    EXPECT_EQ(input->heldX, press.x);
    EXPECT_EQ(input->heldY, press.y);
    EXPECT_EQ(input->depth, 1);
    EXPECT_EQ(input->stack[1].cursor, WM_CURSOR_HIDDEN);
    CursorImage hidden = read_cursor(GetCursor());
    ASSERT_TRUE(hidden.ok) << "the cursor while held is the built hidden shape";
    // An AND bit of 1 with an XOR bit of 0 leaves the screen pixel as it is, so a cursor made
    // wholly of these is invisible.
    for (size_t y = 0; y < hidden.andRows.size(); y++) {
        EXPECT_EQ(hidden.andRows[y], 0xFFFFFFFFu) << "row " << y;
        EXPECT_EQ(hidden.xorRows[y], 0u) << "row " << y;
    }

    for (int step = 1; step <= 6; step++) {
        // The target is the same each time because the pointer has been put back at the press
        // point, so every step adds another (20, 5). After six steps the tracked point is (250 +
        // 120, 100 + 30) = (370, 130), though the real pointer has not left its place.
        mouse_move_screen(press.x + 20, press.y + 5);
        pump();
        POINT now;
        GetCursorPos(&now);
        EXPECT_EQ(now.x, press.x) << "the pointer stays pinned, step " << step;
        EXPECT_EQ(now.y, press.y) << "step " << step;
        ASSERT_FALSE(tracks.empty());
        EXPECT_EQ(tracks.back().x, 250 + 20 * step) << "motion accumulates, step " << step;
        EXPECT_EQ(tracks.back().y, 100 + 5 * step);
    }
    EXPECT_GT(tracks.back().x, 300) << "past the right edge of the window";

    mouse_button(1, false);
    pump();
    EXPECT_NE(log.joined().find("release H/1"), std::string::npos);
    EXPECT_EQ(tracks.back().x, 370) << "the release is tracked at the accumulated position";
    POINT now;
    GetCursorPos(&now);
    EXPECT_EQ(now.x, press.x) << "the pointer reappears at the press position";
    EXPECT_EQ(now.y, press.y);
    EXPECT_EQ(input->holding, 0);
    EXPECT_EQ(input->pinning, 0);
    EXPECT_EQ(input->depth, 0);
    // The release also takes the hidden cursor off the stack, which leaves the base arrow showing.
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_ARROW));
}

TEST_F(Pointer, HostPointerHoldValueStopsPinning) {
    TestArea a;
    init_area(&a, 0, 0, 300, 200);
    wm_input_add_area(input, &a.base, 0);
    TestHandler h;
    init_handler(&h, "H", &log, WM_HANDLER_HOLD);
    wm_input_add_handler(input, &h.base, &a.base, 0);
    int any = 1;
    // A non-null value turns off the pinning but not the hold itself: holding becomes 1 while
    // pinning stays 0.
    wm_set_pointer_hold(&any);
    mouse_move(hwnd, 100, 100);
    mouse_button(1, true);
    pump();
    EXPECT_EQ(input->holding, 1);
    EXPECT_EQ(input->pinning, 0);
    mouse_move(hwnd, 120, 100);
    pump();
    POINT now;
    GetCursorPos(&now);
    EXPECT_EQ(now.x, client_to_screen(hwnd, 120, 100).x) << "the pointer moves freely";
    mouse_button(1, false);
    pump();
    // The address handed over was that of a local variable, and the setting is not part of the
    // fixture's manager, so it is cleared here before the test ends.
    wm_set_pointer_hold(nullptr);
    EXPECT_EQ(input->depth, 0);
}

TEST_F(Pointer, CursorStackAndBaseCursor) {
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW), wait = LoadCursorA(nullptr, IDC_WAIT);
    // Pushing the cursor that is already on top raises its count instead of taking a new entry, so
    // two pushes give depth 1 with count 2 and need two pops.
    wm_cursor_push_wait(input);
    wm_cursor_push_wait(input);
    EXPECT_EQ(input->depth, 1);
    EXPECT_EQ(input->stack[1].count, 2);
    wm_cursor_pop(input);
    EXPECT_EQ(GetCursor(), wait) << "two pushes, one pop: still waiting";
    wm_cursor_pop(input);
    EXPECT_EQ(GetCursor(), arrow) << "the base cursor again";

    // A handler's priority chooses the base cursor through the cursor bindings.
    static const uint16_t rows[] = {0xC000, 0x8000, 0x0000, 0x4000, 0x2000, 0x0000};
    // The record describes cursor 7 as 3 by 3 pixels with its hotspot at (1, 2), which becomes (2,
    // 4) in the native cursor. The row with id 0 ends the table.
    WmCursor table[] = {{7, rows, 3, 3, 1, 2, nullptr}, {0, nullptr, 0, 0, 0, 0, nullptr}};
    wm_input_add_cursors(input, table);
    ASSERT_NE(table[0].cache, nullptr);
    // This ties cursor 7 to binding priority 3. It has no visible effect until a handler is bound
    // at that priority, which happens below.
    wm_input_set_mode_cursor(input, 3, 7);
    EXPECT_EQ(GetCursor(), arrow) << "no handler bound yet";
    TestArea a;
    init_area(&a, 0, 0, 300, 200);
    TestHandler h;
    init_handler(&h, "H", &log);
    wm_input_add_area(input, &a.base, 0);
    wm_input_add_handler(input, &h.base, &a.base, 3);
    EXPECT_EQ(input->stack[0].cursor, 7);
    HCURSOR seven = GetCursor();
    EXPECT_EQ(seven, (HCURSOR)table[0].cache->handle);

    CursorImage img = read_cursor(seven);
    ASSERT_TRUE(img.ok);
    EXPECT_EQ(img.hotX, 2) << "the hotspot doubles too";
    EXPECT_EQ(img.hotY, 4);
    // Row 0: black, white; row 1: -, inverted; row 2: -, -, white.  Each
    // pixel becomes a 2 x 2 block.
    const uint32_t andRows[] = {0x0FFFFFFF, 0x0FFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF,
                                0xF3FFFFFF, 0xF3FFFFFF, 0xFFFFFFFF};
    // AND 0 with XOR 0 draws black, 0 with 1 white, and 1 with 1 inverts the screen. In row 0 two
    // doubled pixels clear the top four AND bits, giving 0x0FFFFFFF, and the white second one sets
    // the XOR bits 0x30000000.
    const uint32_t xorRows[] = {0x30000000, 0x30000000, 0x30000000, 0x30000000,
                                0x0C000000, 0x0C000000, 0x00000000};
    // Three source rows fill six native rows; the seventh checks that nothing is drawn below the
    // shape.
    for (int y = 0; y < 7; y++) {
        EXPECT_EQ(img.andRows[y], andRows[y]) << "mask row " << y;
        EXPECT_EQ(img.xorRows[y], xorRows[y]) << "image row " << y;
    }

    wm_input_set_mode_cursor(input, 3, WM_CURSOR_WAIT);
    EXPECT_EQ(GetCursor(), wait) << "an existing cursor binding changes in place";
    wm_input_remove_handler(&h.base);
    EXPECT_EQ(GetCursor(), arrow) << "no handler bound: the arrow";
    wm_input_remove_area(&a.base);
    // The cursor table is a local of this test, so its registration has to end before the test
    // does.
    wm_input_remove_cursors(input, table);
    EXPECT_EQ(table[0].cache, nullptr) << "the native cursor goes with its registration";
}

// The stack has room for seven entries above the base entry: more pushes are
// counted on the top entry and pops never go below the base entry.
TEST_F(Pointer, CursorStackNeverLeavesItsBounds) {
    // This pointer lies behind the stack in the record, so a write past the last entry would show
    // up as a changed value.
    Registry *cursors = input->cursors;
    // The two cursors alternate so that no push matches the one before it and each asks for a new
    // entry. Seven pushes fill the stack; the other five are counted on the top entry, which makes
    // 1 + 5 = 6.
    for (int i = 0; i < 12; i++)
        wm_cursor_push(input, i % 2 ? WM_CURSOR_WAIT : WM_CURSOR_ARROW);
    EXPECT_EQ(input->depth, 7);
    EXPECT_EQ(input->cursors, cursors) << "the fields after the stack are untouched";
    EXPECT_EQ(input->stack[7].count, 6);
    // Six pops use up the count of the top entry and six more remove the single entries below it,
    // twelve in all.
    for (int i = 0; i < 12; i++)
        wm_cursor_pop(input);
    EXPECT_EQ(input->depth, 0) << "every push is undone by one pop";
    EXPECT_EQ(input->stack[0].count, 1);
    for (int i = 0; i < 3; i++)
        wm_cursor_pop(input);
    EXPECT_EQ(input->depth, 0) << "a pop with nothing pushed keeps the base entry";
    EXPECT_EQ(input->stack[0].count, 1);
    EXPECT_EQ(input->stack[0].cursor, WM_CURSOR_ARROW);
    wm_cursor_push_wait(input);
    EXPECT_EQ(input->depth, 1);
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_WAIT));
    // A reset drops to the base entry in one call, without matching pops.
    wm_cursor_reset(input);
    EXPECT_EQ(input->depth, 0);
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_ARROW));
}

// Cursor records shared by two managers keep their native cursor until the
// last manager lets them go, whichever goes first.
TEST_F(Pointer, SharedCursorsOutliveTheFirstManager) {
    // The fixture's own manager is alive throughout and counts in both readings, so equal figures
    // mean that the two managers made here left nothing allocated.
    int64_t before = ck_live_bytes();
    WmInput *first = wm_input_new();
    WmInput *second = wm_input_new();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    wm_input_free(first);
    wm_cursor_push(second, WM_CURSOR_HIDDEN);
    CursorImage img = read_cursor(GetCursor());
    EXPECT_TRUE(img.ok) << "the hidden shape survives the manager that built it";
    wm_input_free(second);
    EXPECT_EQ(ck_live_bytes(), before);
}

TEST_F(Pointer, NewManagerFailsCleanly) {
    // The clean run makes a manager (and frees it); a failed one gives null
    // with error code 1.
    FaultSweepResult r = faultSweep("pointer-input manager", [](int32_t n) {
        WmInput *m = wm_input_new();
        bool held = n == 0 ? m != nullptr : m == nullptr && ck_error() == 1;
        // Whatever was made is freed on each run, so that the sweep's leak count shows only what
        // the library itself lost.
        if (m) wm_input_free(m);
        return held;
    });
    EXPECT_TRUE(r.cleanRunHeld);
    // This guards against a sweep that met hardly any points of failure and so would have proved
    // nothing.
    EXPECT_GT(r.points, 3);
    EXPECT_EQ(r.points, r.survived);
    EXPECT_EQ(0, r.leaked);
}

}  // namespace
