// Every failure point of making, opening and filling gadgets of each kind
// unwinds: the operation gives its failure value, the gadget stays closed,
// and once everything is freed no memory, no checkpoint and no child
// window is left.
#include <gtest/gtest.h>

#include "tests/support/fault_sweep.h"
#include "tests/support/gadget_test_support.h"
#include "wmgr/core/checkpoint.h"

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

// One run of the sweep: makes, opens, fills, closes and frees one gadget of
// each kind in a window.  Held when a make that failed gave null,
// an open that failed left error code 1 and the gadget closed, the failure
// cost at most the one gadget it struck (none in the clean run), and no
// child window was left behind.
bool build_all(WmWindow *win, int32_t n) {
    int before = child_windows(win);
    ck_error();
    WmGadget *gadgets[] = {
        wm_gadget_new_area(),
        wm_gadget_new_edit(),
        wm_gadget_new_scroller(1),
        wm_gadget_new_popup(two_items, item_name, nullptr, 0),
        wm_gadget_new_gl(nullptr, nullptr, nullptr, 1, 24, 16),
    };
    bool held = true;
    int opened = 0, x = 10;
    for (WmGadget *g : gadgets) {
        if (!g) continue;
        wm_edit_set_text(g, "closed text");
        wm_gadget_set_rect(g, x, 200, 40, 20);
        x += 50;
        ck_error();
        wm_gadget_open(g, win);
        if (wm_gadget_is_open(g))
            ++opened;
        else
            held = held && ck_error() == 1;
        wm_edit_set_text(g, "open text, longer than before");
        wm_edit_get_text(g);
    }
    for (WmGadget *g : gadgets) {
        if (g) wm_gadget_close(g);
        held = held && !(g && wm_gadget_is_open(g));
        wm_edit_get_text(g);
        wm_gadget_free(g);
    }
    return held && opened >= (n == 0 ? 5 : 4) && child_windows(win) == before;
}

TEST(GadgetFaults, EveryFailureOfMakingAndOpeningUnwinds) {
    WmWindow *win = shared_window();
    FaultSweepResult r = faultSweep("gadgets of every kind", [win](int32_t n) { return build_all(win, n); });
    EXPECT_TRUE(r.cleanRunHeld);
    EXPECT_GT(r.points, 5);
    EXPECT_EQ(r.points, r.survived);
    EXPECT_EQ(0, r.leaked);
    wmtest::pump();
}

}  // namespace
