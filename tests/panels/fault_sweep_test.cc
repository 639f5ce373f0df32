// Building and opening a whole panel with every allocation point failing in
// turn: newPanel and makeControl report failure with null, openPanel still
// opens what there is, nothing crashes and nothing leaks.  Once with the
// numeric family, once with the button, choice and file families.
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
    bool opened = f->openPanel(p, PM_CANCEL) == 1;
    pump(p, 20);
    f->redrawPanel(p);
    pump(p, 20);
    f->closePanel(p);
    f->freePanel(p);
    return opened && (n != 0 || made == 6);
}

const char *sweepItems[] = {"One", "Two", "Three", nullptr};

// The same with one control of each class of the button, choice and file
// families, drawn, stored into and read back while open.
bool buildAndOpenControlPanel(int32_t n) {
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
        intptr_t word0, word1;
    } specs[] = {
        {QV_BUTTON_CONTROL, VAL_INT, 0, 0},
        {QV_BOOL_CONTROL, VAL_FLAG, 0, 0},
        {QV_BOOL_BUTTON_CONTROL, VAL_FLAG, 0, 0},
        {QV_CHOICE_CONTROL, VAL_CHOICE, (intptr_t)sweepItems, 0},
        {QV_CHOICE_CONTROL, VAL_CHOICE, (intptr_t)sweepItems, 1},
        {QV_CHOICE_CONTROL, VAL_CHOICE, (intptr_t)sweepItems, 2},
        {QV_POPUP_CONTROL, VAL_CHOICE, (intptr_t)sweepItems, 0},
        {QV_FILE_CONTROL, VAL_TEXT, 20, 0},
        {QV_FILE_BUTTON_CONTROL, VAL_TEXT, 0, 0},
    };
    int made = 0;
    for (const Spec &s : specs) {
        ControlDesc d = desc(s.kind, s.word0);
        d.words[1] = s.word1;
        made += f->makeControl(p, s.cls, &d, "field") != nullptr;
    }
    qvSetPanelInt(f, p, PT_MODE, 2);
    bool opened = f->openPanel(p, PM_CANCEL) == 1;
    pump(p, 20);
    char text[32] = "sweep.tga";
    for (Control *c = f->followingControl(p, nullptr); c; c = f->followingControl(p, c)) {
        ControlValue v{};
        bool isText = controlBody(c)->value.kind == VAL_TEXT;
        v.kind = isText ? VAL_TEXT : VAL_INT;
        if (isText) {
            v.a.text = text;
            v.b.i.second = sizeof text;
        } else {
            v.a.integer = 1;
        }
        c->store(c, CT_VALUE, &v);
        c->fetch(c, CT_VALUE, &v);
        c->paint(c, DM_GHOST);
        c->paint(c, DM_NORMAL);
    }
    f->redrawPanel(p);
    pump(p, 20);
    f->closePanel(p);
    f->freePanel(p);
    return opened && (n != 0 || made == 9);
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

TEST(PanelFaultSweep, EveryAllocationPointFailsInTurnWithButtonsChoicesAndFiles) {
    startHost();
    WinManager *host = wm_record();
    int32_t show = host->showCommand;
    host->showCommand = SW_SHOWNOACTIVATE;
    FaultSweepResult r = faultSweep("panel of buttons, choices and files", buildAndOpenControlPanel);
    host->showCommand = show;
    EXPECT_TRUE(r.cleanRunHeld);
    EXPECT_GT(r.points, 20);
    EXPECT_EQ(r.points, r.survived);
    EXPECT_EQ(0, r.leaked);
}

}  // namespace
