// Placement of pop-up menus: the visible items, the first one and the
// window's position, at the screen's edges and for long lists, and the
// cases that do not fit (too wide, items less than a pixel high).
#include <gtest/gtest.h>

#include "wmgr/menu/menu_layout.h"

namespace {

PmLayout layout(int iw, int ih, int count, int current, int x, int y, int sw = 1024, int sh = 768) {
    PmLayout l = {};
    l.screenWidth = sw;
    l.screenHeight = sh;
    l.itemWidth = iw;
    l.itemHeight = ih;
    l.count = count;
    l.current = current;
    l.x = x;
    l.y = y;
    return l;
}

TEST(MenuLayout, CurrentItemCentredOnTheRequestedPoint) {
    PmLayout l = layout(60, 13, 5, 2, 400, 300);
    ASSERT_EQ(pm_layout(&l), 1);
    EXPECT_EQ(l.width, 80);
    EXPECT_EQ(l.height, 87);
    EXPECT_EQ(l.top, 300 - 6 - 11 - 26);
    EXPECT_EQ(l.left, 360);
    EXPECT_EQ(l.visible, 5);
    EXPECT_EQ(l.first, 0);
}

TEST(MenuLayout, LongListShowsTwoThirdsOfTheScreen) {
    // (768 * 4 / 5 - 22) / 16 = 37 rows would fit in four fifths; 100 do not.
    PmLayout l = layout(50, 16, 100, 50, 500, 400);
    ASSERT_EQ(pm_layout(&l), 1);
    EXPECT_EQ(l.visible, (768 * 2 / 3 - 22) / 16);
    EXPECT_EQ(l.height, l.visible * 16 + 22);
    EXPECT_EQ(l.first, 50 - l.visible / 2);
    // A list of exactly the four-fifths size is shown whole.
    PmLayout whole = layout(50, 16, 37, 0, 500, 400);
    ASSERT_EQ(pm_layout(&whole), 1);
    EXPECT_EQ(whole.visible, 37);
}

TEST(MenuLayout, HorizontalEdges) {
    PmLayout right = layout(100, 16, 3, 0, 1020, 300);
    ASSERT_EQ(pm_layout(&right), 1);
    EXPECT_EQ(right.left + right.width, 1024);
    PmLayout left = layout(100, 16, 3, 0, 10, 300);
    ASSERT_EQ(pm_layout(&left), 1);
    EXPECT_EQ(left.left, 0);
}

TEST(MenuLayout, VerticalEdgesShiftTheListByWholeItems) {
    // Near the top the current item cannot sit under the point: the list
    // moves up item by item until the window's top is on the screen.
    PmLayout top = layout(100, 16, 5, 0, 300, 2);
    ASSERT_EQ(pm_layout(&top), 1);
    EXPECT_GE(top.top, 0);
    EXPECT_LT(top.top, 16);
    EXPECT_EQ(top.top, (top.first - 0) * 16 - 8 + 2 - 11);
    // Near the bottom it moves down until the window ends on the screen.
    PmLayout bottom = layout(100, 16, 5, 4, 300, 765);
    ASSERT_EQ(pm_layout(&bottom), 1);
    EXPECT_LE(bottom.top + bottom.height, 768);
    EXPECT_GT(bottom.top + bottom.height, 768 - 16);
    EXPECT_EQ(bottom.top, (bottom.first - 4) * 16 - 8 + 765 - 11);
}

TEST(MenuLayout, DoesNotFit) {
    PmLayout wide = layout(1005, 16, 3, 0, 500, 300);
    EXPECT_EQ(pm_layout(&wide), 0);
    PmLayout justWide = layout(1004, 16, 3, 0, 500, 300);
    EXPECT_EQ(pm_layout(&justWide), 1);
    EXPECT_EQ(justWide.left, 0);
    // Items reported less than one pixel high would divide by zero.
    for (int ih : {0, -1, -16}) {
        PmLayout flat = layout(50, ih, 3, 0, 500, 300);
        EXPECT_EQ(pm_layout(&flat), 0) << "item height " << ih;
    }
}

// Windows taller than the screen less one item fit neither with the list
// shifted up nor down; the placement ends anyway, with the top on the
// screen and the bottom less than one item beyond it.
TEST(MenuLayout, EveryPlacementEndsOnOrNearTheScreen) {
    for (int ih : {1, 13, 16, 150, 250, 400, 520, 700, 900}) {
        for (int count : {1, 2, 5, 60}) {
            for (int current : {0, count / 2, count - 1}) {
                for (int y = 0; y < 768; y += 37) {
                    PmLayout l = layout(80, ih, count, current, 512, y);
                    ASSERT_EQ(pm_layout(&l), 1);
                    bool fits = l.top >= 0 && l.top + l.height <= 768;
                    bool nearly = l.top >= 0 && l.top + l.height - ih < 768;
                    EXPECT_TRUE(fits || nearly) << "ih " << ih << " count " << count << " current " << current
                                                << " y " << y << ": top " << l.top << " height " << l.height;
                }
            }
        }
    }
    // The case that used to swing between two first items for ever.
    PmLayout swing = layout(80, 400, 1, 0, 512, 180);
    ASSERT_EQ(pm_layout(&swing), 1);
    EXPECT_EQ(swing.height, 422);
    EXPECT_GE(swing.top, 0);
}

TEST(MenuLayout, HitItemAndMargins) {
    // Window 80 x (5 * 16 + 22), first item 3 of 10.
    struct Case {
        int x, y;
        int item, direction;
    } cases[] = {
        {20, 11, 3, 0},   {20, 26, 3, 0},    {20, 27, 4, 0},  {20, 90, 7, 0},
        {20, 10, -1, -1}, {20, -40, -1, -1}, {20, 91, -1, 1}, {20, 500, -1, 1},
        {-1, 30, -1, 0},  {80, 30, -1, 0},   {79, 30, 4, 0},
    };
    for (const Case &c : cases) {
        int32_t direction = 7;
        EXPECT_EQ(pm_hit_item(c.x, c.y, 80, 102, 16, 3, 10, &direction), c.item) << c.x << "," << c.y;
        EXPECT_EQ(direction, c.direction) << c.x << "," << c.y;
    }
    // Rows past the last item hit nothing.
    int32_t direction;
    EXPECT_EQ(pm_hit_item(20, 80, 80, 102, 16, 8, 10, &direction), -1);
}

TEST(MenuLayout, ScrollStepsStopAtTheEnds) {
    EXPECT_EQ(pm_scroll_first(0, -1, 100, 30), 0);
    EXPECT_EQ(pm_scroll_first(1, -1, 100, 30), 0);
    EXPECT_EQ(pm_scroll_first(69, 1, 100, 30), 70);
    EXPECT_EQ(pm_scroll_first(70, 1, 100, 30), 70);
    // A list placed beyond its ends by the screen edge may move back.
    EXPECT_EQ(pm_scroll_first(-2, 1, 5, 5), -1);
    EXPECT_EQ(pm_scroll_first(2, -1, 5, 5), 1);
}

}  // namespace
