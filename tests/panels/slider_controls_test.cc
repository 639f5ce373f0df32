// Sliders and mini sliders under real input: scroll-bar drags, arrow and
// page clicks, typed values beyond the range, Tab and Shift+Tab, onChange
// at every tracking step; knob drags both ways, past a limit and back, on
// the knob's edges and with Alt held.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "panels/colour_convert.h"
#include "panels/draw_helpers.h"
#include "panels/field_widths.h"
#include "panels/knob.h"
#include "panels/slider_controls.h"
#include "tests/support/panel_test_support.h"
#include "tests/support/real_input.h"
#include "wmgr/display/display.h"
#include "wmgr/display/text.h"

using namespace ptest;

namespace {

// Global because onChange is a plain function pointer. Both lists grow together, so entry i of
// each belongs to the same call.
std::vector<int32_t> changes;  // the value each onChange read
std::vector<std::string> fieldTexts;

int32_t valueOf(Control *c) {
    ControlValue v{};
    v.kind = VAL_INT;
    c->fetch(c, CT_VALUE, &v);
    return v.a.integer;
}

// Reads the value and the text during the call, which shows whether both were updated before the
// client heard of the change. The last field is the edit field: field 1 of a slider, whose field 0
// is the bar, and field 0 of a mini slider.
void QV_CALL recordChange(Control *c, void *) {
    changes.push_back(valueOf(c));
    ControlBody *b = controlBody(c);
    fieldTexts.push_back(fieldText(c, b->fieldCount - 1));
}

// Gives each test a fresh panel and empty records. Controls are made first, then open() shows the
// panel; tests of real input need it open, while tests of layout and stores work without.
struct Sliders : ::testing::Test {
    const PanelFuncs *f = nullptr;
    Panel *p = nullptr;
    void SetUp() override {
        f = activate();
        ASSERT_NE(nullptr, f);
        p = f->newPanel("Sliders", nullptr);
        ASSERT_NE(nullptr, p);
        changes.clear();
        fieldTexts.clear();
    }
    void TearDown() override {
        // TearDown also runs after a failed SetUp, when f may still be null.
        if (f) f->freePanel(p);
    }
    // The descriptor carries the length first, then the minimum and maximum. The callback is
    // attached after creation, so the records hold nothing from the creation itself. Callers must
    // check for null.
    Control *make(const char *cls, intptr_t length, intptr_t minimum, intptr_t maximum,
                  const char *caption = "Level") {
        ControlDesc d = desc(VAL_INT, length);
        d.words[1] = minimum;
        d.words[2] = maximum;
        Control *c = f->makeControl(p, cls, &d, caption);
        if (c) {
            setAttrOf(c, CT_ON_CHANGE, (intptr_t)recordChange);
        }
        return c;
    }
    void open() { ptest::openModeless(f, p); }
    static void store(Control *c, int32_t n) {
        ControlValue v{};
        v.kind = VAL_INT;
        v.a.integer = n;
        c->store(c, CT_VALUE, &v);
    }
    // dx and dy count from the gadget's top left corner. Pumping before the return lets the click
    // take effect before the caller looks at the result.
    void clickIn(WmGadget *g, int dx, int dy) {
        click(handleOf(p), g->x + dx, g->y + dy);
        pump(p);
    }
    // Clicks alternate between two points, so that two in a row are never
    // taken for a double click.
    int clicks = 0;
    void clickEdit(WmGadget *edit) { clickIn(edit, (clicks++ % 2) ? 4 : 16, 8); }
    // End and then Shift+Home select the whole text wherever the click left the caret, so the
    // typed text replaces the old one. The final key leaves the field, which commits the value.
    void typeInto(WmGadget *edit, const char *text, WORD key = VK_RETURN) {
        clickEdit(edit);
        keyTap(VK_END);
        keyCombo(VK_SHIFT, VK_HOME);
        typeText(text);
        keyTap(key);
        pump(p);
    }
    // GetFocus knows just the calling thread's focus, so the panel's windows must belong to the
    // test's thread.
    HWND focused() { return GetFocus(); }
};

// The panel stays closed here: sizes and positions must be right as soon as a control is made. The
// empty caption shows the fixed margins alone. With it, the slider's bar runs from 18 to 138 and
// its edit field starts at 146.
TEST_F(Sliders, SizesAndFieldsFollowTheCaptionAndLength) {
    int32_t thickness = 0, kw = 0, kh = 0;
    wm_scroller_metrics(1, nullptr, &thickness);
    miniButtonSize(&kw, &kh);
    int32_t n5 = ds_layout_width(FIELD_WIDTH_INTEGER), fh = ds_info()->fontHeight;
    for (const char *caption : {"", "Level"}) {
        SCOPED_TRACE(caption);
        int32_t capW = ds_text_width(caption);
        Control *s = make(QV_SLIDER_CONTROL, 120, 0, 100, caption);
        Control *m = make(QV_MINI_SLIDER_CONTROL, 0, 0, 100, caption);
        ASSERT_TRUE(s && m);
        ControlBody *sb = controlBody(s), *mb = controlBody(m);
        EXPECT_EQ(capW + 16 + 120 + 10 + n5 + 4 + 6, sb->width) << "the field and its bevel inside";
        EXPECT_EQ(thickness + 20, sb->height);
        EXPECT_EQ(capW + 18, field(s, 0)->x);
        EXPECT_EQ(120, field(s, 0)->width);
        EXPECT_EQ(capW + 16 + 120 + 10, field(s, 1)->x);
        EXPECT_EQ(sb->top + 10, field(s, 1)->y);
        EXPECT_EQ(field(s, 1), sb->focusField);
        EXPECT_EQ(capW + 16 + n5 + 4 + 4 + kw + 2, mb->width) << "the knob inside";
        EXPECT_EQ(fh + 22, mb->height);
        EXPECT_EQ(capW + 16, field(m, 0)->x);
        ASSERT_EQ(1, mb->knobCount);
        // The field is 4 wider than its layout width, and the knob follows after a gap of 4.
        EXPECT_EQ(capW + 16 + n5 + 4 + 4, mb->knobs[0].knobX);
        EXPECT_EQ(kw, mb->knobs[0].knobW);
        EXPECT_EQ(kh, mb->knobs[0].knobH);
    }
}

TEST_F(Sliders, StoresClampWithoutCallingTheClient) {
    // Where the minimum exceeds the maximum, the minimum wins: 12 stored into [20, 5] gives 20.
    const struct {
        int32_t minimum, maximum, stored, expected;
    } cases[] = {
        {0, 100, 50, 50}, {0, 100, 500, 100}, {0, 100, -3, 0}, {10, 10, 0, 10},
        {10, 10, 99, 10}, {20, 5, 0, 20},     {20, 5, 12, 20}, {-50, 50, -20, -20},
    };
    for (const auto &k : cases) {
        for (const char *cls : {QV_SLIDER_CONTROL, QV_MINI_SLIDER_CONTROL}) {
            SCOPED_TRACE(std::string(cls) + " [" + std::to_string(k.minimum) + "," +
                         std::to_string(k.maximum) + "] <- " + std::to_string(k.stored));
            Control *c = make(cls, 100, k.minimum, k.maximum);
            ASSERT_NE(nullptr, c);
            EXPECT_EQ(0, valueOf(c)) << "0 after creation, whatever the range";
            store(c, k.stored);
            // A new control holds 0 even outside its range, and storing 0 again is no change, so
            // it is not clamped: 0 into [10, 10] stays 0, while 99 becomes 10.
            int32_t expected = k.stored == 0 ? 0 : k.expected;  // storing the current value does nothing
            EXPECT_EQ(expected, valueOf(c));
            EXPECT_EQ(std::to_string(expected), fieldText(c, controlBody(c)->fieldCount - 1));
            if (cls == std::string(QV_SLIDER_CONTROL) && k.maximum >= k.minimum) {
                // The bar counts from the minimum: -20 in [-50, 50] is position 30. The clamp
                // covers a value still below the minimum, as 0 in [10, 10], which gives position
                // 0.
                EXPECT_EQ(clampInteger(expected - k.minimum, 0, k.maximum - k.minimum),
                          wm_scroller_get_pos(field(c, 0)));
            }
        }
    }
    EXPECT_TRUE(changes.empty());
}

TEST_F(Sliders, TypedValuesAreClampedAndMoveTheBarAndTheFocus) {
    // The order of creation is the focus order; the outer two controls give the slider a neighbour
    // on either side.
    Control *before = make(QV_MINI_SLIDER_CONTROL, 0, 0, 10, "Before");
    Control *s = make(QV_SLIDER_CONTROL, 150, 0, 100);
    Control *after = make(QV_MINI_SLIDER_CONTROL, 0, 0, 10, "After");
    ASSERT_TRUE(before && s && after);
    open();
    typeInto(field(s, 1), "500");
    EXPECT_EQ(100, valueOf(s));
    EXPECT_EQ("100", fieldText(s, 1));
    EXPECT_EQ(100, wm_scroller_get_pos(field(s, 0))) << "the bar at its right end";
    EXPECT_EQ(std::vector<int32_t>{100}, changes) << "onChange once";
    EXPECT_EQ(field(after, 0)->hwnd, focused()) << "Enter moves to the next focus field";
    typeInto(field(s, 1), "-7", VK_TAB);
    EXPECT_EQ(0, valueOf(s));
    EXPECT_EQ(field(after, 0)->hwnd, focused()) << "Tab likewise";
    // Leaves without typing, so this step tests the focus alone.
    clickEdit(field(s, 1));
    keyCombo(VK_SHIFT, VK_TAB);
    pump(p);
    EXPECT_EQ(field(before, 0)->hwnd, focused()) << "Shift+Tab to the previous control, not the bar";
    // The letters do not reach the value.
    typeInto(field(s, 1), "42abc");
    EXPECT_EQ(42, valueOf(s));
    EXPECT_EQ(42, wm_scroller_get_pos(field(s, 0)));
}

TEST_F(Sliders, ArrowAndPageClicksStepByOne) {
    // The minimum lies above the new control's 0, so the first step shows that the value is
    // counted from the bar's position and not from the old value.
    Control *s = make(QV_SLIDER_CONTROL, 200, 5, 25);
    ASSERT_NE(nullptr, s);
    open();
    WmGadget *bar = field(s, 0);
    int32_t arrow = GetSystemMetrics(SM_CXHSCROLL);
    clickIn(bar, bar->width - arrow / 2, bar->height / 2);  // right arrow
    EXPECT_EQ(6, valueOf(s)) << "position 0 + 1 at minimum 5";
    // Ten pixels short of the right arrow is the trough, as the thumb is still near the left end.
    clickIn(bar, bar->width - arrow - 10, bar->height / 2);  // page right
    EXPECT_EQ(7, valueOf(s)) << "page steps are 1 too";
    clickIn(bar, arrow / 2, bar->height / 2);  // left arrow
    EXPECT_EQ(6, valueOf(s));
    EXPECT_EQ((std::vector<int32_t>{6, 7, 6}), changes);
    EXPECT_EQ((std::vector<std::string>{"6", "7", "6"}), fieldTexts) << "the field already shows it";
}

// The scroll bar tracks a pressed thumb in a loop of its own, so the drag
// runs on a thread of its own while this one dispatches.
TEST_F(Sliders, ThumbDragsCallTheClientAtEveryStep) {
    Control *s = make(QV_SLIDER_CONTROL, 220, 0, 20);
    ASSERT_NE(nullptr, s);
    open();
    WmGadget *bar = field(s, 0);
    HWND h = handleOf(p);
    int32_t arrow = GetSystemMetrics(SM_CXHSCROLL);
    // Three pixels past the left arrow, on the thumb at position 0.
    int x0 = bar->x + arrow + 3, y = bar->y + bar->height / 2;
    // Written by the user thread and read by this one. The two record lists need no such care,
    // because the window's callbacks run on this thread.
    std::atomic<bool> done{false};
    std::thread user([&] {
        moveTo(h, x0, y);
        Sleep(60);
        qvtest::mouse_button(1, true);
        // Six moves of 25 pixels, 150 in all, stay within the 220 pixel bar. The pauses let this
        // thread dispatch between them.
        for (int step = 1; step <= 6; ++step) {
            Sleep(60);
            moveTo(h, x0 + step * 25, y);
        }
        Sleep(60);
        qvtest::mouse_button(1, false);
        Sleep(60);
        done = true;
    });
    while (!done)
        pump(p);
    // Joined before the first assertion that can leave the test: destroying a thread that is still
    // joinable ends the program.
    user.join();
    pump(p);
    // Fewer than the six moves are asked for, since Windows may merge mouse moves that wait in the
    // queue.
    ASSERT_GE(changes.size(), 4u) << "one call per tracking step";
    for (size_t i = 0; i < changes.size(); ++i)
        EXPECT_EQ(std::to_string(changes[i]), fieldTexts[i]) << "value and field updated before the call";
    // The pointer went right throughout, so the values must not fall.
    for (size_t i = 1; i < changes.size(); ++i)
        EXPECT_GE(changes[i], changes[i - 1]);
    EXPECT_GT(valueOf(s), 5);
    EXPECT_EQ(valueOf(s), wm_scroller_get_pos(bar));
}

// A knob drag with real input: press at (x, y) in the knob, move by each
// of `steps` in turn (the pointer is pinned at the press point, so each is
// relative and they add up), release.
struct KnobDrag {
    int x, y;
    std::vector<int> steps;
    WORD hold = 0;  // a key held through the drag
};

TEST_F(Sliders, KnobDragsCountTwoPixelsAUnitFromThePressPoint) {
    Control *m = make(QV_MINI_SLIDER_CONTROL, 0, 0, 20);
    ASSERT_NE(nullptr, m);
    open();
    // A reference into the control's body, taken once the panel is open, because painting places
    // the knob.
    KnobArea &k = controlBody(m)->knobs[0];
    int cx = k.knobX + k.knobW / 2, cy = k.knobY + k.knobH / 2;
    // The sum of the steps is halved towards zero, added to the start and then clamped. Left 7 is
    // -3 units, so 10 becomes 7. For 60, -30, -20 the sum is 10, hence 5 units and 15; clamping
    // after each step would have ended at 0 instead. The two edge cases press at knobX + knobW and
    // knobY + knobH, which still belong to the knob.
    const struct {
        const char *name;
        KnobDrag drag;
        int32_t start, expected;
    } cases[] = {
        {"right 8", {cx, cy, {8}}, 10, 14},
        {"left 7", {cx, cy, {-7}}, 10, 7},
        {"one pixel", {cx, cy, {1}}, 10, 10},
        {"past the maximum and back", {cx, cy, {60, -30, -20}}, 10, 15},
        {"past the minimum and back", {cx, cy, {-60, 50}}, 10, 5},
        {"on the right edge", {k.knobX + k.knobW, cy, {6}}, 10, 13},
        {"on the bottom edge", {cx, k.knobY + k.knobH, {-4}}, 10, 8},
        {"with Alt held", {cx, cy, {10}, VK_MENU}, 10, 15},
    };
    HWND h = handleOf(p);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        store(m, c.start);
        // Drops the previous case's call, so that the checks below see this drag alone.
        changes.clear();
        fieldTexts.clear();
        moveTo(h, c.drag.x, c.drag.y);
        pump(p);
        if (c.drag.hold) qvtest::key_down(c.drag.hold);
        qvtest::mouse_button(1, true);
        pump(p);
        POINT at = qvtest::client_to_screen(h, c.drag.x, c.drag.y);
        for (int dx : c.drag.steps) {
            // Measured from the press point and not from the last position, because the pointer is
            // put back there after each motion.
            qvtest::mouse_move_screen(at.x + dx, at.y);
            pump(p);
            EXPECT_TRUE(changes.empty()) << "no onChange during the motion";
        }
        qvtest::mouse_button(1, false);
        // Released after the button, so that the key is down for the entire drag.
        if (c.drag.hold) qvtest::key_up(c.drag.hold);
        pump(p);
        EXPECT_EQ(c.expected, valueOf(m));
        EXPECT_EQ(std::to_string(c.expected), fieldText(m, 0));
        // The call comes even when the value ends where it began, as in the one pixel case.
        EXPECT_EQ(std::vector<int32_t>{c.expected}, changes) << "one onChange at the release";
    }
}

TEST_F(Sliders, KnobsFollowAMovedControlAndGoWithIt) {
    Control *m = make(QV_MINI_SLIDER_CONTROL, 0, -5, 5);
    ASSERT_NE(nullptr, m);
    ControlValue v{};
    v.a.word = 60;
    m->store(m, CT_LEFT, &v);
    // Moving the control must not add a second binding for its one knob.
    EXPECT_EQ(1, p->dragBindings);
    open();
    KnobArea &k = controlBody(m)->knobs[0];
    EXPECT_EQ(field(m, 0)->x + field(m, 0)->width + 4, k.knobX) << "placed again by the paint";
    HWND h = handleOf(p);
    moveTo(h, k.knobX + 3, k.knobY + 3);
    qvtest::mouse_button(1, true);
    pump(p);
    POINT at = qvtest::client_to_screen(h, k.knobX + 3, k.knobY + 3);
    // 40 pixels left are 20 units, far below the minimum of -5 from a start of 0.
    qvtest::mouse_move_screen(at.x - 40, at.y + 30);
    pump(p);
    qvtest::mouse_button(1, false);
    pump(p);
    EXPECT_EQ(-5, valueOf(m)) << "vertical motion is ignored, the minimum holds";
}

// A ghosted or erased control is disabled: a drag of its knob changes no
// value, calls no client and leaves the control as it was drawn.
TEST_F(Sliders, KnobsOfGhostedAndErasedControlsIgnoreDrags) {
    // Erasing sets both state flags, ghosting just the one.
    const struct {
        const char *cls;
        int32_t mode, state;
    } cases[] = {
        {QV_MINI_SLIDER_CONTROL, DM_GHOST, CS_GHOSTED},
        {QV_MINI_SLIDER_CONTROL, DM_ERASE, CS_GHOSTED | CS_ERASED},
        {QV_MINI_RGB_CONTROL, DM_GHOST, CS_GHOSTED},
        {QV_MINI_HSV_CONTROL, DM_ERASE, CS_GHOSTED | CS_ERASED},
    };
    std::vector<Control *> made;
    for (const auto &c : cases)
        made.push_back(make(c.cls, 0, 0, 100));
    for (Control *m : made)
        ASSERT_NE(nullptr, m);
    open();
    HWND h = handleOf(p);
    for (size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE(std::string(cases[i].cls) + (cases[i].mode == DM_GHOST ? " ghosted" : " erased"));
        Control *m = made[i];
        ControlValue v{};
        // A triple lets one store serve the mini slider and the colour controls alike; the checks
        // look at its first element.
        v.kind = VAL_INT3;
        qvSetIntElement(&v, 0, 50);
        m->store(m, CT_VALUE, &v);
        // Painting in this mode is what disables the control, so it follows the store of the
        // starting value.
        m->paint(m, cases[i].mode);
        pump(p);
        changes.clear();
        KnobArea &k = controlBody(m)->knobs[0];
        moveTo(h, k.knobX + 4, k.knobY + 4);
        pump(p);
        qvtest::mouse_button(1, true);
        pump(p);
        POINT at = qvtest::client_to_screen(h, k.knobX + 4, k.knobY + 4);
        // On an enabled mini slider 40 pixels would add 20 units and give 70, well inside the
        // range, so a drag that got through would show.
        qvtest::mouse_move_screen(at.x + 40, at.y);
        pump(p);
        qvtest::mouse_button(1, false);
        pump(p);
        EXPECT_EQ(50, valueOf(m)) << "the value is unchanged";
        EXPECT_EQ("50", fieldText(m, 0));
        EXPECT_TRUE(changes.empty()) << "no onChange";
        // Masked to the two flags under test, as the state may hold others.
        EXPECT_EQ(cases[i].state, controlBody(m)->state & (CS_GHOSTED | CS_ERASED))
            << "still drawn as before";
    }
}

}  // namespace
