// Area gadgets under Wine with real clicks: presses of each button arrive
// in the parent's client coordinates, an inactive gadget reports 134 only,
// a window that does not take input reports nothing, opening and closing
// keep the parent's update region as it was, and move and redraw leave a
// handle alone once the parent's window is gone.
#include <gtest/gtest.h>

#include "tests/support/gadget_test_support.h"

using namespace gadgettest;

namespace {

class AreaGadget : public ::testing::Test {
  protected:
    void SetUp() override {
        win = shared_window();
        g = wm_gadget_new_area();
        ASSERT_NE(g, nullptr);
        listen(g, &log);
        place(g, win, 30, 40, 100, 60);
    }
    void TearDown() override { wm_gadget_free(g); }
    void click_gadget(int x, int y, int button = 1) {
        POINT p = gadget_point(g, x, y);
        click_at(p.x, p.y, button);
        wmtest::pump();
    }
    WmWindow *win = nullptr;
    WmGadget *g = nullptr;
    EventLog log;
};

TEST_F(AreaGadget, EveryButtonReportsThePressInParentCoordinates) {
    for (int button : {1, 2, 3}) {
        log.clear();
        click_gadget(5, 6, button);
        EXPECT_EQ(log.text, "256:35,46") << "button " << button;
    }
    log.clear();
    click_gadget(99, 59);
    EXPECT_EQ(log.text, "256:129,99");
}

TEST_F(AreaGadget, InactiveGadgetReports134Only) {
    wm_gadget_set_active(g, 0);
    EXPECT_EQ(wm_gadget_active(g), 0);
    click_gadget(5, 6);
    EXPECT_EQ(log.text, "134");
}

TEST_F(AreaGadget, NothingWhileAnotherWindowIsModal) {
    WmWindow *other = wmtest::open_window(nullptr, 600, 120, 200, 100, "modal");
    POINT p = gadget_point(g, 5, 6);
    run_script_pumping([&] { click_at(p.x, p.y); }, other);
    EXPECT_EQ(log.text, "");
    close_window(other);
    wmtest::focus(wm_window_handle(win));
    click_gadget(5, 6);
    EXPECT_EQ(log.text, "256:35,46");
}

TEST_F(AreaGadget, OpenAndCloseKeepTheParentsUpdateRegion) {
    HWND parent = wm_window_handle(win);
    WmGadget *second = wm_gadget_new_area();
    wm_gadget_set_rect(second, 150, 40, 50, 50);

    // Nothing pending: the parent gets no repaint, the new gadget does.
    wmtest::pump();
    wm_gadget_open(second, win);
    EXPECT_FALSE(GetUpdateRect(parent, nullptr, FALSE));
    EXPECT_TRUE(GetUpdateRect(second->hwnd, nullptr, FALSE));
    wmtest::pump();
    wm_gadget_close(second);
    EXPECT_FALSE(GetUpdateRect(parent, nullptr, FALSE));

    // A pending repaint of the parent stays pending.
    InvalidateRect(parent, nullptr, FALSE);
    wm_gadget_open(second, win);
    EXPECT_TRUE(GetUpdateRect(parent, nullptr, FALSE));
    wm_gadget_close(second);
    EXPECT_TRUE(GetUpdateRect(parent, nullptr, FALSE));
    wm_gadget_free(second);
}

TEST_F(AreaGadget, MoveAndRedrawTouchOnlyAnOpenWindow) {
    wm_gadget_move(g, 10, 12, 40, 30);
    RECT r;
    GetWindowRect(g->hwnd, &r);
    POINT origin = wmtest::client_to_screen(wm_window_handle(win), 10, 12);
    EXPECT_EQ(r.left, origin.x);
    EXPECT_EQ(r.top, origin.y);
    EXPECT_EQ(r.right - r.left, 40);
    EXPECT_EQ(r.bottom - r.top, 30);
    int32_t x, y, w, h;
    wm_gadget_get_rect(g, &x, &y, &w, &h);
    EXPECT_EQ(x * 1000 + y, 10012);
    EXPECT_EQ(w * 1000 + h, 40030);

    wm_gadget_close(g);
    wm_gadget_move(g, 30, 40, 100, 60);  // stored only: the old handle is not touched
    wm_gadget_redraw(g);
    wm_gadget_open(g, win);
    wmtest::pump();
    click_gadget(5, 6);
    EXPECT_EQ(log.text, "256:35,46");
}

// Once the parent's native window is destroyed, the gadget's old handle may
// name another window (handles are reused): here it names the fixture's
// gadget, and move and redraw must not touch it.
TEST_F(AreaGadget, MoveAndRedrawLeaveTheHandleOfADeadParentAlone) {
    WmWindow *own = wmtest::open_window(nullptr, 100, 450, 300, 100, "dies first");
    WmGadget *orphan = wm_gadget_new_area();
    ASSERT_NE(orphan, nullptr);
    place(orphan, own, 10, 10, 50, 40);
    wm_window_close(own);
    wmtest::pump();
    ASSERT_TRUE(wm_gadget_is_open(orphan));
    orphan->hwnd = g->hwnd;
    RECT before, after;
    GetWindowRect(g->hwnd, &before);
    ValidateRect(g->hwnd, nullptr);
    wm_gadget_move(orphan, 0, 0, 10, 10);
    wm_gadget_redraw(orphan);
    GetWindowRect(g->hwnd, &after);
    EXPECT_TRUE(EqualRect(&before, &after)) << "the other window was moved";
    EXPECT_FALSE(GetUpdateRect(g->hwnd, nullptr, FALSE)) << "the other window was invalidated";
    int32_t x, y, w, h;
    wm_gadget_get_rect(orphan, &x, &y, &w, &h);
    EXPECT_EQ(w * 1000 + h, 10010) << "the rectangle is still stored";
    wm_gadget_close(orphan);
    EXPECT_TRUE(IsWindow(g->hwnd)) << "closing the orphan destroyed the other window";
    wm_gadget_free(orphan);
    wm_window_free(own);
}

}  // namespace
