// Push buttons, check boxes and toggle buttons under real mouse input:
// presses with each button, toggles, ghosted controls, the order of the
// client's callback and the redraw, stores, sizes and pictures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panels/button_controls.h"
#include "tests/panels/picture_checks.h"
#include "tests/support/panel_test_support.h"
#include "tests/support/pictures.h"
#include "wmgr/core/checkpoint.h"
#include "wmgr/core/memory.h"
#include "wmgr/display/bitmap.h"
#include "wmgr/display/display.h"
#include "wmgr/display/text.h"

using namespace ptest;

namespace {

struct Buttons : ::testing::Test {
    const PanelFuncs *f = nullptr;
    Panel *p = nullptr;
    void SetUp() override {
        f = activate();
        ASSERT_NE(nullptr, f);
        p = f->newPanel("Buttons", nullptr);
        ASSERT_NE(nullptr, p);
    }
    void TearDown() override {
        if (f) f->freePanel(p);
    }
    Control *make(const char *cls, const char *caption) {
        ControlDesc d = desc(VAL_FLAG);
        return f->makeControl(p, cls, &d, caption);
    }
    void press(Control *c, int button = 1) { pressField(p, c, 0, button); }
    // Every pixel of the control's field, to tell one look from another.
    std::vector<COLORREF> fieldPixels(Control *c) { return pixels(handleOf(p), fieldRect(c, 0)); }
};

// What each onChange saw: the value through fetch, and the field's pixels.
struct Seen {
    std::vector<int32_t> values;
    std::vector<std::vector<COLORREF>> looks;
    HWND window = nullptr;  // when set, the field's pixels are recorded too
};
Seen seen;

void QV_CALL record(Control *c, void *) {
    seen.values.push_back(intValue(c));
    if (seen.window) seen.looks.push_back(pixels(seen.window, fieldRect(c, 0)));
}

void watch(Control *c) { setAttrOf(c, CT_ON_CHANGE, (intptr_t)record); }

TEST_F(Buttons, SizesFieldsAndLabelSpansFollowTheCaption) {
    int32_t fh = ds_info()->fontHeight;
    const struct {
        const char *cls;
        int32_t fieldW, fieldH, width, height, span;  // added to the caption's width, except span of 8
        bool spanHasCaption;
    } cases[] = {
        {QV_BUTTON_CONTROL, 14, fh + 8, 30, fh + 24, 8, false},
        {QV_BOOL_CONTROL, 18, fh + 2, 34, fh + 18, 8, true},
        {QV_BOOL_BUTTON_CONTROL, 16, fh + 6, 32, fh + 22, 8, false},
    };
    for (const auto &k : cases) {
        for (const char *caption : {"", "Forty pixels or so", "W"}) {
            Control *c = make(k.cls, caption);
            ASSERT_NE(nullptr, c) << k.cls;
            int32_t capW = ds_text_width(caption);
            RECT r = fieldRect(c, 0);
            int32_t x = r.left, y = r.top, w = r.right - r.left, h = r.bottom - r.top;
            SCOPED_TRACE(std::string(k.cls) + " \"" + caption + "\"");
            EXPECT_EQ(8, x);
            EXPECT_EQ(attrOf(c, CT_TOP) + 8, y);
            EXPECT_EQ(k.cls == std::string(QV_BOOL_CONTROL) ? 18 : capW + k.fieldW, w);
            EXPECT_EQ(k.fieldH, h);
            EXPECT_EQ(capW + k.width, attrOf(c, CT_WIDTH));
            EXPECT_EQ(k.height, attrOf(c, CT_HEIGHT));
            EXPECT_EQ(k.span + (k.spanHasCaption ? capW : 0), attrOf(c, CT_LABEL_SPAN));
            EXPECT_EQ(0, intValue(c));
            EXPECT_EQ(nullptr, controlBody(c)->focusField) << "no keyboard focus";
            // Moving the control keeps the span and moves the field.
            setAttrOf(c, CT_LEFT, 25);
            EXPECT_EQ(33, fieldRect(c, 0).left);
            EXPECT_EQ(k.span + (k.spanHasCaption ? capW : 0), attrOf(c, CT_LABEL_SPAN));
        }
    }
}

TEST_F(Buttons, PressesWithEveryMouseButtonCallTheClientAndToggle) {
    Control *button = make(QV_BUTTON_CONTROL, "Push");
    Control *box = make(QV_BOOL_CONTROL, "Check");
    Control *toggle = make(QV_BOOL_BUTTON_CONTROL, "Toggle");
    ASSERT_TRUE(button && box && toggle);
    for (Control *c : {button, box, toggle})
        watch(c);
    storeInt(button, 7);
    openModeless(f, p);
    for (int mouse : {1, 2, 3}) {
        SCOPED_TRACE("mouse button " + std::to_string(mouse));
        seen = Seen{};
        press(button, mouse);
        EXPECT_EQ(std::vector<int32_t>{7}, seen.values) << "the button's value is the client's";
        press(box, mouse);
        press(box, mouse);
        press(toggle, mouse);
        press(toggle, mouse);
        EXPECT_EQ((std::vector<int32_t>{7, 1, 0, 1, 0}), seen.values);
    }
}

TEST_F(Buttons, TheClientReadsTheNewValueBeforeTheControlShowsIt) {
    Control *box = make(QV_BOOL_CONTROL, "Check");
    Control *toggle = make(QV_BOOL_BUTTON_CONTROL, "Toggle");
    ASSERT_TRUE(box && toggle);
    watch(box);
    watch(toggle);
    openModeless(f, p);
    for (Control *c : {box, toggle}) {
        SCOPED_TRACE(controlBody(c)->kindName);
        std::vector<COLORREF> off = fieldPixels(c);
        seen = Seen{};
        seen.window = handleOf(p);
        press(c);
        std::vector<COLORREF> on = fieldPixels(c);
        ASSERT_EQ(1u, seen.values.size());
        EXPECT_EQ(1, seen.values[0]) << "already toggled in the callback";
        EXPECT_EQ(off, seen.looks[0]) << "not yet drawn in the callback";
        EXPECT_NE(off, on) << "drawn on after the callback";
        press(c);
        EXPECT_EQ(0, seen.values[1]);
        EXPECT_EQ(on, seen.looks[1]);
        EXPECT_EQ(off, fieldPixels(c)) << "drawn off again";
        seen.window = nullptr;
    }
}

// Work of the client's that fails inside its onChange: a bitmap whose
// first allocation fails, which passes the failure on to the innermost
// checkpoint.
void QV_CALL failingChange(Control *, void *data) {
    ++*(int *)data;
    ck_fault_fail_at(1);
    ds_bitmap_free(ds_bitmap_new(8, 8, 0));
}

// The failure stops at the call of onChange: the control still shows its
// new value, and the library is left with no checkpoint open.
TEST_F(Buttons, AFailureInsideOnChangeStopsAtTheCall) {
    Control *box = make(QV_BOOL_CONTROL, "Check");
    ASSERT_NE(nullptr, box);
    int calls = 0;
    setAttrOf(box, CT_ON_CHANGE, (intptr_t)failingChange);
    setAttrOf(box, CT_CLIENT_DATA, (intptr_t)&calls);
    openModeless(f, p);
    std::vector<COLORREF> off = fieldPixels(box);
    press(box);
    ck_fault_fail_at(0);
    EXPECT_EQ(1, calls);
    EXPECT_EQ(1, intValue(box));
    EXPECT_NE(off, fieldPixels(box)) << "the box is drawn on after the failing callback";
    EXPECT_EQ(-1, ck_depth());
    EXPECT_EQ(0, ck_error());
    press(box);
    ck_fault_fail_at(0);
    EXPECT_EQ(2, calls);
    EXPECT_EQ(off, fieldPixels(box)) << "and off again";
}

TEST_F(Buttons, GhostedControlsIgnorePressesUntilDrawnNormally) {
    Control *button = make(QV_BUTTON_CONTROL, "Push");
    Control *box = make(QV_BOOL_CONTROL, "Check");
    Control *toggle = make(QV_BOOL_BUTTON_CONTROL, "Toggle");
    ASSERT_TRUE(button && box && toggle);
    openModeless(f, p);
    // The check box's caption, right of its box.
    ControlBody *b = controlBody(box);
    int32_t fh = ds_info()->fontHeight, cy = b->top + (b->height - fh) / 2;
    RECT caption{8 + 18 + 8, cy, 8 + 18 + 8 + ds_text_width("Check"), cy + fh};
    auto captionPixels = [&] { return pixels(handleOf(p), caption); };
    std::vector<COLORREF> normal = captionPixels();
    for (Control *c : {button, box, toggle}) {
        SCOPED_TRACE(controlBody(c)->kindName);
        watch(c);
        seen = Seen{};
        c->paint(c, DM_GHOST);
        press(c);
        press(c, 3);
        EXPECT_TRUE(seen.values.empty()) << "no callback";
        EXPECT_EQ(0, intValue(c)) << "no toggle";
        if (c == box) {
            EXPECT_NE(normal, captionPixels()) << "the ghosted caption";
        }
        c->paint(c, DM_NORMAL);
        if (c == box) {
            EXPECT_EQ(normal, captionPixels()) << "the caption drawn normally again";
        }
        press(c);
        EXPECT_EQ(1u, seen.values.size()) << "active again";
    }
}

TEST_F(Buttons, StoresSetTheValueAndRedrawWithoutCallingTheClient) {
    Control *button = make(QV_BUTTON_CONTROL, "Push");
    Control *box = make(QV_BOOL_CONTROL, "Check");
    Control *hidden = make(QV_BOOL_BUTTON_CONTROL, "");
    ASSERT_TRUE(button && box && hidden);
    for (Control *c : {button, box, hidden})
        watch(c);
    openModeless(f, p);
    seen = Seen{};
    std::vector<COLORREF> boxOff = fieldPixels(box), buttonLook = fieldPixels(button);
    storeInt(box, 5);
    EXPECT_EQ(5, intValue(box));
    EXPECT_NE(boxOff, fieldPixels(box)) << "the check mark shows";
    storeInt(button, 3);
    EXPECT_EQ(3, intValue(button));
    EXPECT_EQ(buttonLook, fieldPixels(button)) << "nothing visible changes";
    EXPECT_TRUE(seen.values.empty()) << "stores never call onChange";
    press(box);
    EXPECT_EQ(std::vector<int32_t>{0}, seen.values) << "any nonzero value toggles to 0";
    EXPECT_EQ(boxOff, fieldPixels(box));
    // A toggle button without a caption draws nothing but still toggles.
    std::vector<COLORREF> blank = fieldPixels(hidden);
    for (COLORREF c : blank)
        EXPECT_EQ(blank[0], c);
    press(hidden);
    EXPECT_EQ(1, intValue(hidden));
    EXPECT_EQ(blank, fieldPixels(hidden));
}

TEST_F(Buttons, PictureOfButtonsCheckBoxesAndToggles) {
    Control *button = make(QV_BUTTON_CONTROL, "Render Now");
    Control *off = make(QV_BOOL_CONTROL, "Invert");
    Control *on = make(QV_BOOL_CONTROL, "Keep Alpha");
    Control *ghost = make(QV_BOOL_CONTROL, "Ghosted");
    Control *up = make(QV_BOOL_BUTTON_CONTROL, "Toggle Off");
    Control *down = make(QV_BOOL_BUTTON_CONTROL, "Toggle On");
    ASSERT_TRUE(button && off && on && ghost && up && down);
    storeInt(on, 1);
    storeInt(ghost, 1);
    storeInt(down, 1);
    int32_t width = 240;
    f->setPanelAttr(p, PT_WIDTH, (intptr_t)&width);
    openModeless(f, p);
    ghost->paint(ghost, DM_GHOST);
    pump(p);
    HWND h = handleOf(p);
    Picture pic = shootPanel(p, "controls-buttons");
    ASSERT_GT(pic.width, 0);
    COLORREF background = pic.background(p);
    // Captions on the faces of the push and toggle buttons, centred.
    for (Control *c : {button, up, down}) {
        RECT r = fieldRect(c, 0);
        POINT face{r.left + 5, (r.top + r.bottom) / 2};
        EXPECT_EQ("", textOnFace(pic, grown(r, -4), controlBody(c)->caption, face, CENTRED))
            << controlBody(c)->caption;
    }
    // The toggle that is on is pushed in: its bevel is not the raised one's.
    auto bevel = [&](Control *c) {
        return pic.at(fieldRect(c, 0).left + 2, (fieldRect(c, 0).top + fieldRect(c, 0).bottom) / 2);
    };
    EXPECT_NE(bevel(up), bevel(down));
    EXPECT_EQ(bevel(up), bevel(button)) << "both raised";
    // Check boxes: the caption right of the box; the check mark centred in
    // the boxes that are on (in the ghost colour in the ghosted one), none in
    // the box that is off.
    for (Control *c : {off, on, ghost}) {
        ControlBody *b = controlBody(c);
        RECT r = fieldRect(c, 0);
        RECT cell = textCell(b->caption, r.right + 8, b->top + (b->height - ds_info()->fontHeight) / 2);
        EXPECT_EQ("", textShown(pic, cell, b->caption, background)) << b->caption;
        if (c == off) {
            RECT ink = inkOnFace(pic, grown(r, -4), POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
            EXPECT_EQ(ink.left, ink.right) << "no check mark";
        } else {
            EXPECT_EQ("", markCentred(pic, r)) << b->caption << ": the check mark";
        }
    }
    // The two boxes differ only in the colour of their check marks.
    auto box = [&](Control *c) { return pic.region(fieldRect(c, 0)); };
    EXPECT_NE(box(on), box(ghost)) << "the ghosted check mark's colour";
    // The ghosted caption is drawn in another colour than a normal one.
    auto captionInk = [&](Control *c) {
        ControlBody *b = controlBody(c);
        RECT r = fieldRect(c, 0);
        int32_t x = r.left, w = r.right - r.left;
        int32_t fh = ds_info()->fontHeight, cy = b->top + (b->height - fh) / 2;
        COLORREF bg = pixel(h, 2 + 1, cy), ink = bg;
        for (int y = cy; y < cy + fh && ink == bg; ++y)
            for (int xx = x + w + 8; xx < x + w + 8 + ds_text_width(b->caption) && ink == bg; ++xx)
                ink = pixel(h, xx, y);
        return ink;
    };
    COLORREF bg = pixel(h, 3, controlBody(on)->top + 2);
    EXPECT_NE(bg, captionInk(on));
    EXPECT_NE(bg, captionInk(ghost));
    EXPECT_NE(captionInk(on), captionInk(ghost)) << "ghost colour";
}

}  // namespace
