// Colour controls under real input: typed components clamped, scroll bars
// moving with the fields, knob drags repainting the swatch, the swatch's
// exact colour on the true-colour screen and its palette entry on the
// palette screen, and slot numbers as controls come and go.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panels/colour_controls.h"
#include "panels/colour_convert.h"
#include "panels/knob.h"
#include "tests/support/panel_test_support.h"
#include "tests/support/real_input.h"
#include "wmgr/display/display.h"
#include "wmgr/display/palette.h"
#include "wmgr/display/text.h"

using namespace ptest;

namespace {

// A plain global because the change callback is a bare function pointer, so one count covers the
// controls of a whole test. SetUp sets it back to 0.
int changeCalls = 0;
void QV_CALL countChange(Control *, void *) { ++changeCalls; }

// Each test starts with a new, unopened panel. A test that frees the panel itself must set p to
// null, since TearDown frees whatever p holds.
struct Colours : ::testing::Test {
    const PanelFuncs *f = nullptr;
    Panel *p = nullptr;
    // Alternates the click position in typeInto between 4 and 14 pixels from the field's left
    // edge. Windows joins two quick clicks into a double click only when they fall close together.
    int clicks = 0;
    void SetUp() override {
        f = activate();
        ASSERT_NE(nullptr, f);
        p = f->newPanel("Colours", nullptr);
        ASSERT_NE(nullptr, p);
        changeCalls = 0;
    }
    void TearDown() override {
        if (f) f->freePanel(p);
    }
    // May return null, so the tests assert on the result before they use it.
    Control *make(const char *cls, const char *caption = "Colour") {
        ControlDesc d = desc(VAL_INT3);
        Control *c = f->makeControl(p, cls, &d, caption);
        if (c) {
            setAttrOf(c, CT_ON_CHANGE, (intptr_t)countChange);
        }
        return c;
    }
    void open() { ptest::openModeless(f, p); }
    static std::vector<int32_t> rgb(Control *c) {
        ControlValue v{};
        v.kind = VAL_INT3;
        c->fetch(c, CT_VALUE, &v);
        return {qvIntElement(&v, 0), qvIntElement(&v, 1), qvIntElement(&v, 2)};
    }
    // The numbers are the control's own components, so an HSV control takes hue, saturation and
    // value here although the parameters are called r, g, b.
    static void store(Control *c, int32_t r, int32_t g, int32_t b) {
        ControlValue v{};
        v.kind = VAL_INT3;
        qvSetIntElement(&v, 0, r);
        qvSetIntElement(&v, 1, g);
        qvSetIntElement(&v, 2, b);
        c->store(c, CT_VALUE, &v);
    }
    // Replaces the whole text: End followed by Shift+Home selects what is there, and the typing
    // overwrites it. The key then leaves the field, which is when the value is taken. A caller
    // that passes 0 sends its own leaving key afterwards.
    void typeInto(WmGadget *edit, const char *text, WORD key) {
        click(handleOf(p), edit->x + ((clicks++ % 2) ? 4 : 14), edit->y + 8);
        pump(p);
        keyTap(VK_END);
        keyCombo(VK_SHIFT, VK_HOME);
        typeText(text);
        keyTap(key);
        pump(p);
    }
    // The swatch's rectangle by class.
    static void swatchRect(Control *c, int32_t *x, int32_t *y, int32_t *w, int32_t *h) {
        ControlBody *b = controlBody(c);
        int32_t fx = field(c, 0)->x, t = 0;
        wm_scroller_metrics(1, nullptr, &t);
        // The 32 pixel wide swatch ends 8 pixels left of the first scroll bar. The control is 3 *
        // t + 60 high, so with t = 17 the swatch is 111 - 17 - 22 = 72 high.
        if (std::string(b->kindName) == QV_RGB_CONTROL) {
            *x = fx - 40, *y = b->top + 10, *w = 32, *h = b->height - t - 22;
            return;
        }
        // The first letter begins half a swatch width left of the field, and the swatch ends 8
        // pixels before it. With a width of 32 and the field at 200, the letter begins at 184 and
        // the swatch spans 144 to 176.
        int32_t width = ds_layout_width(std::string(b->kindName) == QV_RGB_VEC_CONTROL ? "@4" : "@5") + 4;
        *x = fx - width / 2 - width - 8, *y = b->top + 10, *w = width, *h = 16;
    }
    // Samples the middle of the swatch, so the bevel around it cannot be read by mistake.
    COLORREF swatchPixel(Control *c) {
        int32_t x, y, w, h;
        swatchRect(c, &x, &y, &w, &h);
        return pixel(handleOf(p), x + w / 2, y + h / 2);
    }
};

COLORREF screenColour(int32_t r, int32_t g, int32_t b) { return RGB(r, g, b); }

// Expected sizes are built from the measured font and scroll bar, so they hold for whatever
// metrics the screen has. The panel is never opened, because the layout is already set when a
// control is made.
TEST_F(Colours, GeometryFollowsTheCaption) {
    int32_t a4 = ds_layout_width("@4"), a5 = ds_layout_width("@5"), t = 0, fh = ds_info()->fontHeight;
    wm_scroller_metrics(1, nullptr, &t);
    for (const char *caption : {"", "Colour"}) {
        SCOPED_TRACE(caption);
        int32_t capW = ds_text_width(caption);
        Control *rgbc = make(QV_RGB_CONTROL, caption);
        Control *vec = make(QV_RGB_VEC_CONTROL, caption);
        Control *mini = make(QV_MINI_RGB_CONTROL, caption);
        ASSERT_TRUE(rgbc && vec && mini);
        EXPECT_EQ(capW + 268 + a4, controlBody(rgbc)->width) << "the number fields and their bevels inside";
        EXPECT_EQ(3 * t + 60, controlBody(rgbc)->height);
        EXPECT_EQ(6, controlBody(rgbc)->fieldCount);
        // In the RGB control the even fields are the scroll bars and the odd ones the numbers, so
        // 4 is the blue bar and 5 its number. Rows are t + 10 apart.
        EXPECT_EQ(capW + 58, field(rgbc, 4)->x);
        EXPECT_EQ(controlBody(rgbc)->top + 2 * (t + 10) + 10, field(rgbc, 5)->y);
        EXPECT_EQ(field(rgbc, 1), controlBody(rgbc)->focusField);
        // With a4 = 28, s is 28 + 16 + 4 = 48, and the third field starts at capW + 26 + 48 + 2 *
        // 56 = capW + 186.
        int32_t s = a4 + (a4 + 4) / 2 + 4;
        EXPECT_EQ(capW + 48 + 4 * s + a4, controlBody(vec)->width);
        EXPECT_EQ(capW + 26 + s + 2 * (s + 8), field(vec, 2)->x);
        int32_t w0 = capW + 32 + (a5 + 4) / 2;
        EXPECT_EQ(w0 + 7 * a5 + 56, controlBody(mini)->width);
        EXPECT_EQ(fh + 20, controlBody(mini)->height);
        EXPECT_EQ(w0 + a5 + 6 + 2 * (2 * a5 + 16), field(mini, 2)->x);
        ASSERT_EQ(3, controlBody(mini)->knobCount);
        EXPECT_EQ(field(mini, 1)->x + a5 + 4 + 4, controlBody(mini)->knobs[1].knobX);
        ControlValue v{};
        rgbc->fetch(rgbc, CT_LABEL_SPAN, &v);
        // The label's span ends where the swatch begins: the bars start at capW + 58 and the
        // swatch 40 pixels before them.
        EXPECT_EQ(capW + 18, v.a.word);
        vec->fetch(vec, CT_LABEL_SPAN, &v);
        EXPECT_EQ(field(vec, 0)->x - a4 - 4 - 8, v.a.word);
    }
}

TEST_F(Colours, SlotsAreCountedAsControlsComeAndGo) {
    // Asking for the next slot does not take it: the first control made afterwards gets this same
    // number.
    int32_t first = nextColourSlot();
    Control *a = make(QV_RGB_VEC_CONTROL);
    Control *b = make(QV_MINI_HSV_CONTROL);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(first, colourSlot(controlBody(a)));
    EXPECT_EQ(first + 1, colourSlot(controlBody(b)));
    f->freePanel(p);
    // Keeps TearDown from freeing the panel a second time if an assertion below ends the test
    // early.
    p = nullptr;
    EXPECT_EQ(first, nextColourSlot()) << "each destroy gives one back";
    f = activate();
    ASSERT_NE(nullptr, f);
    p = f->newPanel("Colours", nullptr);
    Control *c = make(QV_RGB_CONTROL);
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(COLOUR_FIRST_SLOT, first) << "the first colour control of the module takes 125";
    EXPECT_EQ(first, colourSlot(controlBody(c)));
}

TEST_F(Colours, TypedComponentsAreClampedAndTabMovesOn) {
    Control *vec = make(QV_RGB_VEC_CONTROL, "Vec");
    Control *mini = make(QV_MINI_RGB_CONTROL, "Mini");
    ASSERT_TRUE(vec && mini);
    open();
    typeInto(field(vec, 0), "300", VK_TAB);
    EXPECT_EQ((std::vector<int32_t>{255, 0, 0}), rgb(vec));
    EXPECT_EQ("255", fieldText(vec, 0));
    EXPECT_EQ(field(vec, 1)->hwnd, GetFocus()) << "Tab to the next field";
    typeInto(field(vec, 2), "-4", VK_TAB);
    EXPECT_EQ(0, rgb(vec)[2]);
    EXPECT_EQ(field(mini, 0)->hwnd, GetFocus()) << "from the last field to the next control";
    // The number is read up to the first character that does not belong to it, so "77x" gives 77.
    // Enter moves on just as Tab does.
    typeInto(field(mini, 1), "77x", VK_RETURN);
    EXPECT_EQ((std::vector<int32_t>{0, 77, 0}), rgb(mini));
    EXPECT_EQ(field(mini, 2)->hwnd, GetFocus());
    typeInto(field(mini, 0), "12", 0);
    keyCombo(VK_SHIFT, VK_TAB);
    pump(p);
    EXPECT_EQ(12, rgb(mini)[0]);
    EXPECT_EQ(field(vec, 0)->hwnd, GetFocus()) << "Shift+Tab from the first field to the previous control";
    // One call for each of the four typed entries, including "-4", which left blue at the 0 it
    // already had. Fields that merely gained and lost the focus on the way add none.
    EXPECT_EQ(4, changeCalls);
}

TEST_F(Colours, ScrollBarsAndFieldsMoveTogether) {
    Control *c = make(QV_RGB_CONTROL);
    ASSERT_NE(nullptr, c);
    open();
    typeInto(field(c, 3), "200", VK_RETURN);
    EXPECT_EQ((std::vector<int32_t>{0, 200, 0}), rgb(c));
    EXPECT_EQ(200, wm_scroller_get_pos(field(c, 2)));
    EXPECT_EQ(field(c, 5)->hwnd, GetFocus()) << "Enter to the next row";
    WmGadget *blueBar = field(c, 4);
    // Half an arrow's width in from the bar's right end hits the middle of its right arrow. Each
    // click there adds 1, so three take blue from 0 to 3.
    int32_t arrow = GetSystemMetrics(SM_CXHSCROLL);
    for (int i = 0; i < 3; ++i) {
        click(handleOf(p), blueBar->x + blueBar->width - arrow / 2, blueBar->y + blueBar->height / 2);
        pump(p);
    }
    EXPECT_EQ(3, rgb(c)[2]);
    EXPECT_EQ("3", fieldText(c, 5));
    store(c, 10, 300, -5);
    EXPECT_EQ((std::vector<int32_t>{10, 255, 0}), rgb(c));
    EXPECT_EQ(10, wm_scroller_get_pos(field(c, 0)));
    EXPECT_EQ("255", fieldText(c, 3));
    // The typed 200 made one call and the three arrow clicks one each; the clamped store added
    // none.
    EXPECT_EQ(4, changeCalls) << "stores call nobody";
}

TEST_F(Colours, SwatchesShowTheExactColourOnTheTrueColourScreen) {
    if (eightBitScreen()) GTEST_SKIP() << "the palette screen shows no exact colours";
    Control *rgbc = make(QV_RGB_CONTROL);
    Control *vec = make(QV_RGB_VEC_CONTROL);
    Control *hsv = make(QV_MINI_HSV_CONTROL);
    ASSERT_TRUE(rgbc && vec && hsv);
    store(rgbc, 255, 128, 0);
    store(vec, 12, 34, 56);
    // Hue runs over 0 to 255 instead of degrees: 170 is two thirds of the circle, 240 degrees,
    // which is pure blue at full saturation and value.
    store(hsv, 170, 255, 255);
    open();
    EXPECT_EQ(screenColour(255, 128, 0), swatchPixel(rgbc));
    EXPECT_EQ(screenColour(12, 34, 56), swatchPixel(vec));
    EXPECT_EQ(screenColour(0, 0, 255), swatchPixel(hsv)) << "HSV converted";
    // Read before any message is handled: a late expose of the window would
    // repaint the swatch with the stored colour, which is no fault.
    store(rgbc, 10, 20, 30);
    EXPECT_EQ(screenColour(255, 128, 0), swatchPixel(rgbc)) << "a store does not repaint the swatch";
    // An explicit paint picks up the stored colour, so code that stores into an open panel has to
    // paint the control to make the swatch follow.
    rgbc->paint(rgbc, DM_NORMAL);
    EXPECT_EQ(screenColour(10, 20, 30), swatchPixel(rgbc));
}

TEST_F(Colours, SwatchesSetTheirPaletteEntryOnThePaletteScreen) {
    if (!eightBitScreen()) GTEST_SKIP() << "only a palette screen has palette entries";
    Control *vec = make(QV_RGB_VEC_CONTROL);
    ASSERT_NE(nullptr, vec);
    store(vec, 12, 34, 56);
    // A palette of animatable entries, as a host on a palette display defines.
    ds_palette_free();
    // 200 entries reach past the first colour slot, 125. Entry i starts as the grey (i, i, i), so
    // finding 12, 34, 56 there shows that the control wrote it.
    std::vector<uint32_t> grey(200);
    for (size_t i = 0; i < grey.size(); ++i)
        grey[i] = packedColour((int32_t)i, (int32_t)i, (int32_t)i);
    ds_palette_define(grey.data(), (int32_t)grey.size());
    // Opened only after the new palette is defined, so that the swatch is painted with that
    // palette in place.
    open();
    HPALETTE pal = ds_current()->palette;
    ASSERT_NE(nullptr, pal);
    PALETTEENTRY e{};
    ASSERT_EQ(1u, GetPaletteEntries(pal, (UINT)colourSlot(controlBody(vec)), 1, &e));
    EXPECT_EQ(12, e.peRed);
    EXPECT_EQ(34, e.peGreen);
    EXPECT_EQ(56, e.peBlue);
    // The palette belongs to the display and not to this panel, so the host's one is put back for
    // the tests that follow.
    defineHostPalette();
}

TEST_F(Colours, KnobDragsRepaintTheSwatchAtEveryStep) {
    Control *mini = make(QV_MINI_RGB_CONTROL);
    ASSERT_NE(nullptr, mini);
    store(mini, 100, 0, 0);
    open();
    KnobArea &k = controlBody(mini)->knobs[0];
    HWND h = handleOf(p);
    std::vector<COLORREF> seen;
    // The pointer must already be over the knob when the button goes down, and pumping between the
    // two lets the panel handle the move first.
    moveTo(h, k.knobX + 4, k.knobY + 4);
    pump(p);
    qvtest::mouse_button(1, true);
    pump(p);
    POINT at = qvtest::client_to_screen(h, k.knobX + 4, k.knobY + 4);
    for (int i = 0; i < 3; ++i) {
        // Each step aims at the same point, 40 pixels right of the press, and is expected to add
        // 20 again: 100, 120, 140, 160. The drag thus counts every step afresh from the press
        // point.
        qvtest::mouse_move_screen(at.x + 40, at.y);
        pump(p);
        seen.push_back(swatchPixel(mini));
        // The swatch follows during the drag, but the change callback waits for the button's
        // release and then comes once for the whole drag.
        EXPECT_EQ(0, changeCalls);
    }
    qvtest::mouse_button(1, false);
    pump(p);
    EXPECT_EQ((std::vector<int32_t>{160, 0, 0}), rgb(mini));
    EXPECT_EQ("160", fieldText(mini, 0));
    EXPECT_EQ(1, changeCalls);
    // A palette screen need not show these exact colours, so there only the value, the text and
    // the call count are checked.
    if (!eightBitScreen()) {
        EXPECT_EQ(screenColour(120, 0, 0), seen[0]);
        EXPECT_EQ(screenColour(140, 0, 0), seen[1]);
        EXPECT_EQ(screenColour(160, 0, 0), seen[2]);
    }
}

}  // namespace
