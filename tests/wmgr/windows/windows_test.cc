// Window records under Wine: lifecycle and notices, close requests, the
// modal rule, the paint hold count and the idle refresh, centring over the
// main window, the sizing styles and tracking limits, and the failure paths,
// also those inside the paint that opening a window makes.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/fault_sweep.h"
#include "tests/support/wm_test_support.h"
#include "wmgr/core/checkpoint.h"
#include "wmgr/core/memory.h"
#include "wmgr/display/bitmap.h"
#include "wmgr/display/display.h"
#include "wmgr/display/draw.h"
#include "wmgr/display/palette.h"

using namespace wmtest;

namespace {

// One Probe serves as the owner of a window, as the key of a hook, or as both, and the callbacks
// below cast that pointer back to reach its log. Probes live on the stack of a test body, so a
// hook must not be called once the body has returned; TearDown depends on this.
struct Probe {
    Log log;
    int closeAnswer = 1;
    Log *shared = nullptr;  // also written with the tag, to see the order across windows
    const char *tag = "";
};

// Logs the code with an "n" in front, so code 5 gives "n5". The shared log gets the tag instead:
// tag "sub" with code 7 gives "sub7". Only a close request is answered with closeAnswer; other
// notices get 1.
int32_t QV_CALL record_notice(void *key, WmWindow *, int32_t code) {
    Probe *p = (Probe *)key;
    p->log.add("n" + std::to_string(code));
    if (p->shared) p->shared->add(p->tag + std::to_string(code));
    return code == WM_NOTICE_CLOSE_REQUEST ? p->closeAnswer : 1;
}

// The owner is the pointer given to wm_window_new. A missing context or dc adds "-nodc" to the
// text, which makes the exact comparisons in the tests fail.
void QV_CALL record_paint(WmWindow *, void *owner, DrawCtx *ctx, int32_t full) {
    ((Probe *)owner)
        ->log.add(std::string(full ? "paint-full" : "paint-dirty") + (ctx && ctx->dc ? "" : "-nodc"));
}

// Only the low 16 bits are logged, so whatever the upper half of the key carries does not change
// the text.
void QV_CALL record_key(WmWindow *, void *owner, int32_t key) {
    ((Probe *)owner)->log.add("key" + std::to_string(key & 0xFFFF));
}

void QV_CALL record_resize(WmWindow *, void *owner, int32_t w, int32_t h) {
    ((Probe *)owner)->log.add("size" + std::to_string(w) + "x" + std::to_string(h));
}

class Windows : public ::testing::Test {
  protected:
    void SetUp() override { start_library(); }
    // Runs after the test body has returned, so the stack probes that were hook keys no longer
    // exist. Freeing a window sends notices, and a hook still in the list would write to a dead
    // log.
    void TearDown() override {
        // Every test leaves the list empty and input to all windows; the
        // probes of the test are gone, so their hooks go first.
        while (!list_is_empty(&wm_current()->windows)) {
            WmWindow *w = (WmWindow *)wm_current()->windows.first;
            // Hooks are taken from the end of the list until the last one has the window itself as
            // key. That is the window's own hook, which stays for wm_window_free.
            while (((WmHook *)w->hooks.last)->key != w)
                wm_window_remove_hook(w, ((WmHook *)w->hooks.last)->key);
            wm_window_free(w);
        }
        wm_current()->modalWindow = nullptr;
        // Messages left over from the closed windows are dispatched here, so they do not reach the
        // next test.
        pump();
    }
};

TEST_F(Windows, RecordsStartAsDocumented) {
    WinManager *m = wm_record();
    EXPECT_EQ(m->magic, WM_MAGIC);
    EXPECT_EQ(m->version, WM_VERSION);
    EXPECT_EQ(m->language, (uint32_t)WM_DEFAULT_LANGUAGE);
    EXPECT_EQ((void *)m->displayInfo, (void *)ds_info());
    EXPECT_EQ(wm_current(), m);

    Probe p;
    WmWindow *w = wm_window_new(&p);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ((WmWindow *)m->windows.first, w) << "new windows go to the front";
    EXPECT_EQ(w->framed, 1);
    // Position -1 is what a new record holds. The centring test opens its windows without setting
    // a position and so shows where such a window lands.
    EXPECT_EQ(w->x, -1);
    EXPECT_EQ(w->y, -1);
    EXPECT_EQ(w->spare2, 1);
    EXPECT_EQ(wm_window_add_hook(w, w, record_notice), 0) << "the own hook has the window as key";
    // A key can be in the hook list once: the first add returns 1 and the repeat returns 0. The
    // window's own key is refused above for the same reason.
    EXPECT_EQ(wm_window_add_hook(w, &p, record_notice), 1);
    EXPECT_EQ(wm_window_add_hook(w, &p, record_notice), 0);

    int key = 0;
    uint16_t map[] = {1, 2, 0, 0};
    wm_window_set_commands(w, map, (WmCommands *)&key);
    EXPECT_EQ(w->keyMap, map);
    wm_window_set_commands(w, map, nullptr);
    EXPECT_EQ(w->keyMap, nullptr) << "one missing part clears both";
    EXPECT_EQ(w->commands, nullptr);
}

TEST_F(Windows, LifecycleSendsNoticesInOrder) {
    Probe p;
    WmWindow *w = wm_window_new(&p);
    // The setters return the record, so x and y are written through the returned pointer here
    // instead of with wm_window_set_pos.
    wm_window_set_title(w, "lifecycle")->x = 40;
    wm_window_set_size(w, 200, 120)->y = 30;
    wm_window_set_resize_fn(w, record_resize);
    wm_window_add_hook(w, &p, record_notice);

    ASSERT_EQ(wm_window_open(w), 1);
    // No pump runs before this check, so the whole sequence comes from within wm_window_open. The
    // resize function logs size200x120 before the added hook gets its n4, and the activation, n2,
    // is passed on last.
    EXPECT_EQ(p.log.joined(), "n0 n1 size200x120 n4 n2")
        << "opening, opened, resized (the own hook first), then the activation seen meanwhile";
    EXPECT_TRUE(wm_window_is_open(w));
    EXPECT_EQ(wm_current()->mainWindow, w);
    int32_t cw = 0, ch = 0;
    wm_window_client_size(w, &cw, &ch);
    EXPECT_EQ(cw, 200);
    EXPECT_EQ(ch, 120);
    RECT client;
    GetClientRect(wm_window_handle(w), &client);
    EXPECT_EQ(client.right, 200);
    EXPECT_EQ(client.bottom, 120);

    p.log.clear();
    // The result tells the cases apart: 1 for a window opened now, 2 for one that was open
    // already, and 0 for a failure, as the fault tests show.
    EXPECT_EQ(wm_window_open(w), 2);
    EXPECT_EQ(p.log.joined(), "") << "opening an open window sends nothing";

    EXPECT_EQ(wm_window_close(w), 1);
    // Only the first and last notices are fixed, 6 at the start of the close and 7 at its end;
    // others may come between them. The size check guards front() and back(), which are undefined
    // on an empty vector.
    ASSERT_GE(p.log.events.size(), 2u);
    EXPECT_EQ(p.log.events.front(), "n6");
    EXPECT_EQ(p.log.events.back(), "n7");
    EXPECT_FALSE(wm_window_is_open(w));
    EXPECT_EQ(wm_current()->mainWindow, nullptr);
    EXPECT_EQ(wm_window_close(w), 0);

    p.log.clear();
    ASSERT_EQ(wm_window_open(w), 1) << "a closed record opens again";
    // The record is freed while its window is open and the hook is still attached, so n8 is the
    // last notice this hook gets.
    wm_window_free(w);
    EXPECT_EQ(p.log.events.back(), "n8");
}

TEST_F(Windows, AltF4CloseNeedsEveryHookToAgree) {
    Probe first, second;
    first.closeAnswer = 0;
    WmWindow *w = wm_window_new(&first);
    wm_window_set_title(w, "close")->x = 100;
    wm_window_set_size(w, 160, 100)->y = 100;
    wm_window_add_hook(w, &first, record_notice);
    wm_window_add_hook(w, &second, record_notice);
    ASSERT_EQ(wm_window_open(w), 1);
    // SendInput delivers to the window with the keyboard focus, so the window must be in front
    // before the keys are sent. The logs are cleared afterwards because focusing may itself send
    // notices.
    focus(wm_window_handle(w));
    first.log.clear();
    second.log.clear();

    // F4 has to go down while Alt is still held; only then does the system turn the pair into a
    // close request.
    key_down(VK_MENU);
    key_tap(VK_F4);
    key_up(VK_MENU);
    pump();
    EXPECT_EQ(first.log.joined(), "n5");
    EXPECT_EQ(second.log.joined(), "") << "after a refusal the later hooks are not asked";
    EXPECT_TRUE(wm_window_is_open(w));

    first.closeAnswer = 1;
    key_down(VK_MENU);
    key_tap(VK_F4);
    key_up(VK_MENU);
    pump();
    EXPECT_FALSE(wm_window_is_open(w));
    // Hooks are asked in the order they were added. Now that the first agrees, the request reaches
    // the second, whose log was empty until then.
    EXPECT_EQ(second.log.events.front(), "n5");
}

TEST_F(Windows, ModalWindowAloneTakesInput) {
    Probe pa, pb;
    WmWindow *a = open_window(&pa, 50, 50, 200, 100, "modal A");
    WmWindow *b = open_window(&pb, 400, 300, 200, 100, "other B");
    wm_window_set_key_fn(a, record_key);
    wm_window_set_key_fn(b, record_key);
    // A separate probe takes the notices of B, so pb's log holds nothing but keys and can be
    // compared exactly.
    Probe hb;
    wm_window_add_hook(b, &hb, record_notice);
    // B gets the focus although A will be the modal window. The key is therefore really sent to B,
    // and it is the modal rule that has to stop it.
    focus(wm_window_handle(b));
    pa.log.clear();
    pb.log.clear();
    hb.log.clear();

    key_tap('X');
    pump(a);
    EXPECT_EQ(pb.log.joined(), "") << "a key in the window that is not modal reaches nothing";
    EXPECT_EQ(pa.log.joined(), "");

    // A lone tap of Alt normally puts a window into menu mode, which would swallow the keys that
    // follow. The thread's GUI state shows whether that happened.
    key_tap(VK_MENU);
    pump(a);
    GUITHREADINFO gui = {};
    // GetGUIThreadInfo fails unless cbSize is filled in first.
    gui.cbSize = sizeof gui;
    GetGUIThreadInfo(GetCurrentThreadId(), &gui);
    EXPECT_EQ(gui.flags & GUI_INMENUMODE, 0u) << "Alt does not enter the system menu";

    PostMessageA(wm_window_handle(b), WM_CLOSE, 0, 0);
    pump(a);
    EXPECT_TRUE(wm_window_is_open(b)) << "close requests of a window without input are ignored";
    EXPECT_EQ(hb.log.joined(), "");

    key_tap('X');
    // Pumping with nullptr lifts the modal rule. The virtual key 'X' without Shift arrives as the
    // character 'x', code 120.
    pump(nullptr);
    EXPECT_EQ(pb.log.joined(), "key120") << "with no modal window B takes its keys again";
}

TEST_F(Windows, HoldCountAndIdleRefresh) {
    Probe p;
    WmWindow *w = wm_window_new(&p);
    wm_window_set_paint_fn(w, record_paint);
    wm_window_set_size(w, 120, 80);
    wm_window_set_title(w, "paint");
    ASSERT_EQ(wm_window_open(w), 1);
    pump();
    EXPECT_EQ(p.log.joined(), "paint-full");
    HWND h = wm_window_handle(w);

    p.log.clear();
    // Passing 0 starts a hold and passing 1 ends it.
    wm_window_hold_paint(w, 0);
    InvalidateRect(h, nullptr, TRUE);
    pump();
    EXPECT_EQ(p.log.joined(), "") << "a held window is validated without painting";
    // The update region has to be empty even though nothing was painted. The system keeps
    // producing WM_PAINT for a window whose region is not validated, and the pump would never run
    // out of messages.
    EXPECT_FALSE(GetUpdateRect(h, nullptr, FALSE));

    wm_window_hold_paint(w, 1);
    InvalidateRect(h, nullptr, TRUE);
    pump();
    // The log was last cleared before the hold, so this one entry also shows that the held paint
    // was not made up for later.
    EXPECT_EQ(p.log.joined(), "paint-full");

    p.log.clear();
    wm_window_refresh(w);
    EXPECT_EQ(p.log.joined(), "") << "no update pending: the hook is only marked";
    EXPECT_FALSE(GetUpdateRect(h, nullptr, FALSE));
    // A result of 0 means that no message was waiting. The refresh of marked hooks happens on such
    // an idle call, which is why the dirty paint appears here and not inside wm_window_refresh.
    EXPECT_EQ(wm_dispatch(nullptr, 0), 0);
    EXPECT_EQ(p.log.joined(), "paint-dirty") << "the idle refresh paints the dirty hook";
    EXPECT_EQ(wm_dispatch(nullptr, 0), 0);
    EXPECT_EQ(p.log.joined(), "paint-dirty") << "and clears its mark";

    p.log.clear();
    InvalidateRect(h, nullptr, FALSE);
    // The same call as before, but now an update region exists, so the WM_PAINT already due does
    // the work. One entry in the log shows that no dirty paint follows it.
    wm_window_refresh(w);
    pump();
    EXPECT_EQ(p.log.joined(), "paint-full") << "an update pending: the whole client area repaints";
}

TEST_F(Windows, FullPaintFillsTheBackground) {
    if (GetDeviceCaps(GetDC(nullptr), BITSPIXEL) <= 8)
        GTEST_SKIP() << "pixel colours on the palette screen do not follow the palette";
    Probe p;
    WmWindow *w = open_window(&p, 10, 10, 60, 40, "bg");
    HDC dc = GetDC(wm_window_handle(w));
    // The background is colour code 4098, palette index 19: white.
    EXPECT_EQ(GetPixel(dc, 5, 5), RGB(255, 255, 255));
    // The client area is 60 by 40 pixels counted from 0, so (59, 39) is its last pixel and the
    // fill must reach the far corner.
    EXPECT_EQ(GetPixel(dc, 59, 39), RGB(255, 255, 255));
    ReleaseDC(wm_window_handle(w), dc);
}

TEST_F(Windows, DispatchWithNothingOpen) {
    Probe p;
    WmWindow *w = wm_window_new(&p);
    // The second argument 1 asks the call to wait for a message. With no window open it returns -1
    // at once, and the same goes for a closed window passed as the modal one.
    EXPECT_EQ(wm_dispatch(nullptr, 1), -1) << "no open window: no endless wait";
    EXPECT_EQ(wm_dispatch(w, 0), -1);
}

// A quit belongs to the thread's outermost loop: a modal loop built on
// wm_dispatch ends on it and leaves it in the queue for that loop.
TEST_F(Windows, AQuitEndsAModalLoopAndIsLeftForTheOuterOne) {
    Probe p;
    WmWindow *w = open_window(&p, 10, 10, 60, 40, "quit");
    pump();
    // A thread timer keeps a loop that missed the quit from waiting for ever.
    UINT_PTR timer = SetTimer(nullptr, 0, 20, nullptr);
    // The exit code 7 travels in the wParam of WM_QUIT and is compared at the end, to show that
    // the message left in the queue is the one posted here.
    PostQuitMessage(7);
    DWORD start = GetTickCount();
    int r;
    // A result of 1 means a message was handled and the loop goes on. The timer produces a message
    // about every 20 ms, so the 2000 ms limit is looked at even if the quit is missed. The
    // unsigned difference stays right when the tick count wraps.
    while ((r = wm_dispatch(w, 1)) == 1 && GetTickCount() - start < 2000) {
    }
    KillTimer(nullptr, timer);
    EXPECT_EQ(r, -1);
    EXPECT_EQ(wm_dispatch(w, 0), -1) << "still there for the next loop";
    MSG msg;
    // The quit is taken out of the queue here; left there, it would end the dispatch loops that
    // run after this test, beginning with the pump in TearDown.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 7u);
    EXPECT_TRUE(wm_window_is_open(w));
}

TEST_F(Windows, CentredOverTheMainWindowAndClosedWithIt) {
    Probe pm, ps;
    WmWindow *mainw = wm_window_new(&pm);
    wm_window_set_size(mainw, 0, 0);
    ASSERT_EQ(wm_window_open(mainw), 1);
    RECT r;
    GetWindowRect(wm_window_handle(mainw), &r);
    EXPECT_EQ(r.right - r.left, GetSystemMetrics(SM_CXSCREEN)) << "size 0 is the screen's";
    EXPECT_EQ(r.bottom - r.top, GetSystemMetrics(SM_CYSCREEN));
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    wm_window_close(mainw);

    wm_window_set_size(mainw, 301, 201);
    ASSERT_EQ(wm_window_open(mainw), 1);
    HWND hm = wm_window_handle(mainw);
    RECT rm;
    GetWindowRect(hm, &rm);
    // The size set on a record is that of the client area; frameWidth and frameHeight are what the
    // frame adds to it.
    int ow = 301 + mainw->frameWidth, oh = 201 + mainw->frameHeight;
    EXPECT_EQ(rm.right - rm.left, ow);
    // On the screen the halving rounds down: an outer width of 309 on a 1024 pixel screen leaves
    // 715, so left is 357.
    EXPECT_EQ(rm.left, (GetSystemMetrics(SM_CXSCREEN) - ow) / 2) << "centred on the screen";
    EXPECT_EQ(rm.top, (GetSystemMetrics(SM_CYSCREEN) - oh) / 2);
    // The main window is moved off the centre of the screen. The second window must follow where
    // it is now, hence the rectangle is read again.
    MoveWindow(hm, 100, 50, 500, 400, TRUE);
    GetWindowRect(hm, &rm);

    WmWindow *sub = wm_window_new(&ps);
    wm_window_set_size(sub, 120, 61);
    wm_window_add_hook(sub, &ps, record_notice);
    Probe pmh;
    wm_window_add_hook(mainw, &pmh, record_notice);
    ASSERT_EQ(wm_window_open(sub), 1);
    HWND hs = wm_window_handle(sub);
    RECT rs;
    GetWindowRect(hs, &rs);
    int sw = rs.right - rs.left, sh = rs.bottom - rs.top;
    // Over the main window the halving rounds up, by the added 1. The main window spans 100 to
    // 600; an outer width of 125 leaves 375, (375 + 1) / 2 is 188, and left becomes 288.
    EXPECT_EQ(rs.left, rm.left + (rm.right - sw - rm.left + 1) / 2);
    EXPECT_EQ(rs.top, rm.top + (rm.bottom - sh - rm.top + 1) / 2);
    EXPECT_EQ(GetWindow(hs, GW_OWNER), hm) << "owned by the main window";
    EXPECT_EQ(wm_current()->mainWindow, mainw);

    Log order;
    // The shared log is attached after both windows have opened, so it holds only what the close
    // sends, in one order across the two windows.
    ps.shared = pmh.shared = &order;
    ps.tag = "sub";
    pmh.tag = "main";
    wm_window_close(mainw);
    EXPECT_FALSE(wm_window_is_open(sub));
    std::string seen = order.joined();
    // The texts are tag and code: "sub7" is the end of the second window's close and "main6" the
    // start of the main window's. Both must be found before their positions can be compared.
    size_t subClosed = seen.find("sub7"), mainClosing = seen.find("main6");
    ASSERT_NE(subClosed, std::string::npos) << seen;
    ASSERT_NE(mainClosing, std::string::npos) << seen;
    EXPECT_LT(subClosed, mainClosing) << "the other window closes first: " << seen;
    EXPECT_EQ(order.events.back(), "main7");
    EXPECT_EQ(wm_current()->mainWindow, nullptr);
}

// One row of the table: the limits given to the record, the styles they should lead to, and the
// client sizes at which sizing should stop.
struct SizingCase {
    int minW, minH, maxW, maxH;
    bool sizing, maximise;
    int trackMinW, trackMinH;  // client sizes; -1: not checked
    int trackMaxW, trackMaxH;  // client sizes; -1: no limit
};

class Sizing : public Windows, public ::testing::WithParamInterface<SizingCase> {};

TEST_P(Sizing, StylesAndTrackingLimits) {
    const SizingCase &c = GetParam();
    Probe p;
    WmWindow *w = wm_window_new(&p);
    wm_window_set_title(w, "sizing");
    wm_window_set_size(w, 200, 100);
    wm_window_set_pos(w, 20, 20);
    wm_window_set_min_size(w, c.minW, c.minH);
    wm_window_set_max_size(w, c.maxW, c.maxH);
    ASSERT_EQ(wm_window_open(w), 1);
    HWND h = wm_window_handle(w);
    LONG style = GetWindowLongA(h, GWL_STYLE);
    EXPECT_EQ((style & WS_THICKFRAME) != 0, c.sizing);
    EXPECT_EQ((style & WS_MAXIMIZEBOX) != 0, c.maximise);
    RECT client;
    GetClientRect(h, &client);
    EXPECT_EQ(client.right, 200);
    EXPECT_EQ(client.bottom, 100);
    // Without a sizing border there are no tracking limits to try; the row for it has -1 in those
    // fields.
    if (!c.sizing) return;

    // The system keeps the window within the tracking limits when it is sized.
    RECT r;
    // The size asked for is an outer size far below each minimum in the table, so what comes back
    // is the minimum client size plus the frame.
    SetWindowPos(h, nullptr, 0, 0, 10, 10, SWP_NOMOVE | SWP_NOZORDER);
    GetWindowRect(h, &r);
    EXPECT_EQ(r.right - r.left, c.trackMinW + w->frameWidth);
    EXPECT_EQ(r.bottom - r.top, c.trackMinH + w->frameHeight);
    SetWindowPos(h, nullptr, 0, 0, 900, 700, SWP_NOMOVE | SWP_NOZORDER);
    GetWindowRect(h, &r);
    // Where there is no limit the window gets the 900 asked for, which is an outer size already,
    // so no frame is added. With a limit of 200 it stops at 200 plus the frame.
    EXPECT_EQ(r.right - r.left, c.trackMaxW < 0 ? 900 : c.trackMaxW + w->frameWidth);
    EXPECT_EQ(r.bottom - r.top, c.trackMaxH < 0 ? 700 : c.trackMaxH + w->frameHeight);
    // Both outputs may be null.
    wm_window_client_size(w, nullptr, nullptr);
}

// All rows open at 200 by 100. A limit of 0 stands for that opening size: row 2 cannot grow past
// 200 by 100 and row 3 cannot shrink below it. A maximum of -1 is no limit. The maximise box
// appears only when both maxima are -1, so row 4, limited to a height of 300, has none.
INSTANTIATE_TEST_SUITE_P(Table, Sizing,
                         ::testing::Values(SizingCase{0, 0, 0, 0, false, false, -1, -1, -1, -1},
                                           SizingCase{100, 50, 0, 0, true, false, 100, 50, 200, 100},
                                           SizingCase{0, 0, -1, -1, true, true, 200, 100, -1, -1},
                                           SizingCase{100, 50, -1, 300, true, false, 100, 50, -1, 300}));

TEST_F(Windows, FramelessWindowHasNoFrame) {
    Probe p;
    WmWindow *w = wm_window_new(&p);
    // With no frame the outer rectangle equals the client size, and the position given is its
    // corner. The window is also made from a different class, checked below.
    wm_window_set_framed(w, 0);
    wm_window_set_size(w, 90, 40);
    wm_window_set_pos(w, 5, 6);
    ASSERT_EQ(wm_window_open(w), 1);
    RECT r;
    GetWindowRect(wm_window_handle(w), &r);
    EXPECT_EQ(r.left, 5);
    EXPECT_EQ(r.top, 6);
    EXPECT_EQ(r.right - r.left, 90);
    EXPECT_EQ(r.bottom - r.top, 40);
    char cls[32];
    GetClassNameA(wm_window_handle(w), cls, sizeof cls);
    EXPECT_STREQ(cls, WM_CLASS_REQUEST);
}

// Every failure of an open (native window, brush, device context) unwinds
// with its code, leaves the record closed and gives back what was taken.
TEST_F(Windows, OpenFailuresUnwindWithTheirCodes) {
    Probe p;
    WmWindow *w = wm_window_new(&p);
    wm_window_set_title(w, "fault");
    wm_window_set_size(w, 80, 60);
    std::string codes;
    // The clean run opens the window (and closes it again); a failed one
    // gives 0, leaves the record closed without its brush, and its code is
    // noted.
    FaultSweepResult r = faultSweep("window open", [&](int32_t n) {
        int result = wm_window_open(w);
        bool held;
        if (result == 0) {
            // ck_error clears the code as it returns it, so each failed run contributes its own
            // code and leaves none for the next.
            int code = ck_error();
            codes += std::to_string(code) + " ";
            // Run 0 is the one without a fault, so a failure there never counts as held.
            held = n != 0 && !wm_window_is_open(w) && w->editBrush == nullptr;
        } else {
            held = result == 1;
            wm_window_close(w);
        }
        pump();
        return held;
    });
    EXPECT_TRUE(r.cleanRunHeld);
    EXPECT_GE(r.points, 3);
    EXPECT_EQ(r.points, r.survived);
    EXPECT_EQ(0, r.leaked);
    // The expected text is 9 characters long and the cut is at 12, so a fourth code would show up
    // too. Runs in which the window opens add no code.
    EXPECT_EQ(codes.substr(0, 12), "1 1 6664 ") << "window, brush, then device context";
    // The same record went through all the failed opens and still opens.
    EXPECT_EQ(wm_window_open(w), 1);
}

// A paint that draws through an off-screen bitmap, which realises the
// defined palette: checkpointed work inside the paint that the open's
// UpdateWindow makes.
struct SweepPaint {
    // Stays at -1 until the first paint, so a run that never got that far can be told apart.
    int32_t pointsBeforePaint = -1;
    int painted = 0;
};

void QV_CALL paint_through_bitmap(WmWindow *, void *owner, DrawCtx *ctx, int32_t) {
    SweepPaint *p = (SweepPaint *)owner;
    // Only the first paint stores the count; later paints would include the fault points of
    // earlier ones.
    if (p->pointsBeforePaint < 0) p->pointsBeforePaint = ck_fault_count();
    BitmapCtx *off = ds_bitmap_new(40, 30, 0);
    if (!off) return;
    ds_fill(&off->ctx, 4, 0, 0, 40, 30);
    ds_blit(off, 0, 0, ctx, 0, 0, 40, 30);
    ds_bitmap_free(off);
    // Counted after the last drawing step, so a paint that was cut short is not taken for a
    // complete one.
    p->painted++;
}

// One open of a window with a defined palette; true when run n behaved as
// documented: a failure of the open itself leaves the window closed with
// result 0, one inside its paint stops at the window procedure and the
// window opens.
bool openWithPaletteAndPaint(int32_t n) {
    static const uint32_t colours[] = {0x00FF0000, 0x0000FF00, 0x000000FF};
    ds_palette_define(colours, 3);
    // A fault can already hit the palette definition. Its code is cleared here so that it is not
    // mistaken for one from the window.
    ck_error();
    SweepPaint paint;
    WmWindow *w = wm_window_new(&paint);
    if (!w) {
        ds_palette_free();
        return n != 0;
    }
    wm_window_set_paint_fn(w, paint_through_bitmap);
    wm_window_set_size(w, 120, 80);
    wm_window_set_title(w, "sweep");
    int result = wm_window_open(w);
    bool open = wm_window_is_open(w) != 0;
    // Fault points are numbered in the order they are passed. If 6 were passed before the paint,
    // run 6 fails ahead of it and run 7 is the first to fail inside it.
    bool inPaint = paint.pointsBeforePaint >= 0 && n > paint.pointsBeforePaint;
    // The clean run must open and paint. A fault inside the paint must still leave the window
    // open. For an earlier fault only the agreement of result and state is asked for, since one in
    // the palette definition need not stop the open.
    bool held = n == 0    ? result == 1 && open && paint.painted > 0
                : inPaint ? result == 1 && open
                          : (result == 1) == open;
    pump();
    // The window goes before this function returns, because its owner pointer refers to the local
    // paint record.
    wm_window_free(w);
    ds_palette_free();
    ck_error();
    return held;
}

TEST_F(Windows, FaultSweepOverAnOpenWhosePaintFails) {
    // The pen and brush caches and the bitmaps' first-use state are made
    // once and kept: made here, they are not counted as a run's bytes.
    ASSERT_TRUE(openWithPaletteAndPaint(0));
    FaultSweepResult r = faultSweep("window open with a failing paint", openWithPaletteAndPaint);
    EXPECT_TRUE(r.cleanRunHeld);
    EXPECT_GT(r.points, 5);
    EXPECT_EQ(r.points, r.survived);
    EXPECT_EQ(0, r.leaked);
}

// A client's notice that does checkpointed work which fails: the failure
// stops at the notice's call, and the open under way goes on.
int32_t QV_CALL failing_notice(void *, WmWindow *, int32_t code) {
    if (code == WM_NOTICE_OPENED) {
        // Armed only once the window reports itself opened, so the fault points of the open before
        // this are passed unharmed and the next one, in ds_bitmap_new, fails.
        ck_fault_fail_at(1);
        ds_bitmap_free(ds_bitmap_new(8, 8, 0));
    }
    return 1;
}

TEST_F(Windows, AFailureInsideANoticeStopsAtItsCall) {
    Probe p;
    WmWindow *w = wm_window_new(&p);
    wm_window_set_size(w, 60, 40);
    int64_t before = ck_live_bytes();
    // The address serves only as a key that differs from the window; failing_notice does not read
    // it. The removal below must pass the same address.
    ASSERT_EQ(wm_window_add_hook(w, &p.shared, failing_notice), 1);
    EXPECT_EQ(wm_window_open(w), 1);
    ck_fault_fail_at(0);
    EXPECT_TRUE(wm_window_is_open(w));
    // A depth of -1 is an empty checkpoint stack: each checkpoint opened on the way was left or
    // unwound, in spite of the jump out of the notice.
    EXPECT_EQ(ck_depth(), -1);
    EXPECT_EQ(ck_error(), 0);
    wm_window_remove_hook(w, &p.shared);
    wm_window_close(w);
    EXPECT_EQ(ck_live_bytes(), before);
}

TEST_F(Windows, NewWindowFailsCleanly) {
    int64_t before = ck_live_bytes();
    // A new record passes two fault points. When the second fails, what the first one took must be
    // given back, which the byte count checks.
    for (int n = 1; n <= 2; n++) {
        ck_fault_fail_at(n);
        EXPECT_EQ(wm_window_new(nullptr), nullptr) << "allocation " << n;
        ck_fault_fail_at(0);
        EXPECT_EQ(ck_error(), 1);
        EXPECT_EQ(ck_live_bytes(), before);
    }
    EXPECT_TRUE(list_is_empty(&wm_current()->windows));
}

TEST_F(Windows, StartFailsWhenAClassCannotBeRegistered) {
    // The fixture has already started the library, so it is stopped to let its class registration
    // run again.
    wm_stop();
    HINSTANCE inst = GetModuleHandleA(nullptr);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = inst;
    wc.lpszClassName = WM_CLASS_OPENGL;
    // A class name can be registered once per module. Taking this one first makes the library's
    // own registration of it fail.
    ASSERT_TRUE(RegisterClassA(&wc));
    EXPECT_EQ(wm_start(), 6660);
    WNDCLASSA probe;
    EXPECT_FALSE(GetClassInfoA(inst, WM_CLASS_BASIC, &probe))
        << "the classes registered before the failure are taken back";
    EXPECT_EQ(ds_current(), nullptr) << "the display system did not start";
    // The name has to be released, or the start below would fail in the same way.
    UnregisterClassA(WM_CLASS_OPENGL, inst);

    // start_library starts the library only once per process, so a test that stops it must start
    // it again for the tests that follow.
    ASSERT_EQ(wm_start(), 0);
    EXPECT_TRUE(GetClassInfoA(inst, WM_CLASS_BASIC, &probe));
    EXPECT_EQ(probe.style, (UINT)0x23);
    EXPECT_TRUE(GetClassInfoA(inst, WM_CLASS_REQUEST, &probe));
    EXPECT_EQ(probe.style, (UINT)0x820);
}

TEST_F(Windows, StopLeavesNoRecordCurrent) {
    WinManager *own = wm_current();
    // A copy of a valid record passes the magic and version checks, which lets it be attached as a
    // second one.
    WinManager other = *own;
    // Attaching nullptr detaches the current record; without this step the next attach would be
    // refused.
    wm_attach(nullptr);
    ASSERT_EQ(wm_attach(&other), 0);
    wm_stop();
    EXPECT_EQ(wm_current(), nullptr);
    EXPECT_EQ(wm_attach(&other), 0) << "a stopped library can attach";
    wm_attach(nullptr);
    ASSERT_EQ(wm_start(), 0);
    // A new start makes the library's own record current again, not the copy that was attached
    // when it stopped.
    EXPECT_EQ(wm_current(), own);
}

TEST_F(Windows, AttachChecksTheRecord) {
    WinManager *own = wm_current();
    WinManager other = *own;
    EXPECT_EQ(wm_attach(&other), CK_ERR_ATTACHED) << "a record is current already";
    wm_attach(nullptr);
    other.magic = 1;
    EXPECT_EQ(wm_attach(&other), CK_ERR_MAGIC);
    // The magic is put right again so that the version is the only thing left to refuse.
    other.magic = WM_MAGIC;
    other.version = 3;
    EXPECT_EQ(wm_attach(&other), CK_ERR_VERSION);
    EXPECT_EQ(wm_current(), nullptr);
    // TearDown reads the window list through wm_current(), so a record must be current again when
    // the test ends.
    EXPECT_EQ(wm_attach(own), 0);
    EXPECT_EQ(wm_current(), own);
}

}  // namespace
