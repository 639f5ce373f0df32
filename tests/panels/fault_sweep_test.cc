// Building and opening a whole panel with every allocation point failing in
// turn: newPanel and makeControl report failure with null, openPanel still
// opens what there is, nothing crashes and nothing leaks.
#include <gtest/gtest.h>

#include <cstring>

#include "host/model/scene.h"
#include "host/services/scene_services.h"
#include "tests/support/fault_sweep.h"
#include "tests/support/panel_test_support.h"
#include "wmgr/windows/winmgr.h"

using namespace ptest;

namespace {

const char *textLines[] = {"One line", "Another", nullptr};
const char *choiceItems[] = {"Box", "Ball", "Cone", nullptr};

void *QV_CALL sweepLookup(const char *name, int32_t) {
    if (std::strcmp(name, QV_SERVICE_ITEM_INFO) == 0) return item_info_service();
    if (std::strcmp(name, QV_SERVICE_IMAGE_LIST) == 0) return image_list_service();
    return nullptr;
}

// A descriptor for each class of the class table; a class without one
// fails the sweep, so that every class takes part.
bool classDesc(const char *cls, ControlDesc *d) {
    const struct {
        const char *cls;
        int32_t kind;
        intptr_t words[4];
    } descs[] = {
        {QV_BUTTON_CONTROL, VAL_INT, {}},
        {QV_BOOL_CONTROL, VAL_FLAG, {}},
        {QV_NUM_CONTROL, VAL_INT, {}},
        {QV_EDIT_CONTROL, VAL_TEXT, {12}},
        {QV_TEXT_CONTROL, VAL_INT, {(intptr_t)textLines}},
        {QV_FLOAT_CONTROL, VAL_PERCENT, {}},
        {QV_VEC_CONTROL, VAL_INT3, {}},
        {QV_FVEC_CONTROL, VAL_LENGTH3, {}},
        {QV_CHOICE_CONTROL, VAL_CHOICE, {(intptr_t)choiceItems, 0}},
        {QV_POPUP_CONTROL, VAL_CHOICE, {(intptr_t)choiceItems}},
        {QV_SLIDER_CONTROL, VAL_INT, {100, 0, 50}},
        {QV_AREA_CONTROL, VAL_INT, {40, 20}},
        {QV_OPENGL_CONTROL, VAL_INT, {40, 20}},
        {QV_INFO_CONTROL, VAL_TEXT, {8}},
        {QV_NUM_INFO_CONTROL, VAL_INT, {}},
        {QV_FLOAT_INFO_CONTROL, VAL_REAL, {}},
        {QV_VEC_INFO_CONTROL, VAL_INT3, {}},
        {QV_FVEC_INFO_CONTROL, VAL_REAL3, {}},
        {QV_RGB_CONTROL, VAL_INT3, {}},
        {QV_MINI_SLIDER_CONTROL, VAL_INT, {0, -10, 10}},
        {QV_LIST_CONTROL, VAL_INT, {(intptr_t)sweepLookup, 5}},
        {QV_BOOL_BUTTON_CONTROL, VAL_FLAG, {}},
        {QV_MINI_RGB_CONTROL, VAL_INT3, {}},
        {QV_RGB_VEC_CONTROL, VAL_INT3, {}},
        {QV_MINI_HSV_CONTROL, VAL_INT3, {}},
        {QV_PALETTE_CONTROL, VAL_INT, {64, 32}},
    };
    for (const auto &e : descs) {
        if (std::strcmp(e.cls, cls) != 0) continue;
        d->kind = e.kind;
        for (int i = 0; i < 4; ++i)
            d->words[i] = e.words[i];
        return true;
    }
    return false;
}

}  // namespace

// One run of the scenario; true when it behaved as documented for run n.
bool buildAndOpenPanel(int32_t n) {
    const PanelFuncs *f = activate();
    if (!f) return false;
    Panel *p = f->newPanel("Sweep", nullptr);
    if (!p) {
        f->freePanel(nullptr);
        return n != 0;
    }
    // One control of each class of the table.
    int made = 0, classes = 0;
    for (const ControlClass *c = controlClasses; c->name; ++c, ++classes) {
        ControlDesc d{};
        if (!classDesc(c->name, &d)) return false;
        made += f->makeControl(p, c->name, &d, "field") != nullptr;
    }
    qvSetPanelInt(f, p, PT_MODE, 2);
    bool opened = f->openPanel(p, PM_CANCEL) == 1;
    pump(p, 20);
    f->redrawPanel(p);
    pump(p, 20);
    f->closePanel(p);
    f->freePanel(p);
    return opened && (n != 0 || made == classes);
}

namespace {

TEST(PanelFaultSweep, EveryAllocationPointFailsInTurn) {
    // Shown without activation, as a host may show its windows: closing an
    // active window costs Wine seconds, and the sweep opens the panel often.
    startHost();
    Scene scene;
    scene_add_item(scene, ITEM_OBJECT, "Ball");
    scene_add_item(scene, ITEM_LIGHT, "Sun");
    scene_add_image(scene, "Sky", "sky.tga");
    scene_services_serve(&scene);
    WinManager *host = wm_record();
    int32_t show = host->showCommand;
    host->showCommand = SW_SHOWNOACTIVATE;
    FaultSweepResult r = faultSweep("panel of every control class", buildAndOpenPanel);
    host->showCommand = show;
    scene_services_serve(nullptr);
    EXPECT_TRUE(r.cleanRunHeld);
    EXPECT_GT(r.points, 10);
    EXPECT_EQ(r.points, r.survived);
    EXPECT_EQ(0, r.leaked);
}

}  // namespace
