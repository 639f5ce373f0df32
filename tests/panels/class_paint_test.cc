// What every control class paints: the class table's order and default
// kinds, a ghosted control drawn normally again looking exactly as it did,
// and stores that redraw leaving the picture as a fresh paint leaves it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/model/scene.h"
#include "host/services/scene_services.h"
#include "panels/knob.h"
#include "tests/panels/class_descs.h"
#include "tests/panels/picture_checks.h"
#include "tests/support/panel_test_support.h"
#include "wmgr/gadgets/gadget.h"

using namespace ptest;

namespace {

TEST(ClassTable, HoldsTheTwentyEightClassesInOrderWithTheirDefaultKinds) {
    const struct {
        const char *name;
        int32_t kind;
    } expected[] = {
        {QV_BUTTON_CONTROL, VAL_INT},     {QV_BOOL_CONTROL, VAL_INT},
        {QV_NUM_CONTROL, VAL_INT},        {QV_EDIT_CONTROL, VAL_TEXT},
        {QV_TEXT_CONTROL, VAL_INT},       {QV_FLOAT_CONTROL, VAL_REAL},
        {QV_VEC_CONTROL, VAL_INT3},       {QV_FVEC_CONTROL, VAL_REAL3},
        {QV_CHOICE_CONTROL, VAL_INT},     {QV_POPUP_CONTROL, VAL_INT},
        {QV_SLIDER_CONTROL, VAL_INT},     {QV_AREA_CONTROL, VAL_INT},
        {QV_OPENGL_CONTROL, VAL_INT},     {QV_INFO_CONTROL, VAL_TEXT},
        {QV_NUM_INFO_CONTROL, VAL_INT},   {QV_FLOAT_INFO_CONTROL, VAL_REAL},
        {QV_VEC_INFO_CONTROL, VAL_INT3},  {QV_FVEC_INFO_CONTROL, VAL_REAL3},
        {QV_RGB_CONTROL, VAL_INT3},       {QV_MINI_SLIDER_CONTROL, VAL_INT},
        {QV_LIST_CONTROL, VAL_INT},       {QV_BOOL_BUTTON_CONTROL, VAL_INT},
        {QV_FILE_CONTROL, VAL_TEXT},      {QV_FILE_BUTTON_CONTROL, VAL_TEXT},
        {QV_MINI_RGB_CONTROL, VAL_INT3},  {QV_RGB_VEC_CONTROL, VAL_INT3},
        {QV_MINI_HSV_CONTROL, VAL_REAL3}, {QV_PALETTE_CONTROL, VAL_INT},
    };
    size_t rows = 0;
    for (const ControlClass *c = controlClasses; c->name; ++c, ++rows) {
        ASSERT_LT(rows, sizeof expected / sizeof expected[0]) << "a row too many: " << c->name;
        EXPECT_EQ(std::string(expected[rows].name), c->name) << "row " << rows;
        ASSERT_NE(nullptr, c->defaultValue) << c->name;
        EXPECT_EQ(expected[rows].kind, c->defaultValue->kind) << c->name;
        EXPECT_TRUE(c->create && c->paint && c->fetch && c->store) << c->name;
    }
    EXPECT_EQ(sizeof expected / sizeof expected[0], rows);
    // The text default is the text "new" with length 0.
    EXPECT_EQ(std::string("new"), controlClasses[3].defaultValue->a.text);
    EXPECT_EQ(0, controlClasses[3].defaultValue->b.i.second);
}

// Pictures of one rectangle, row by row.
struct Look {
    std::vector<COLORREF> px;
    LONG left = 0, top = 0, width = 0;
};

// "" when both looks are the same, else how many pixels differ and where
// the first one lies, in window coordinates.
std::string differences(const Look &want, const Look &got) {
    if (want.px.size() != got.px.size()) return "the rectangles differ in size";
    size_t n = 0, first = 0;
    for (size_t i = 0; i < want.px.size(); ++i)
        if (want.px[i] != got.px[i] && n++ == 0) first = i;
    if (n == 0) return "";
    char text[160];
    std::snprintf(text, sizeof text, "%u pixels differ, the first at (%ld, %ld): %06lx instead of %06lx",
                  (unsigned)n, want.left + (long)(first % want.width), want.top + (long)(first / want.width),
                  (unsigned long)got.px[first], (unsigned long)want.px[first]);
    return text;
}

struct ClassPaint : ::testing::Test {
    const PanelFuncs *f = nullptr;
    Panel *p = nullptr;
    Scene scene;
    void SetUp() override {
        scene_add_item(scene, ITEM_OBJECT, "Ball");
        scene_services_serve(&scene);
        f = activate();
        ASSERT_NE(nullptr, f);
    }
    void TearDown() override {
        if (f && p) f->freePanel(p);
        scene_services_serve(nullptr);
    }
    // A panel holding one control of the class, open and painted.
    Control *openWith(const char *cls, const char *caption) {
        // One activation serves one panel.
        if (p) {
            f->freePanel(p);
            p = nullptr;
            f = activate();
        }
        p = f ? f->newPanel("Redraw", nullptr) : nullptr;
        ControlDesc d{};
        if (!p || !classDesc(cls, &d)) return nullptr;
        Control *c = f->makeControl(p, cls, &d, caption);
        if (c) openModeless(f, p);
        return c;
    }
    // The control's rectangle as the panel's picture shows it; an OpenGL
    // view's inside is the client's and is left out.
    Look look(Control *c) {
        ControlBody *b = controlBody(c);
        Look l;
        l.left = b->left;
        l.top = b->top;
        l.width = b->width;
        l.px = shootPanel(p, "redraw").region(RECT{b->left, b->top, b->left + b->width, b->top + b->height});
        if (std::string(b->kindName) == QV_OPENGL_CONTROL) {
            RECT g = fieldRect(c, 0);
            for (LONG y = g.top; y < g.bottom; ++y)
                for (LONG x = g.left; x < g.right; ++x)
                    l.px[(size_t)(y - b->top) * b->width + (x - b->left)] = 0;
        }
        return l;
    }
    void paint(Control *c, int32_t mode) {
        c->paint(c, mode);
        pump(p);
    }
};

// The classes whose caption is the face of a button: ghosting leaves it
// as it is.
bool facedButton(const std::string &cls) {
    return cls == QV_BUTTON_CONTROL || cls == QV_BOOL_BUTTON_CONTROL || cls == QV_FILE_BUTTON_CONTROL;
}

TEST_F(ClassPaint, AGhostedControlDrawnNormallyAgainLooksExactlyAsBefore) {
    for (const ControlClass *k = controlClasses; k->name; ++k) {
        SCOPED_TRACE(k->name);
        Control *c = openWith(k->name, "Caption");
        ASSERT_NE(nullptr, c);
        Look normal = look(c);
        paint(c, DM_GHOST);
        Look ghosted = look(c);
        if (facedButton(k->name))
            EXPECT_EQ("", differences(normal, ghosted)) << "a button face is drawn the same";
        else
            EXPECT_NE("", differences(normal, ghosted)) << "the ghost shows";
        paint(c, DM_NORMAL);
        EXPECT_EQ("", differences(normal, look(c))) << "drawn normally after the ghost";
        // Once more, and normal twice: nothing builds up.
        paint(c, DM_GHOST);
        EXPECT_EQ("", differences(ghosted, look(c))) << "ghosted again";
        paint(c, DM_NORMAL);
        paint(c, DM_NORMAL);
        EXPECT_EQ("", differences(normal, look(c))) << "drawn normally twice";
    }
}

}  // namespace

namespace {

const char *otherLines[] = {"Not shown", nullptr};

TEST_F(ClassPaint, AStoredLineListRedrawsTheLinesAsTheyWere) {
    Control *c = openWith(QV_TEXT_CONTROL, "Notes:");
    ASSERT_NE(nullptr, c);
    Look before = look(c);
    setAttrOf(c, CT_VALUE, (intptr_t)otherLines);
    pump(p);
    EXPECT_EQ((intptr_t)otherLines, attrOf(c, CT_VALUE));
    EXPECT_EQ("", differences(before, look(c))) << "the lines, not drawn over themselves";
    setAttrOf(c, CT_VALUE, 0);
    pump(p);
    EXPECT_EQ("", differences(before, look(c)));
}

}  // namespace

namespace {

// "" when the rectangle, grown by `grow` on every side, lies inside the
// control's, else what sticks out.
std::string outside(const ControlBody *b, const char *what, int32_t x, int32_t y, int32_t w, int32_t h,
                    int32_t grow) {
    int32_t right = b->left + b->width, bottom = b->top + b->height;
    if (x - grow >= b->left && y - grow >= b->top && x + w + grow <= right && y + h + grow <= bottom)
        return "";
    char text[160];
    std::snprintf(text, sizeof text, "%s (%d, %d, %d x %d) outside the control (%d, %d, %d x %d)", what, x, y,
                  w, h, b->left, b->top, b->width, b->height);
    return text;
}

TEST_F(ClassPaint, EveryFieldAndKnobWithItsBevelLiesInsideItsControl) {
    for (const ControlClass *k = controlClasses; k->name; ++k) {
        SCOPED_TRACE(k->name);
        for (const char *caption : {"", "A Long Caption"}) {
            Control *c = openWith(k->name, caption);
            ASSERT_NE(nullptr, c);
            ControlBody *b = controlBody(c);
            for (int32_t i = 0; i < b->fieldCount; ++i) {
                int32_t x, y, w, h;
                wm_gadget_get_rect(b->fields[i], &x, &y, &w, &h);
                // Edit fields are drawn with a bevel two pixels outside.
                int32_t bevel = b->fields[i]->kind == WM_GADGET_EDIT ? 2 : 0;
                EXPECT_EQ("", outside(b, "field", x, y, w, h, bevel))
                    << "field " << i << ", caption " << caption;
            }
            for (int32_t i = 0; i < b->knobCount; ++i) {
                const KnobArea &n = b->knobs[i];
                EXPECT_EQ("", outside(b, "knob", n.knobX, n.knobY, n.knobW, n.knobH, 0)) << "knob " << i;
            }
        }
    }
}

}  // namespace

namespace {

// Without a caption: a text control's lines start at its left + 8; a
// push button shows a blank face, a file button (whose caption is its
// face) nothing.
TEST_F(ClassPaint, ControlsWithoutACaptionDrawWhatTheyHoldOnly) {
    Control *text = openWith(QV_TEXT_CONTROL, "");
    ASSERT_NE(nullptr, text);
    Picture pic = shootPanel(p, "text-without-caption");
    ASSERT_GT(pic.width, 0);
    ControlBody *b = controlBody(text);
    RECT cell = textCell("One line", b->left + 8, b->top + 8);
    EXPECT_EQ("", textShown(pic, cell, "One line", pic.background(p)));
    RECT before{b->left, b->top, b->left + 8, b->top + b->height};
    EXPECT_EQ("", uniform(pic, before)) << "nothing left of the column";

    Control *button = openWith(QV_BUTTON_CONTROL, "");
    ASSERT_NE(nullptr, button);
    pic = shootPanel(p, "button-without-caption");
    ASSERT_GT(pic.width, 0);
    RECT r = fieldRect(button, 0);
    EXPECT_NE("", uniform(pic, r)) << "a face";
    RECT ink = inkOnFace(pic, grown(r, -4), POINT{r.left + 5, (r.top + r.bottom) / 2});
    EXPECT_EQ(ink.left, ink.right) << "with nothing on it";

    Control *file = openWith(QV_FILE_BUTTON_CONTROL, "");
    ASSERT_NE(nullptr, file);
    pic = shootPanel(p, "file-button-without-caption");
    ASSERT_GT(pic.width, 0);
    EXPECT_EQ("", uniform(pic, fieldRect(file, 0))) << "no face";
    EXPECT_EQ(pic.background(p), pic.at(fieldRect(file, 0).left, fieldRect(file, 0).top));
}

}  // namespace
