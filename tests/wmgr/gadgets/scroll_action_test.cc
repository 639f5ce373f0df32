// Scroll-bar arithmetic: each scroll code from a position, and the clamp to
// 0 .. total - visible.
#include <gtest/gtest.h>

#include <climits>

#include "wmgr/gadgets/scroll_action.h"

namespace {

TEST(ScrollAction, CodesFromAPosition) {
    struct Case {
        int total, visible, position, code, thumb, expected;
    } cases[] = {
        {100, 10, 50, WM_SCROLL_LINE_UP, 0, 49},
        {100, 10, 50, WM_SCROLL_LINE_DOWN, 0, 51},
        {100, 10, 50, WM_SCROLL_PAGE_UP, 0, 40},
        {100, 10, 50, WM_SCROLL_PAGE_DOWN, 0, 60},
        {100, 0, 50, WM_SCROLL_PAGE_UP, 0, 49},  // no visible part: one step
        {100, 0, 50, WM_SCROLL_PAGE_DOWN, 0, 51},
        {100, 10, 50, WM_SCROLL_THUMB_POSITION, 77, 77},
        {100, 10, 50, WM_SCROLL_THUMB_TRACK, 77, 50},  // a drag changes nothing
        {100, 10, 50, WM_SCROLL_TOP, 0, 0},
        {100, 10, 50, WM_SCROLL_BOTTOM, 0, 90},
        {100, 10, 50, 8, 0, 50},  // end of scrolling
        {100, 10, 0, WM_SCROLL_LINE_UP, 0, 0},
        {100, 10, 5, WM_SCROLL_PAGE_UP, 0, 0},
        {100, 10, 90, WM_SCROLL_LINE_DOWN, 0, 90},
        {100, 10, 85, WM_SCROLL_PAGE_DOWN, 0, 90},
        {100, 10, 50, WM_SCROLL_THUMB_POSITION, 95, 90},
        {INT_MAX, 2, INT_MAX - 3, WM_SCROLL_PAGE_DOWN, 0, INT_MAX - 2},
        {INT_MAX, 0, 0, WM_SCROLL_BOTTOM, 0, INT_MAX},
    };
    for (const Case &c : cases)
        EXPECT_EQ(wm_scroll_target(c.total, c.visible, c.position, c.code, c.thumb), c.expected)
            << "total " << c.total << " visible " << c.visible << " from " << c.position << " code "
            << c.code;
}

TEST(ScrollAction, ClampToTheRange) {
    EXPECT_EQ(wm_scroll_clamp(100, 10, 200), 90);
    EXPECT_EQ(wm_scroll_clamp(100, 10, -5), 0);
    EXPECT_EQ(wm_scroll_clamp(100, 10, 42), 42);
    // A visible part larger than the total leaves nothing to scroll: the
    // position stays 0 instead of going negative.
    EXPECT_EQ(wm_scroll_limit(10, 20), 0);
    EXPECT_EQ(wm_scroll_clamp(10, 20, 5), 0);
    EXPECT_EQ(wm_scroll_target(10, 20, 0, WM_SCROLL_BOTTOM, 0), 0);
}

}  // namespace
