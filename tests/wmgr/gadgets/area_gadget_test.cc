// Area gadgets under Wine with real clicks: presses of each button arrive
// in the parent's client coordinates, an inactive gadget reports 134 only,
// a window that does not take input reports nothing, and opening and
// closing keep the parent's update region as it was.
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

}  // namespace
