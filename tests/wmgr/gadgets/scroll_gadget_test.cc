// Scroll-bar gadgets under Wine with real clicks on the arrows and the page
// areas and a real thumb drag: the 769 and 768 events, the clamped stored
// position, the native bar kept in step, and inactive bars.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/gadget_test_support.h"

using namespace gadgettest;

namespace {

// Records 769 events with the stored position at that moment.
struct DragLog {
    // Read at each thumb event, so the gadget must still exist whenever the log is in use.
    WmGadget *g;
    std::string text;
};

// Builds one entry per event, separated by spaces: the code, then ":" and the value if the event
// carries data, then "@" and the stored position for a thumb event. A thumb event with value 12
// while 0 is stored gives "769:12@0".
void QV_CALL record_drag(void *log, void *, int32_t code, void *data) {
    DragLog *d = (DragLog *)log;
    if (!d->text.empty()) d->text += " ";
    d->text += std::to_string(code);
    if (data) d->text += ":" + std::to_string(*(int32_t *)data);
    if (code == WM_GE_THUMB) d->text += "@" + std::to_string(wm_scroller_get_pos(d->g));
}

// Gives each test a fresh vertical bar in the shared window, with range 100 and 10 visible, so
// positions run from 0 to 100 - 10 = 90. The click points come from the native bar's current
// geometry, not from fixed coordinates.
class ScrollGadget : public ::testing::Test {
  protected:
    void SetUp() override {
        win = shared_window();
        g = wm_gadget_new_scroller(0);
        ASSERT_NE(g, nullptr);
        listen(g, &log);
        wm_scroller_set_range(g, 100, 10);
        place(g, win, 20, 20, 17, 220);
    }
    void TearDown() override { wm_gadget_free(g); }
    SCROLLBARINFO info() {
        SCROLLBARINFO sbi = {};
        // GetScrollBarInfo requires the structure's size to be filled in before the call.
        sbi.cbSize = sizeof sbi;
        // OBJID_CLIENT says that the window itself is the scroll-bar control, not a window with a
        // bar on its edge.
        GetScrollBarInfo(g->hwnd, OBJID_CLIENT, &sbi);
        return sbi;
    }
    // Screen points along the bar: the two arrows, the page areas beyond
    // the thumb, and the thumb's middle.
    POINT up_arrow() {
        RECT r = info().rcScrollBar;
        return POINT{(r.left + r.right) / 2, r.top + 4};
    }
    POINT down_arrow() {
        RECT r = info().rcScrollBar;
        return POINT{(r.left + r.right) / 2, r.bottom - 4};
    }
    POINT below_thumb() {
        SCROLLBARINFO s = info();
        // rcScrollBar is in screen coordinates, but the thumb's offsets count from the start of
        // the bar, so the two are added.
        return POINT{(s.rcScrollBar.left + s.rcScrollBar.right) / 2, s.rcScrollBar.top + s.xyThumbBottom + 6};
    }
    POINT above_thumb() {
        SCROLLBARINFO s = info();
        // Hits the page area only when the thumb is well away from the top; at position 0 this
        // point would fall on the up arrow.
        return POINT{(s.rcScrollBar.left + s.rcScrollBar.right) / 2, s.rcScrollBar.top + s.xyThumbTop - 6};
    }
    POINT thumb() {
        SCROLLBARINFO s = info();
        return POINT{(s.rcScrollBar.left + s.rcScrollBar.right) / 2,
                     s.rcScrollBar.top + (s.xyThumbTop + s.xyThumbBottom) / 2};
    }
    // The point is worked out before the click starts, from the thumb's place at that time.
    // Clearing the log first makes its text cover this click alone.
    void click(POINT p) {
        log.clear();
        run_script_pumping([&] { click_at(p.x, p.y); });
    }
    WmWindow *win = nullptr;
    WmGadget *g = nullptr;
    EventLog log;
};

TEST_F(ScrollGadget, ArrowsAndPageAreasMoveWithinTheRange) {
    click(down_arrow());
    EXPECT_EQ(log.text, "768:1");
    click(up_arrow());
    EXPECT_EQ(log.text, "768:0");
    click(up_arrow());
    EXPECT_EQ(log.text, "") << "already at the top";
    click(below_thumb());
    EXPECT_EQ(log.text, "768:10");
    EXPECT_EQ(GetScrollPos(g->hwnd, SB_CTL), 10);
    // The position is 10 here, so eight clicks reach 90 and the ninth must leave it there.
    for (int i = 0; i < 9; i++)
        click(below_thumb());
    EXPECT_EQ(wm_scroller_get_pos(g), 90);
    click(down_arrow());
    EXPECT_EQ(log.text, "") << "already at the bottom";
    click(above_thumb());
    // One page back from the end: 90 - 10 = 80.
    EXPECT_EQ(log.text, "768:80");
}

// With 0 visible a page step of 0 would never move the bar, so a page click has to count as one
// step.
TEST_F(ScrollGadget, PagesOfOneWhenNothingIsVisible) {
    wm_scroller_set_range(g, 100, 0);
    // Lets waiting messages be handled before below_thumb() reads the geometry for the new range.
    wmtest::pump();
    click(below_thumb());
    EXPECT_EQ(log.text, "768:1");
}

TEST_F(ScrollGadget, ThumbDragSends769ThenOne768) {
    DragLog drag = {g, ""};
    // The drag check needs the stored position at the moment of each event, which record_drag adds
    // to the text.
    wm_gadget_set_event_fn(g, record_drag, &drag);
    POINT start = thumb();
    run_script_pumping([&] {
        move_to(start.x, start.y);
        press();
        // Moves to 20, 40 and 60 pixels below the start in a single press, so the tracked values
        // can only grow or stay equal.
        for (int dy = 20; dy <= 60; dy += 20)
            move_to(start.x, start.y + dy);
        release();
    });
    // Every 769 comes before the 768 and leaves the stored position at 0.
    size_t last = drag.text.rfind("768:");
    // Stops the test here if no 768 came, since the code below cuts the text at this offset.
    ASSERT_NE(last, std::string::npos) << drag.text;
    std::string tracks = drag.text.substr(0, last);
    EXPECT_NE(tracks.find("769:"), std::string::npos) << drag.text;
    // rfind took the last 768, so an earlier one would still be in this part and show up here.
    EXPECT_EQ(tracks.find("768"), std::string::npos) << drag.text;
    size_t at = 0;
    int tracked = 0;
    // Steps through the values: at moves past "769:", and stoi stops at the "@" that follows the
    // number.
    while ((at = tracks.find("769:", at)) != std::string::npos) {
        at += 4;
        int value = std::stoi(tracks.substr(at));
        EXPECT_GE(value, tracked) << drag.text;
        tracked = value;
        EXPECT_NE(tracks.find("@0", at), std::string::npos) << drag.text;
    }
    int final = std::stoi(drag.text.substr(last + 4));
    // The 768 must report the value that the last 769 showed, with no jump on release.
    EXPECT_EQ(final, tracked) << drag.text;
    EXPECT_GT(final, 0);
    EXPECT_EQ(wm_scroller_get_pos(g), final);
    EXPECT_EQ(GetScrollPos(g->hwnd, SB_CTL), final);

    // Dragged past the end, the thumb stops at the last position.
    drag.text.clear();
    // The first drag moved the thumb, so its middle is read again.
    POINT from = thumb();
    RECT bar = info().rcScrollBar;
    run_script_pumping([&] {
        move_to(from.x, from.y);
        press();
        move_to(from.x, bar.bottom + 10);
        release();
    });
    EXPECT_EQ(wm_scroller_get_pos(g), 90) << drag.text;
}

TEST_F(ScrollGadget, InactiveBarReports134AndStays) {
    wm_scroller_set_pos(g, 40);
    wm_gadget_set_active(g, 0);
    click(down_arrow());
    EXPECT_NE(log.text, "");
    // Accepts one or more 134 events without data; a 768 entry would fail on its first digit.
    EXPECT_EQ(log.text.find_first_not_of("134 "), std::string::npos) << log.text;
    EXPECT_EQ(wm_scroller_get_pos(g), 40);
}

TEST_F(ScrollGadget, SettersClampAndKeepTheNativeBarInStep) {
    wm_scroller_set_pos(g, 200);
    EXPECT_EQ(wm_scroller_get_pos(g), 90);
    // Starting values outside the expected range keep a call that fills in nothing from passing.
    int low = -1, high = -1;
    GetScrollRange(g->hwnd, SB_CTL, &low, &high);
    EXPECT_EQ(low, 0);
    // The native maximum is the last position, 100 - 10, not the full range of 100.
    EXPECT_EQ(high, 90);
    EXPECT_EQ(GetScrollPos(g->hwnd, SB_CTL), 90);
    wm_scroller_set_pos(g, -3);
    EXPECT_EQ(wm_scroller_get_pos(g), 0);

    // Closed, the bar keeps its range and position and shows them again.
    wm_gadget_close(g);
    // A negative visible count acts as 0: the maximum becomes 50, not 50 + 4.
    wm_scroller_set_range(g, 50, -4);
    wm_scroller_set_pos(g, 30);
    wm_gadget_open(g, win);
    wmtest::pump();
    GetScrollRange(g->hwnd, SB_CTL, &low, &high);
    EXPECT_EQ(high, 50);
    EXPECT_EQ(GetScrollPos(g->hwnd, SB_CTL), 30);
}

// The same behaviour along the other axis, with positions from 0 to 20 - 5 = 15. The bar is made
// and freed here because the fixture builds only vertical ones.
TEST(HorizontalScrollGadget, RightArrowAndPageAreas) {
    WmWindow *win = shared_window();
    WmGadget *g = wm_gadget_new_scroller(1);
    EventLog log;
    listen(g, &log);
    wm_scroller_set_range(g, 20, 5);
    place(g, win, 20, 20, 220, 17);
    SCROLLBARINFO sbi = {};
    sbi.cbSize = sizeof sbi;
    GetScrollBarInfo(g->hwnd, OBJID_CLIENT, &sbi);
    RECT r = sbi.rcScrollBar;
    int y = (r.top + r.bottom) / 2;
    run_script_pumping([&] { click_at(r.right - 4, y); });
    EXPECT_EQ(log.text, "768:1");
    log.clear();
    // 30 pixels from the end lies past the arrow but still right of the thumb, so it pages: 1 + 5
    // = 6.
    run_script_pumping([&] { click_at(r.right - 30, y); });
    EXPECT_EQ(log.text, "768:6");
    wm_gadget_free(g);
}

}  // namespace
