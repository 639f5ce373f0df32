// Building and opening a whole panel with every allocation point failing in
// turn: newPanel and makeControl report failure with null, openPanel opens
// what there is or returns 0 with the panel closed, nothing crashes and
// nothing leaks.  Once with the numeric family, once with the button,
// choice and file families, once with one control of every class.
#include <gtest/gtest.h>

#include "host/model/scene.h"
#include "host/services/scene_services.h"
#include "tests/panels/class_descs.h"
#include "tests/support/fault_sweep.h"
#include "tests/support/panel_test_support.h"
#include "wmgr/windows/winmgr.h"

using namespace ptest;

namespace {

struct Spec {
    const char *cls;
    int32_t kind;
    intptr_t word0, word1;
};

// Stores a value into every control and reads it back, ghosts it and draws
// it normally again.
void exerciseControls(const PanelFuncs *f, Panel *p) {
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
}

// One run of the scenario: a panel with a control of each spec, opened,
// (exercised,) redrawn, closed and freed; true when it behaved as
// documented for run n.
template <size_t N>
bool buildAndOpen(int32_t n, const Spec (&specs)[N], bool exercise) {
    const PanelFuncs *f = activate();
    if (!f) return false;
    Panel *p = f->newPanel("Sweep", nullptr);
    if (!p) {
        f->freePanel(nullptr);
        return n != 0;
    }
    size_t made = 0;
    for (const Spec &s : specs) {
        ControlDesc d = desc(s.kind, s.word0);
        d.words[1] = s.word1;
        made += f->makeControl(p, s.cls, &d, "field") != nullptr;
    }
    qvSetPanelInt(f, p, PT_MODE, 2);
    int32_t result = f->openPanel(p, PM_CANCEL);
    bool open = wm_window_is_open(p->window) != 0;
    // Opened when it says so; the clean run opens.
    bool opened = result == 1 ? open : result == 0 && !open && n != 0;
    pump(p);
    if (exercise && open) exerciseControls(f, p);
    f->redrawPanel(p);
    pump(p);
    f->closePanel(p);
    f->freePanel(p);
    return opened && (n != 0 || made == N);
}

const Spec numericSpecs[] = {
    {QV_NUM_CONTROL, VAL_INT, 0, 0},       {QV_EDIT_CONTROL, VAL_TEXT, 12, 0},
    {QV_FVEC_CONTROL, VAL_LENGTH3, 0, 0},  {QV_INFO_CONTROL, VAL_TEXT, 8, 0},
    {QV_VEC_INFO_CONTROL, VAL_INT3, 0, 0}, {QV_FLOAT_CONTROL, VAL_PERCENT, 0, 0},
};
bool buildAndOpenPanel(int32_t n) { return buildAndOpen(n, numericSpecs, false); }

const char *sweepItems[] = {"One", "Two", "Three", nullptr};
const Spec controlSpecs[] = {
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
// The same with one control of each class of the button, choice and file
// families, stored into, read back and drawn while open.
bool buildAndOpenControlPanel(int32_t n) { return buildAndOpen(n, controlSpecs, true); }

// The same with one control of each class of the class table.
bool buildAndOpenEveryClassPanel(int32_t n) {
    const PanelFuncs *f = activate();
    if (!f) return false;
    Panel *p = f->newPanel("Sweep", nullptr);
    if (!p) {
        f->freePanel(nullptr);
        return n != 0;
    }
    int made = 0, classes = 0;
    for (const ControlClass *c = controlClasses; c->name; ++c, ++classes) {
        ControlDesc d{};
        if (!classDesc(c->name, &d)) {
            ADD_FAILURE() << "no descriptor for " << c->name;
            f->freePanel(p);
            return false;
        }
        made += f->makeControl(p, c->name, &d, "field") != nullptr;
    }
    qvSetPanelInt(f, p, PT_MODE, 2);
    int32_t result = f->openPanel(p, PM_CANCEL);
    bool open = wm_window_is_open(p->window) != 0;
    bool opened = result == 1 ? open : result == 0 && !open && n != 0;
    pump(p);
    f->redrawPanel(p);
    pump(p);
    f->closePanel(p);
    f->freePanel(p);
    return opened && (n != 0 || made == classes);
}

// Shown without activation, as a host may show its windows: closing an
// active window costs Wine seconds, and the sweep opens the panel often.
void sweepPanels(const char *name, bool (*run)(int32_t), int32_t fewestPoints) {
    startHost();
    WinManager *host = wm_record();
    int32_t show = host->showCommand;
    host->showCommand = SW_SHOWNOACTIVATE;
    FaultSweepResult r = faultSweep(name, run);
    host->showCommand = show;
    EXPECT_TRUE(r.cleanRunHeld);
    EXPECT_GT(r.points, fewestPoints);
    EXPECT_EQ(r.points, r.survived);
    EXPECT_EQ(0, r.leaked);
}

TEST(PanelFaultSweep, EveryAllocationPointFailsInTurn) {
    sweepPanels("panel build and open", buildAndOpenPanel, 10);
}

TEST(PanelFaultSweep, EveryAllocationPointFailsInTurnWithButtonsChoicesAndFiles) {
    sweepPanels("panel of buttons, choices and files", buildAndOpenControlPanel, 20);
}

// Item lists walk the scene the host serves.
TEST(PanelFaultSweep, EveryAllocationPointFailsInTurnWithEveryClass) {
    Scene scene;
    scene_add_item(scene, ITEM_OBJECT, "Ball");
    scene_add_item(scene, ITEM_LIGHT, "Sun");
    scene_add_image(scene, "Sky", "sky.tga");
    scene_services_serve(&scene);
    sweepPanels("panel of every control class", buildAndOpenEveryClassPanel, 10);
    scene_services_serve(nullptr);
}

}  // namespace
