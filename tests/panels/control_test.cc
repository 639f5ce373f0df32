// The control framework and the numeric, edit and info classes: placement
// and growth, position and caption tags, draw modes, focus order with real
// Tab and Shift+Tab, and the display and parsing rules with real typing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "panels/field_widths.h"
#include "panels/value_text.h"
#include "tests/support/panel_test_support.h"
#include "wmgr/display/display.h"
#include "wmgr/display/text.h"

using namespace ptest;

namespace {

const char *const kTenClasses[] = {
    QV_NUM_CONTROL,  QV_EDIT_CONTROL,     QV_FLOAT_CONTROL,      QV_VEC_CONTROL,      QV_FVEC_CONTROL,
    QV_INFO_CONTROL, QV_NUM_INFO_CONTROL, QV_FLOAT_INFO_CONTROL, QV_VEC_INFO_CONTROL, QV_FVEC_INFO_CONTROL};

// Each test gets a freshly activated service table and an empty, still closed panel. Controls are
// made first; tests that need a window then call openModeless, and the panel is freed at the end.
struct Controls : ::testing::Test {
    const PanelFuncs *f = nullptr;
    Panel *p = nullptr;
    void SetUp() override {
        f = activate();
        ASSERT_NE(nullptr, f);
        p = f->newPanel("Controls", nullptr);
        ASSERT_NE(nullptr, p);
    }
    // Google Test calls this even when an assertion in SetUp failed, so f can still be null here,
    // and p can be null when newPanel failed.
    void TearDown() override {
        if (f) f->freePanel(p);
    }
    // Returns null when the class name or kind is refused, so callers check the result before
    // using it. The meaning of word0 depends on the class; for the text classes it sets the field
    // width, as 20 does for "@20".
    Control *make(const char *cls, int32_t kind, const char *caption = "", intptr_t word0 = 0) {
        ControlDesc d = desc(kind, word0);
        return f->makeControl(p, cls, &d, caption);
    }
    // Fits only tags whose value lies in the first word. Captions and control values also use the
    // second part of the record, so tests fetch those with a full ControlValue.
    intptr_t attr(Control *c, int32_t tag) {
        ControlValue v{};
        c->fetch(c, tag, &v);
        return v.a.word;
    }
    void setAttr(Control *c, int32_t tag, intptr_t w) {
        ControlValue v{};
        v.a.word = w;
        c->store(c, tag, &v);
    }
    void openModeless() { ptest::openModeless(f, p); }
    int32_t fieldX(Control *c, int i) {
        int32_t x;
        wm_gadget_get_rect(field(c, i), &x, nullptr, nullptr, nullptr);
        return x;
    }
};

TEST_F(Controls, UnknownNamesAndBadKindsMakeNothing) {
    // Class names match exactly: neither a different case nor a trailing space is forgiven.
    EXPECT_EQ(nullptr, make("numcontrol", VAL_INT));
    EXPECT_EQ(nullptr, make("NumControl ", VAL_INT));
    EXPECT_EQ(nullptr, make(nullptr, VAL_INT));
    for (const char *cls : kTenClasses)
        EXPECT_EQ(nullptr, make(cls, VAL_CHOICE)) << cls << " with kind 9";
    EXPECT_EQ(nullptr, f->followingControl(p, nullptr)) << "the panel is unchanged";
    // 80 is the height of a panel without controls, so the refused ones have not left any space
    // reserved.
    EXPECT_EQ(80, p->height);
}

TEST_F(Controls, ControlsStackUnderTheCaptionAndGrowThePanel) {
    Control *a = make(QV_NUM_CONTROL, VAL_INT, "First");
    Control *b = make(QV_NUM_CONTROL, VAL_INT, "Second");
    Control *c = make(QV_NUM_CONTROL, VAL_INT, "Third");
    ASSERT_TRUE(a && b && c);
    int32_t t = p->titleHeight, fh = ds_info()->fontHeight;
    EXPECT_EQ(t + 8, attr(a, CT_TOP));
    EXPECT_EQ(0, attr(a, CT_LEFT));
    EXPECT_EQ(fh + 20, attr(a, CT_HEIGHT));
    EXPECT_EQ(attr(a, CT_TOP) + attr(a, CT_HEIGHT), attr(b, CT_TOP));
    EXPECT_EQ(attr(b, CT_TOP) + attr(b, CT_HEIGHT), attr(c, CT_TOP));
    // With a title height of 20 and a font height of 16, each control is 36 high: the tops are 28,
    // 64 and 100, the last one ends at 136, and the panel is 136 + 8 + 20 = 164 high.
    EXPECT_EQ(attr(c, CT_TOP) + attr(c, CT_HEIGHT) + 8 + t, p->height);
    EXPECT_EQ(a, f->followingControl(p, nullptr));
    EXPECT_EQ(b, f->followingControl(p, a));
    EXPECT_EQ(nullptr, f->followingControl(p, c));
    // Geometry: caption + 16, then one integer field + 4 at 10 to the right.
    int32_t s = ds_layout_width(FIELD_WIDTH_INTEGER) + 4;
    EXPECT_EQ(ds_text_width("First") + 16 + 10, attr(a, CT_FIELD_LEFT));
    EXPECT_EQ(attr(a, CT_TOP) + 10, attr(a, CT_FIELD_TOP));
    EXPECT_EQ(s, attr(a, CT_FIELD_WIDTH));
    EXPECT_EQ(16, attr(a, CT_FIELD_HEIGHT));
    EXPECT_EQ(ds_text_width("First") + 16 + s + 16, attr(a, CT_WIDTH));
    // A wide control widens the panel to its width + 16.
    Control *wide = make(QV_FVEC_INFO_CONTROL, VAL_LENGTH3, "A rather long caption");
    ASSERT_NE(nullptr, wide);
    EXPECT_EQ(attr(wide, CT_WIDTH) + 16, p->width);
    EXPECT_EQ(3, controlBody(wide)->fieldCount);
    // If "@10" is 80 pixels wide, a cell takes 80 + 4 + 16 = 100, so the width is the caption + 16
    // + 300, and the extra cell width adds another 84.
    EXPECT_EQ(attr(wide, CT_WIDTH), ds_text_width("A rather long caption") + 16 +
                                        3 * (ds_layout_width("@10") + 4 + 16) + ds_layout_width("@10") + 4)
        << "info controls add the cell width once more";
}

TEST_F(Controls, PositionAndCaptionTagsMoveTheFields) {
    Control *c = make(QV_VEC_CONTROL, VAL_INT3, "Vec");
    ASSERT_NE(nullptr, c);
    int32_t x0 = fieldX(c, 0), x2 = fieldX(c, 2);
    intptr_t span = attr(c, CT_LABEL_SPAN);
    setAttr(c, CT_LEFT, 30);
    EXPECT_EQ(30, attr(c, CT_LEFT));
    EXPECT_EQ(x0 + 30, fieldX(c, 0));
    EXPECT_EQ(x2 + 30, fieldX(c, 2));
    // The label span is measured from the control's own left edge, so moving the control leaves it
    // alone while the fields move along.
    EXPECT_EQ(span, attr(c, CT_LABEL_SPAN));
    int32_t top = (int32_t)attr(c, CT_FIELD_TOP);
    setAttr(c, CT_TOP, attr(c, CT_TOP) + 5);
    EXPECT_EQ(top + 5, attr(c, CT_FIELD_TOP));
    // A caption 12 pixels wider widens the control and shifts its fields by 12.
    std::string wider = "Vec";
    // The loop stops at the first width that is at least 12 larger, which may overshoot: if each i
    // adds 5 pixels, the result is 15. The checks below therefore use the measured change and not
    // 12.
    while (ds_text_width(wider.c_str()) < ds_text_width("Vec") + 12)
        wider += "i";
    int32_t change = ds_text_width(wider.c_str()) - ds_text_width("Vec");
    intptr_t width = attr(c, CT_WIDTH);
    x0 = fieldX(c, 0);
    ControlValue v{};
    v.a.text = &wider[0];
    c->store(c, CT_CAPTION, &v);
    EXPECT_EQ(width + change, attr(c, CT_WIDTH));
    EXPECT_EQ(x0 + change, fieldX(c, 0));
    ControlValue got{};
    // Preset to a value other than zero so that the check below can tell that fetching a caption
    // also clears the second word.
    got.b.i.second = 99;
    c->fetch(c, CT_CAPTION, &got);
    // This compares pointers, not characters: the control keeps the client's own string and makes
    // no copy. A client must keep a caption's text alive while the control may still draw or
    // return it.
    EXPECT_EQ(wider.c_str(), got.a.text);
    EXPECT_EQ(0, got.b.i.second);
    // The panel never shrinks, and read-only tags change nothing.
    setAttr(c, CT_WIDTH, 1);
    EXPECT_EQ(width + change, attr(c, CT_WIDTH));
    EXPECT_EQ((intptr_t)p, attr(c, CT_PANEL));
    EXPECT_EQ((intptr_t)f, attr(c, CT_PANEL_FUNCS));
    // Tags outside the table leave the record untouched.
    ControlValue untouched;
    // A pattern without zero bytes also reveals a fetch that merely clears the record.
    std::memset(&untouched, 0xAB, sizeof untouched);
    ControlValue copy = untouched;
    c->fetch(c, 19, &untouched);
    EXPECT_EQ(0, std::memcmp(&copy, &untouched, sizeof copy));
    // Client words are kept.
    setAttr(c, CT_SPARE, 42);
    setAttr(c, CT_CLIENT_DATA, 43);
    setAttr(c, CT_STATE, CS_GHOSTED);
    EXPECT_EQ(42, attr(c, CT_SPARE));
    EXPECT_EQ(43, attr(c, CT_CLIENT_DATA));
    EXPECT_EQ(CS_GHOSTED, attr(c, CT_STATE));
}

TEST_F(Controls, DrawModesEraseGhostRefreshAndRestore) {
    Control *c = make(QV_NUM_CONTROL, VAL_INT, "Erase me");
    ASSERT_NE(nullptr, c);
    c->paint(c, DM_ERASE);
    EXPECT_EQ(0, attr(c, CT_STATE)) << "a closed panel draws nothing";
    openModeless();
    HWND h = handleOf(p);
    ControlBody *b = controlBody(c);
    // The caption is centred vertically in the control, so cy is the top row of its text.
    int32_t fh = ds_info()->fontHeight, cy = b->top + (b->height - fh) / 2;
    // Takes the pixel at x = 2, left of the caption's start at 8, as the background and looks for
    // any pixel in the caption's box that differs from it.
    auto captionInk = [&] {
        COLORREF bg = pixel(h, 2, cy + fh / 2);
        for (int y = cy; y < cy + fh; ++y)
            for (int x = 8; x < 8 + ds_text_width("Erase me"); ++x)
                if (pixel(h, x, y) != bg) return true;
        return false;
    };
    // Must hold before erasing; otherwise the checks for no ink below would pass without proving
    // anything.
    ASSERT_TRUE(captionInk());
    c->paint(c, DM_ERASE);
    // Erasing also ghosts: the field is made inactive, so an invisible control cannot take input.
    // DM_NORMAL clears both flags again, whereas DM_GHOST sets only the first.
    EXPECT_EQ(CS_GHOSTED | CS_ERASED, attr(c, CT_STATE));
    EXPECT_EQ(0, wm_gadget_active(field(c, 0)));
    EXPECT_FALSE(captionInk()) << "erased";
    c->paint(c, DM_REFRESH);
    EXPECT_FALSE(captionInk()) << "refresh of an erased control draws nothing";
    c->paint(c, DM_NORMAL);
    EXPECT_EQ(0, attr(c, CT_STATE));
    EXPECT_EQ(1, wm_gadget_active(field(c, 0)));
    EXPECT_TRUE(captionInk()) << "back";
    c->paint(c, DM_GHOST);
    EXPECT_EQ(CS_GHOSTED, attr(c, CT_STATE));
    EXPECT_EQ(0, wm_gadget_active(field(c, 0)));
    // A full system repaint draws every control normally again.
    InvalidateRect(h, nullptr, TRUE);
    // Sends the paint message at once instead of leaving it until the queue is empty. The control
    // was ghosted just before, so a client that wants it to stay ghosted has to ghost it again
    // after such a repaint.
    UpdateWindow(h);
    pump(p);
    EXPECT_EQ(0, attr(c, CT_STATE));
    EXPECT_EQ(1, wm_gadget_active(field(c, 0)));
}

TEST_F(Controls, TabAndShiftTabFollowTheFocusOrder) {
    Control *num = make(QV_NUM_CONTROL, VAL_INT, "Num");
    Control *vec = make(QV_VEC_CONTROL, VAL_INT3, "Vec");
    Control *info = make(QV_NUM_INFO_CONTROL, VAL_INT, "Info");
    Control *real = make(QV_FLOAT_CONTROL, VAL_REAL, "Real");
    ASSERT_TRUE(num && vec && info && real);
    openModeless();
    HWND panel = handleOf(p);
    // Puts the focus on start directly, so each check stands alone whatever the one before left
    // behind. The first pump lets the focus change settle before the key, and the second lets the
    // key be handled before the focus is read.
    auto focusAfter = [&](WmGadget *start, bool back) {
        wm_edit_focus(start);
        pump(p);
        if (back)
            keyCombo(VK_SHIFT, VK_TAB);
        else
            keyTap(VK_TAB);
        pump(p);
        return GetFocus();
    };
    EXPECT_EQ(field(vec, 0)->hwnd, focusAfter(field(num, 0), false));
    EXPECT_EQ(field(vec, 2)->hwnd, focusAfter(field(vec, 1), false));
    EXPECT_EQ(field(real, 0)->hwnd, focusAfter(field(vec, 2), false)) << "past the display cell";
    EXPECT_EQ(field(vec, 1)->hwnd, focusAfter(field(vec, 2), true));
    EXPECT_EQ(field(num, 0)->hwnd, focusAfter(field(vec, 0), true));
    EXPECT_EQ(field(vec, 0)->hwnd, focusAfter(field(real, 0), true)) << "back past the display cell";
    // The order does not wrap round: past either end the focus goes to the panel window itself.
    // The later check from num shows that tabbing still works afterwards.
    EXPECT_EQ(panel, focusAfter(field(num, 0), true)) << "no earlier control";
    EXPECT_EQ(panel, focusAfter(field(real, 0), false)) << "no later control";
    EXPECT_EQ(field(vec, 0)->hwnd, focusAfter(field(num, 0), false)) << "Tab again";
    // A ghosted control's field is passed by as well.
    vec->paint(vec, DM_GHOST);
    EXPECT_EQ(field(real, 0)->hwnd, focusAfter(field(num, 0), false)) << "past the ghosted control";
    vec->paint(vec, DM_NORMAL);
    EXPECT_EQ(nullptr, controlBody(info)->focusField) << "a display cell takes no focus";
}

// File scope, because the callback is stored as a plain function pointer in an attribute word and
// cannot capture anything. Both controls in the test below share this count.
int changes = 0;
void QV_CALL countChange(Control *, void *) { ++changes; }

TEST_F(Controls, TypedNumbersAreReadAndShownInTheStoredKind) {
    Control *length = make(QV_FLOAT_CONTROL, VAL_LENGTH, "Length");
    Control *percent = make(QV_FLOAT_CONTROL, VAL_PERCENT, "Percent");
    Control *num = make(QV_NUM_CONTROL, VAL_INT, "Num");
    ASSERT_TRUE(length && percent && num);
    EXPECT_EQ("0.0000", fieldText(length, 0)) << "stored kind is real";
    EXPECT_EQ("100.0000", fieldText(percent, 0));
    EXPECT_EQ(100.0, storedValue(percent).b.real[0]);
    ControlValue v{};
    v.kind = VAL_LENGTH;
    v.b.real[0] = 2.5;
    // The field is formatted by the kind of the record stored, here a length with its unit, while
    // the control's held value keeps its own kind and number until an entry is accepted.
    length->store(length, CT_VALUE, &v);
    EXPECT_EQ("2.5000 m", fieldText(length, 0));
    EXPECT_EQ(0.0, storedValue(length).b.real[0]) << "store changes only the field";
    setAttr(length, CT_ON_CHANGE, (intptr_t)countChange);
    setAttr(num, CT_ON_CHANGE, (intptr_t)countChange);
    openModeless();
    // Reset after opening, so that only accepted entries are counted.
    changes = 0;
    // Enter is what accepts the entry: it parses the field, updates the held value, rewrites the
    // field and calls the change callback. The typed text replaces the old contents.
    auto typeInto = [&](Control *c, const char *text) {
        wm_edit_focus(field(c, 0));
        pump(p);
        // With no characters to type, nothing would replace the old text, so Delete empties the
        // field first.
        if (!*text) keyTap(VK_DELETE);
        typeText(text);
        keyTap(VK_RETURN);
        pump(p);
    };
    typeInto(length, "3");
    EXPECT_EQ("3.0000", fieldText(length, 0)) << "no unit: the stored kind is real";
    EXPECT_EQ(VAL_REAL, storedValue(length).kind);
    EXPECT_EQ(3.0, storedValue(length).b.real[0]);
    EXPECT_EQ(1, changes);
    // Parsing stops at the first character that does not belong to the number, and the field is
    // rewritten from the result, so "abc" disappears. An empty field counts as 0.
    typeInto(num, "12abc");
    EXPECT_EQ(12, storedValue(num).a.integer);
    EXPECT_EQ("12", fieldText(num, 0));
    typeInto(num, "");
    EXPECT_EQ(0, storedValue(num).a.integer);
    EXPECT_EQ("0", fieldText(num, 0));
    // One call from length and two from num; the empty entry counts as a change too.
    EXPECT_EQ(3, changes);
    EXPECT_TRUE(wm_window_is_open(p->window)) << "Enter in a field does not close the panel";
    // The kind of the client's record decides how the field is read.
    wm_edit_set_text(field(num, 0), "2.75");
    ControlValue r{};
    r.kind = VAL_REAL;
    num->fetch(num, CT_VALUE, &r);
    EXPECT_EQ(2.75, r.b.real[0]);
    r.kind = VAL_INT;
    // The same text "2.75" now gives 2: reading as an integer drops the fraction and does not
    // round to 3.
    num->fetch(num, CT_VALUE, &r);
    EXPECT_EQ(2, r.a.integer);
    // A number too long for the field's buffer goes in exponent form.
    v.kind = VAL_REAL;
    v.b.real[0] = 1e30;
    // With four decimals 1e30 would need 31 digits, a point and 4 more digits, 36 characters in
    // all.
    length->store(length, CT_VALUE, &v);
    EXPECT_EQ("1.0000e+30", fieldText(length, 0));
}

// A real typed beyond the double range: the field shows what the control
// holds, and reading the field gives the number it shows.
TEST_F(Controls, ATypedRealBeyondTheRangeReadsBackAsShown) {
    Control *real = make(QV_FLOAT_CONTROL, VAL_REAL, "Real");
    Control *reals = make(QV_FVEC_CONTROL, VAL_REAL3, "Reals");
    ASSERT_TRUE(real && reals);
    openModeless();
    // Both numbers exceed the largest double, about 1.8e308, so a plain conversion would give an
    // infinity. The second goes into the middle element of a triple, to cover an index other than
    // 0 and a negative sign.
    const struct {
        Control *c;
        int index;
        const char *typed;
    } cases[] = {{real, 0, "1e309"}, {reals, 1, "-1e400"}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.typed);
        wm_edit_focus(field(k.c, k.index));
        pump(p);
        typeText(k.typed);
        keyTap(VK_RETURN);
        pump(p);
        std::string shown = fieldText(k.c, k.index);
        EXPECT_EQ(std::string::npos, shown.find("inf")) << shown;
        ControlValue v{};
        // The client's kind decides how a numeric field is read, so it has to match the control: a
        // triple for reals, a single real otherwise.
        v.kind = k.c == real ? VAL_REAL : VAL_REAL3;
        k.c->fetch(k.c, CT_VALUE, &v);
        EXPECT_EQ(storedValue(k.c).b.real[k.index], v.b.real[k.index]) << "read back as held";
        char text[VALUE_FIELD_BUFFER];
        formatValueInto(&v, k.index, text, sizeof text);
        EXPECT_EQ(shown, text) << "the value read back shows as the field does";
        EXPECT_TRUE(std::isfinite(v.b.real[k.index]));
        // The limit must keep the sign: both sides are false for "1e309" and true for "-1e400".
        EXPECT_EQ(k.typed[0] == '-', v.b.real[k.index] < 0);
    }
}

TEST_F(Controls, TextControlsHoldAtMost261Characters) {
    Control *edit = make(QV_EDIT_CONTROL, VAL_TEXT, "Name", 20);
    ASSERT_NE(nullptr, edit);
    EXPECT_EQ(ds_layout_width("@20") + 4, attr(edit, CT_FIELD_WIDTH));
    // The second word holds the buffer size: 261 characters and the terminating null.
    EXPECT_EQ(262, storedValue(edit).b.i.second);
    openModeless();
    std::string longText(300, 'q');
    wm_edit_focus(field(edit, 0));
    // Set directly and not typed, so the 300 characters reach the field in one go and the cut to
    // 261 shows once Enter accepts them.
    wm_edit_set_text(field(edit, 0), longText.c_str());
    pump(p);
    keyTap(VK_RETURN);
    pump(p);
    EXPECT_EQ(std::string(261, 'q'), std::string(storedValue(edit).a.text));
    EXPECT_EQ(std::string(261, 'q'), fieldText(edit, 0)) << "the field shows the stored text";
    // Storing and fetching text through the client's own buffer.
    char mine[8] = "abc";
    ControlValue v{};
    v.kind = VAL_TEXT;
    v.a.text = mine;
    v.b.i.second = sizeof mine;
    edit->store(edit, CT_VALUE, &v);
    EXPECT_EQ("abc", fieldText(edit, 0));
    wm_edit_set_text(field(edit, 0), "longer than eight");
    // Enter was not pressed, so this reads the field's current text and not the held value. The
    // client's buffer size of 8 leaves room for 7 characters and the null, hence "longer " with
    // its space.
    edit->fetch(edit, CT_VALUE, &v);
    EXPECT_STREQ("longer ", mine);
}

TEST_F(Controls, InfoControlsStoreRedrawAndFetchTheirValue) {
    Control *vec = make(QV_FVEC_INFO_CONTROL, VAL_REAL3, "Where");
    Control *text = make(QV_INFO_CONTROL, VAL_TEXT, "Note", 10);
    Control *num = make(QV_NUM_INFO_CONTROL, VAL_INT, "Count");
    ASSERT_TRUE(vec && text && num);
    openModeless();
    HWND h = handleOf(p);
    int32_t cx, cy, cw, chh;
    wm_gadget_get_rect(field(vec, 1), &cx, &cy, &cw, &chh);
    // Copies the pixels of the middle cell, the one that will show -22.25, so two snapshots can be
    // compared without knowing the font.
    auto cellPixels = [&] {
        std::vector<COLORREF> px;
        for (int y = cy; y < cy + chh; ++y)
            for (int x = cx; x < cx + cw; ++x)
                px.push_back(pixel(h, x, y));
        return px;
    };
    std::vector<COLORREF> before = cellPixels();
    ControlValue v{};
    v.kind = VAL_REAL3;
    v.b.real[0] = 1.5;
    v.b.real[1] = -22.25;
    v.b.real[2] = 3;
    vec->store(vec, CT_VALUE, &v);
    EXPECT_NE(cellPixels(), before) << "redrawn with the new number";
    // Both records start out zeroed because memcmp looks at every byte, the kind and unused parts
    // included.
    ControlValue back;
    std::memset(&back, 0, sizeof back);
    vec->fetch(vec, CT_VALUE, &back);
    EXPECT_EQ(0, std::memcmp(&v, &back, sizeof v));
    // An info control's stored value may change kind.
    ControlValue i{};
    i.kind = VAL_REAL;
    i.b.real[0] = 0.5;
    // Unlike the numeric edit controls above, whose store changes only the field, an info control
    // takes over the whole record, kind included.
    num->store(num, CT_VALUE, &i);
    EXPECT_EQ(VAL_REAL, storedValue(num).kind);
    // Text: copied into the control's own buffer and back, bounded by each side.
    std::string longText(300, 'z');
    ControlValue t{};
    t.kind = VAL_TEXT;
    t.a.text = &longText[0];
    // 300 characters and the null. The control's own buffer is the smaller one here, so it keeps
    // 261.
    t.b.i.second = 301;
    text->store(text, CT_VALUE, &t);
    EXPECT_EQ(261u, std::strlen(storedValue(text).a.text));
    char small[5];
    t.a.text = small;
    t.b.i.second = sizeof small;
    // Now the client's side is the limit: 5 bytes hold four characters and the null.
    text->fetch(text, CT_VALUE, &t);
    EXPECT_STREQ("zzzz", small);
}

}  // namespace
