// Building and opening a whole panel with every allocation point failing in
// turn: newPanel and makeControl report failure with null, openPanel opens
// what there is or returns 0 with the panel closed, nothing crashes and
// nothing leaks.
#include <gtest/gtest.h>

#include "tests/support/fault_sweep.h"
#include "tests/support/panel_test_support.h"
#include "wmgr/windows/winmgr.h"

using namespace ptest;

namespace {}  // namespace

// One run of the scenario; true when it behaved as documented for run n.
bool buildAndOpenPanel(int32_t n) {
    const PanelFuncs *f = activate();
    if (!f) return false;
    Panel *p = f->newPanel("Sweep", nullptr);
    if (!p) {
        f->freePanel(nullptr);
        return n != 0;
    }
    struct Spec {
        const char *cls;
        int32_t kind;
        intptr_t word;
    } specs[] = {
        {QV_NUM_CONTROL, VAL_INT, 0},       {QV_EDIT_CONTROL, VAL_TEXT, 12},
        {QV_FVEC_CONTROL, VAL_LENGTH3, 0},  {QV_INFO_CONTROL, VAL_TEXT, 8},
        {QV_VEC_INFO_CONTROL, VAL_INT3, 0}, {QV_FLOAT_CONTROL, VAL_PERCENT, 0},
    };
    int made = 0;
    for (const Spec &s : specs) {
        ControlDesc d = desc(s.kind, s.word);
        made += f->makeControl(p, s.cls, &d, "field") != nullptr;
    }
    qvSetPanelInt(f, p, PT_MODE, 2);
    int32_t result = f->openPanel(p, PM_CANCEL);
    bool open = wm_window_is_open(p->window) != 0;
    // Opened when it says so; the clean run opens.
    bool opened = result == 1 ? open : result == 0 && !open && n != 0;
    pump(p);
    f->redrawPanel(p);
    pump(p);
    f->closePanel(p);
    f->freePanel(p);
    return opened && (n != 0 || made == 6);
}

namespace {

TEST(PanelFaultSweep, EveryAllocationPointFailsInTurn) {
    // Shown without activation, as a host may show its windows: closing an
    // active window costs Wine seconds, and the sweep opens the panel often.
    startHost();
    WinManager *host = wm_record();
    int32_t show = host->showCommand;
    host->showCommand = SW_SHOWNOACTIVATE;
    FaultSweepResult r = faultSweep("panel build and open", buildAndOpenPanel);
    host->showCommand = show;
    EXPECT_TRUE(r.cleanRunHeld);
    EXPECT_GT(r.points, 10);
    EXPECT_EQ(r.points, r.survived);
    EXPECT_EQ(0, r.leaked);
}

}  // namespace
