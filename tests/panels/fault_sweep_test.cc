// Building and opening a whole panel with every allocation point failing in
// turn: newPanel and makeControl report failure with null (a control with
// a knob nobody could press is not made), openPanel opens what there is or
// returns 0 with the panel closed, nothing crashes and nothing leaks.  Once
// with the numeric family, once with the button, choice and file families,
// and with one control of every class, a panel for each family of classes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/model/scene.h"
#include "host/services/scene_services.h"
#include "panels/knob.h"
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

// Every knob of a control that was made can be pressed: registered with
// the panel's pointer input and bound to the drag handler.
bool knobsLive(Control *c) {
    const ControlBody *b = controlBody(c);
    for (int32_t i = 0; i < b->knobCount; ++i)
        if (!b->knobs[i].base.node || !b->knobs[i].binding) return false;
    return true;
}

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

// The class table split into families of classes that share their code;
// each family is swept in a panel of its own, so that a run opens only the
// native windows of one family.  Every class of the table is in one.
const char *const buttonFamily[] = {QV_BUTTON_CONTROL, QV_BOOL_CONTROL, QV_BOOL_BUTTON_CONTROL,
                                    QV_TEXT_CONTROL, nullptr};
const char *const editFamily[] = {QV_NUM_CONTROL, QV_EDIT_CONTROL, QV_FLOAT_CONTROL,
                                  QV_VEC_CONTROL, QV_FVEC_CONTROL, nullptr};
const char *const infoFamily[] = {QV_INFO_CONTROL,     QV_NUM_INFO_CONTROL,  QV_FLOAT_INFO_CONTROL,
                                  QV_VEC_INFO_CONTROL, QV_FVEC_INFO_CONTROL, nullptr};
const char *const choiceFamily[] = {QV_CHOICE_CONTROL, QV_POPUP_CONTROL,       QV_LIST_CONTROL,
                                    QV_FILE_CONTROL,   QV_FILE_BUTTON_CONTROL, nullptr};
const char *const sliderFamily[] = {QV_SLIDER_CONTROL, QV_MINI_SLIDER_CONTROL, QV_AREA_CONTROL,
                                    QV_OPENGL_CONTROL, nullptr};
const char *const colourFamily[] = {QV_RGB_CONTROL, QV_MINI_RGB_CONTROL, QV_RGB_VEC_CONTROL,
                                    QV_MINI_HSV_CONTROL, nullptr};
// On the palette screen the palette grid's paint allocates for each of its
// cells: alone, its many points open few windows.
const char *const paletteFamily[] = {QV_PALETTE_CONTROL, nullptr};
const char *const *const families[] = {buttonFamily, editFamily,   infoFamily,   choiceFamily,
                                       sliderFamily, colourFamily, paletteFamily};

bool inFamily(const char *const *family, const char *cls) {
    for (; *family; ++family)
        if (std::strcmp(*family, cls) == 0) return true;
    return false;
}

// The family the scenario below builds.
const char *const *sweptFamily = nullptr;

// The same with one control of each class of the swept family.
bool buildAndOpenFamilyPanel(int32_t n) {
    const PanelFuncs *f = activate();
    if (!f) return false;
    Panel *p = f->newPanel("Sweep", nullptr);
    if (!p) {
        f->freePanel(nullptr);
        return n != 0;
    }
    int made = 0, classes = 0;
    bool deadKnobs = false;
    for (const char *const *cls = sweptFamily; *cls; ++cls, ++classes) {
        ControlDesc d{};
        if (!classDesc(*cls, &d)) {
            ADD_FAILURE() << "no descriptor for " << *cls;
            f->freePanel(p);
            return false;
        }
        Control *control = f->makeControl(p, *cls, &d, "field");
        made += control != nullptr;
        deadKnobs = deadKnobs || (control && !knobsLive(control));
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
    return opened && !deadKnobs && (n != 0 || made == classes);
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

TEST(PanelFaultSweep, EveryClassIsInOneFamily) {
    for (const ControlClass *c = controlClasses; c->name; ++c) {
        int in = 0;
        for (const char *const *family : families)
            in += inFamily(family, c->name);
        EXPECT_EQ(1, in) << c->name;
    }
}

// Item lists walk the scene the host serves.
TEST(PanelFaultSweep, EveryAllocationPointFailsInTurnWithEveryClass) {
    Scene scene;
    scene_add_item(scene, ITEM_OBJECT, "Ball");
    scene_add_item(scene, ITEM_LIGHT, "Sun");
    scene_add_image(scene, "Sky", "sky.tga");
    scene_services_serve(&scene);
    for (const char *const *family : families) {
        sweptFamily = family;
        std::string name = std::string("panel of the family of ") + family[0];
        sweepPanels(name.c_str(), buildAndOpenFamilyPanel, 10);
    }
    sweptFamily = nullptr;
    scene_services_serve(nullptr);
}

}  // namespace
