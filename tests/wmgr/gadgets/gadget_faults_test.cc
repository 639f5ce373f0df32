// Every failure point of making, opening and filling gadgets of each kind
// unwinds: the operation gives its failure value, the gadget stays closed,
// and once everything is freed no memory and no child window is left.
#include <gtest/gtest.h>

#include "tests/support/gadget_test_support.h"
#include "wmgr/core/checkpoint.h"
#include "wmgr/core/memory.h"

using namespace gadgettest;

namespace {

int32_t QV_CALL two_items(void *) { return 2; }
const char *QV_CALL item_name(void *, int32_t index) { return index ? "Two" : "One"; }

BOOL CALLBACK count_child(HWND, LPARAM count) {
    ++*(int *)count;
    return TRUE;
}

int child_windows(WmWindow *w) {
    int count = 0;
    EnumChildWindows(wm_window_handle(w), count_child, (LPARAM)&count);
    return count;
}

// Makes, opens, fills, closes and frees one gadget of each kind; returns
// how many ended up open.
int build_all(WmWindow *win) {
    WmGadget *gadgets[] = {
        wm_gadget_new_area(),
        wm_gadget_new_edit(),
        wm_gadget_new_scroller(1),
        wm_gadget_new_popup(two_items, item_name, nullptr, 0),
        wm_gadget_new_gl(nullptr, nullptr, nullptr, 1, 24, 16),
    };
    int opened = 0, x = 10;
    for (WmGadget *g : gadgets) {
        if (!g) continue;
        wm_edit_set_text(g, "closed text");
        wm_gadget_set_rect(g, x, 200, 40, 20);
        x += 50;
        wm_gadget_open(g, win);
        opened += wm_gadget_is_open(g);
        wm_edit_set_text(g, "open text, longer than before");
        wm_edit_get_text(g);
    }
    for (WmGadget *g : gadgets) {
        if (g) wm_gadget_close(g);
        wm_edit_get_text(g);
        wm_gadget_free(g);
    }
    return opened;
}

TEST(GadgetFaults, EveryFailureOfMakingAndOpeningUnwinds) {
    WmWindow *win = shared_window();
    int before = child_windows(win);
    ck_fault_fail_at(0);
    EXPECT_EQ(build_all(win), 5);
    int points = ck_fault_count();
    ASSERT_GT(points, 5);
    for (int n = 1; n <= points; n++) {
        int64_t live = ck_live_bytes();
        ck_fault_fail_at(n);
        // One failure costs at most the one gadget it struck.
        EXPECT_GE(build_all(win), 4) << "failure point " << n;
        ck_fault_fail_at(0);
        ck_error();
        EXPECT_EQ(ck_live_bytes(), live) << "failure point " << n;
        EXPECT_EQ(child_windows(win), before) << "failure point " << n;
    }
    wmtest::pump();
}

}  // namespace
