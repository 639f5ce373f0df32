/* Colour controls: geometry, fields, events and swatches.  Field events of
 * the edit fields commit, clamp to 0..255, repaint the swatch and move the
 * focus; the RGB control's scroll bars set their component when moved. */
#include "panels/colour_controls.h"

#include <cstring>

#include "panels/colour_convert.h"
#include "panels/control_paint.h"
#include "panels/draw_helpers.h"
#include "panels/knob.h"
#include "panels/slider_controls.h"
#include "panels/value_field.h"
#include "wmgr/display/colour.h"
#include "wmgr/display/draw.h"
#include "wmgr/display/text.h"

namespace {

// Creates, paints and serves colour controls whose value is three integers, with a slot number for
// the swatch kept in the same value block. A create measures the caption, takes a slot through
// beginColour and makes its gadgets, whose user word is the field index that the event functions
// turn back into a component. An edit key or a scroll bar updates the component and the swatch,
// and then the client is notified. The RGB control interleaves its gadgets, bar k at 2k and its
// number field at 2k + 1; the other classes have one field per component.
const int32_t kFieldTop = 10;
const int32_t kFieldHeight = 16;
const int32_t kCaptionLeft = 8;
const int32_t kSlotOffset = 16;  // bytes into the stored value
const int32_t kBarLength = 192;
const int32_t kRgbFieldX = 258;  // the RGB control's number fields from the caption
const int32_t kRightMargin = 6;  // from a field's right edge to the control's
const int32_t kMiniKind = 15;    // the mini classes' own descriptor kind

// The next slot to hand out. beginColour raises it and colourDestroy lowers it, so each slot taken
// needs exactly one destroy, also when the create fails.
int32_t slotCounter = COLOUR_FIRST_SLOT;

const char *const rgbLetters[3] = {"R", "G", "B"};
const char *const hsvLetters[3] = {"H", "S", "V"};

bool isClass(const ControlBody *b, const char *name) { return std::strcmp(b->kindName, name) == 0; }

int32_t component(const ControlBody *b, int32_t k) { return qvIntElement(&b->value, k); }

uint32_t swatchColour(const ControlBody *b, bool hsv) {
    int32_t rgb[3] = {component(b, 0), component(b, 1), component(b, 2)};
    if (hsv) hsvToRgb(rgb[0], rgb[1], rgb[2], rgb);
    // The slot goes into the top byte above the colour: slot 125 adds 0x7D000000.
    return packedColour(rgb[0], rgb[1], rgb[2]) + ((uint32_t)colourSlot(b) << 24);
}

int32_t fieldX(const ControlBody *b, int32_t index) {
    // Stays 0 when the index is past the field count or the gadget is missing.
    int32_t x = 0;
    if (index < b->fieldCount && b->fields[index])
        wm_gadget_get_rect(b->fields[index], &x, nullptr, nullptr, nullptr);
    return x;
}

// The caption at the class's height: 8 pixels above the centre for the RGB
// and vector controls, centred for the mini classes.
void drawColourCaption(const ControlBody *b, int32_t lift) {
    drawControlText(b, b->caption, b->left + kCaptionLeft,
                    b->top + (b->height - panelFontHeight()) / 2 - lift);
}

void drawLetter(const ControlBody *b, const char *letter, int32_t x) {
    drawControlText(b, letter, x, b->top + kFieldTop);
}

// Takes a slot, sets the stored value to three zeros and allocates the fields.
bool beginColour(ControlBody *b, int32_t fields) {
    std::memset(&b->value, 0, sizeof b->value);
    b->value.kind = VAL_INT3;
    // The slot is written after the memset, which would wipe it, and taken before the allocation,
    // so that a create failing there still has a slot for colourDestroy to give back.
    int32_t slot = slotCounter++;
    std::memcpy((char *)&b->value + kSlotOffset, &slot, sizeof slot);
    return allocFields(b, fields) != 0;
}

void commitComponent(ControlBody *b, int32_t field, int32_t k) {
    parseValueField(b->fields[field], &b->value, k);
    // The typed number is clamped and then written back to the field, so entering 300 leaves 255
    // in both the value and the field.
    qvSetIntElement(&b->value, k, limitToRange(component(b, k), 0, 255));
    formatValueField(b->fields[field], &b->value, k);
}

bool isFieldKey(int32_t event) {
    return event == WM_GE_TAB || event == WM_GE_BACKTAB || event == WM_GE_ENTER;
}

void QV_CALL rgbEvent(void *user1, void *user2, int32_t code, void *data) {
    Control *control = (Control *)user1;
    ControlBody *b = controlBody(control);
    // Even g is a bar and odd g a number field, so 4 and 5 both belong to component 2.
    int32_t g = (int32_t)(intptr_t)user2, k = g / 2, event = code & 0xFFFF;
    if (event == WM_GE_INACTIVE) {
        ignoreEvent();
        return;
    }
    if (isFieldKey(event) && g % 2 == 1) {
        commitComponent(b, g, k);
        // The bar is moved only after commitComponent has clamped the number, so it gets a
        // position within 0 to 255.
        wm_scroller_set_pos(b->fields[g - 1], component(b, k));
        wm_gadget_redraw(b->fields[g - 1]);
        control->paint(control, DM_NORMAL);
        // Steps of 2 pass over the bars: from field 3, back-tab goes to 1 and Tab or Enter to 5.
        // From field 1 backwards or field 5 onwards the focus leaves this control's own fields.
        if (event == WM_GE_BACKTAB)
            focusEditField(g >= 3 ? b->fields[g - 2] : previousFocusField(control));
        else
            focusEditField(g + 2 < b->fieldCount ? b->fields[g + 2] : nextFocusField(control));
    } else if (event == WM_GE_SCROLLED && g % 2 == 0 && data) {
        // The bar's position is stored without clamping, as the bar was created with the limits
        // 255 and 0.
        qvSetIntElement(&b->value, k, *(const int32_t *)data);
        formatValueField(b->fields[g + 1], &b->value, k);
        wm_gadget_redraw(b->fields[g + 1]);
        control->paint(control, DM_NORMAL);
    }
    // Other active events arrive here too, so the client can be notified without the value having
    // changed.
    notifyChange(control);
}

void QV_CALL componentEvent(void *user1, void *user2, int32_t code, void *) {
    Control *control = (Control *)user1;
    ControlBody *b = controlBody(control);
    int32_t k = (int32_t)(intptr_t)user2, event = code & 0xFFFF;
    if (event == WM_GE_INACTIVE) {
        ignoreEvent();
        return;
    }
    if (isFieldKey(event)) {
        // These classes have one field per component, so k serves as both the field index and the
        // component.
        commitComponent(b, k, k);
        control->paint(control, DM_NORMAL);
        if (event == WM_GE_BACKTAB)
            focusEditField(k > 0 ? b->fields[k - 1] : previousFocusField(control));
        else
            focusEditField(k + 1 < b->fieldCount ? b->fields[k + 1] : nextFocusField(control));
    }
    notifyChange(control);
}

WmGadget *makeComponentField(Control *control, int32_t index, int32_t k, int32_t x, int32_t y, int32_t width,
                             WmGadgetEventFn event) {
    ControlBody *b = controlBody(control);
    WmGadget *g = wm_gadget_new_edit();
    if (!g) return nullptr;
    // The gadget is recorded at once, so that failColour can find and free it when a later step of
    // the create fails. Index and k differ in the RGB control, where component 1 has field 3.
    b->fields[index] = g;
    wm_gadget_set_user2(g, (void *)(intptr_t)index);
    wm_gadget_set_rect(g, x, y, width, kFieldHeight);
    formatValueField(g, &b->value, k);
    wm_gadget_set_event_fn(g, event, control);
    return g;
}

// Gives back what a failed create made; the slot is given back by destroy.
int32_t failColour(Control *control) {
    // The destroy lowers the slot counter unconditionally, so this may run only after beginColour
    // has taken a slot.
    colourDestroy(control);
    return 0;
}

void paintEditFields(ControlBody *b) {
    for (int32_t i = 0; i < b->fieldCount; ++i) {
        if (!b->fields[i]) continue;
        wm_gadget_redraw(b->fields[i]);
        drawFieldBevel(b->panel->drawctx, b->fields[i]);
    }
}

// Clamps each component into the body and brings the gadgets into line: with limits 0 and 255,
// (-5, 128, 300) is stored as (0, 128, 255). It calls neither the control's paint nor
// notifyChange.
void storeComponents(ControlBody *b, const ControlValue *value, int32_t minimum, int32_t maximum, bool bars) {
    for (int32_t k = 0; k < 3; ++k) {
        qvSetIntElement(&b->value, k, limitToRange(qvIntElement(value, k), minimum, maximum));
        int32_t field = bars ? 2 * k + 1 : k;
        formatValueField(b->fields[field], &b->value, k);
        if (bars) wm_scroller_set_pos(b->fields[2 * k], component(b, k));
    }
}

}  // namespace

int32_t colourSlot(const ControlBody *body) {
    int32_t slot;
    // The slot sits at a raw byte offset in the value block, and memcpy reads it without depending
    // on alignment or on the type declared there.
    std::memcpy(&slot, (const char *)&body->value + kSlotOffset, sizeof slot);
    return slot;
}

int32_t nextColourSlot(void) { return slotCounter; }

int32_t QV_CALL rgbCreate(Control *control, const ControlDesc *) {
    ControlBody *b = controlBody(control);
    int32_t capW = ds_text_width(b->caption), a4 = ds_layout_width("@4"), t = 0;
    wm_scroller_metrics(1, nullptr, &t);
    // Wide enough for the number fields (at capW + 258, a4 + 4 wide) and
    // their bevels, with the margin the numeric fields keep.
    b->width = capW + kRgbFieldX + a4 + 4 + kRightMargin;
    // Room for three rows spaced t + 10 apart: with t 16 the rows start at 10, 36 and 62 and the
    // height is 108.
    b->height = 3 * t + 60;
    if (!beginColour(b, 6)) return failColour(control);
    for (int32_t i = 0; i < 3; ++i) {
        int32_t y = b->top + i * (t + 10) + kFieldTop;
        WmGadget *bar = wm_gadget_new_scroller(1);
        if (!bar) return failColour(control);
        b->fields[2 * i] = bar;
        wm_gadget_set_user2(bar, (void *)(intptr_t)(2 * i));
        wm_gadget_set_rect(bar, b->left + capW + 58, y, kBarLength, t);
        wm_scroller_set_range(bar, 255, 0);
        wm_scroller_set_pos(bar, 0);
        wm_gadget_set_event_fn(bar, rgbEvent, control);
        if (!makeComponentField(control, 2 * i + 1, i, b->left + capW + kRgbFieldX, y, a4 + 4, rgbEvent))
            return failColour(control);
    }
    // Field 0 is a bar, so the first gadget that can take the edit focus is field 1.
    b->focusField = b->fields[1];
    return 6;
}

int32_t QV_CALL rgbVecCreate(Control *control, const ControlDesc *) {
    ControlBody *b = controlBody(control);
    int32_t capW = ds_text_width(b->caption), a4 = ds_layout_width("@4");
    // With a4 28, s is 28 + 16 + 4 = 48. The fields are then 32 wide and start s + 8 = 56 apart,
    // which leaves 24 pixels between them for the next letter.
    int32_t s = a4 + (a4 + 4) / 2 + 4;
    b->width = capW + 48 + 4 * s + a4;
    b->height = panelFontHeight() + 20;
    if (!beginColour(b, 3)) return failColour(control);
    for (int32_t i = 0; i < 3; ++i)
        if (!makeComponentField(control, i, i, b->left + capW + 26 + s + i * (s + 8), b->top + kFieldTop,
                                a4 + 4, componentEvent))
            return failColour(control);
    b->focusField = b->fields[0];
    return 3;
}

int32_t QV_CALL miniColourCreate(Control *control, const ControlDesc *desc) {
    ControlBody *b = controlBody(control);
    int32_t capW = ds_text_width(b->caption), a5 = ds_layout_width("@5");
    // With capW 40 and a5 34, w0 is 40 + 32 + 19 = 91. The fields, 38 wide, start at 131, 215 and
    // 299 from the control's left, and the control is 385 wide.
    int32_t w0 = capW + 32 + (a5 + 4) / 2;
    b->desc = *desc;
    // The body's copy gets its own kind, and the limits 0 and 255 in words 1 and 2, which
    // colourStore later clamps to.
    b->desc.kind = kMiniKind;
    b->desc.words[1] = 0;
    b->desc.words[2] = 255;
    b->width = w0 + 7 * a5 + 56;
    b->height = panelFontHeight() + 20;
    if (!beginColour(b, 3)) return failColour(control);
    for (int32_t i = 0; i < 3; ++i)
        if (!makeComponentField(control, i, i, b->left + w0 + a5 + 6 + i * (2 * a5 + 16), b->top + kFieldTop,
                                a5 + 4, componentEvent))
            return failColour(control);
    b->focusField = b->fields[0];
    if (!makeKnobs(control, 3)) return failColour(control);
    return 3;
}

void QV_CALL colourDestroy(Control *control) {
    --slotCounter;
    // This also runs for the classes without knobs and after a create that failed before
    // makeKnobs, so it has to cope with a control that has none.
    freeKnobs(control);
    freeFields(controlBody(control));
}

void QV_CALL rgbPaint(Control *control, int32_t mode) {
    if (!applyDrawMode(control, mode)) return;
    ControlBody *b = controlBody(control);
    paintEditFields(b);
    int32_t t = 0;
    wm_scroller_metrics(1, nullptr, &t);
    // The swatch starts 40 left of the bars and is 32 wide, leaving a gap of 8. With t 16 its
    // height is 108 - 16 - 22 = 70, from the top of the first bar to 2 pixels below the last.
    drawColourSwatch(b->panel->drawctx, fieldX(b, 0) - 40, b->top + kFieldTop, 32, b->height - t - 22,
                     swatchColour(b, false));
    drawColourCaption(b, 8);
}

void QV_CALL rgbVecPaint(Control *control, int32_t mode) {
    if (!applyDrawMode(control, mode)) return;
    ControlBody *b = controlBody(control);
    int32_t a4 = ds_layout_width("@4");
    for (int32_t i = 0; i < b->fieldCount; ++i) {
        if (!b->fields[i]) continue;
        wm_gadget_redraw(b->fields[i]);
        drawLetter(b, rgbLetters[i], fieldX(b, i) - (a4 + 4) / 2);
        drawFieldBevel(b->panel->drawctx, b->fields[i]);
    }
    drawSwatchByClass(control);
    drawColourCaption(b, 8);
}

void QV_CALL miniColourPaint(Control *control, int32_t mode) {
    if (!applyDrawMode(control, mode)) return;
    ControlBody *b = controlBody(control);
    int32_t a5 = ds_layout_width("@5");
    // Both mini classes are painted here, and only the class name tells them apart.
    const char *const *letters = isClass(b, QV_MINI_HSV_CONTROL) ? hsvLetters : rgbLetters;
    for (int32_t i = 0; i < b->fieldCount; ++i) {
        if (!b->fields[i]) continue;
        wm_gadget_redraw(b->fields[i]);
        drawFieldBevel(b->panel->drawctx, b->fields[i]);
        drawLetter(b, letters[i], fieldX(b, i) - (a5 + 4) / 2 + 4);
        drawKnob(control, i);
    }
    drawSwatchByClass(control);
    drawColourCaption(b, 0);
}

void QV_CALL colourFetch(Control *control, int32_t tag, ControlValue *value) {
    ControlBody *b = controlBody(control);
    if (tag == CT_VALUE) {
        // The components are copied one by one, not as a block, so the body's slot number is not
        // copied along.
        for (int32_t k = 0; k < 3; ++k)
            qvSetIntElement(value, k, component(b, k));
    } else if (tag == CT_LABEL_SPAN && b->fieldCount && b->fields[0]) {
        int32_t x, w;
        wm_gadget_get_rect(b->fields[0], &x, nullptr, &w, nullptr);
        // In the RGB control field 0 is the first bar, at capW + 58, so the span is capW + 18,
        // which is where its swatch begins.
        value->a.word = isClass(b, QV_RGB_VEC_CONTROL) ? x - b->left - w - 8 : x - b->left - 40;
    } else {
        getCommonAttr(control, tag, value);
    }
}

void QV_CALL rgbStore(Control *control, int32_t tag, ControlValue *value) {
    if (tag != CT_VALUE) {
        setCommonAttr(control, tag, value);
        return;
    }
    storeComponents(controlBody(control), value, 0, 255, true);
}

void QV_CALL colourStore(Control *control, int32_t tag, ControlValue *value) {
    if (tag != CT_VALUE) {
        setCommonAttr(control, tag, value);
        return;
    }
    ControlBody *b = controlBody(control);
    // Here only miniColourCreate makes knobs, so their presence means that words 1 and 2 hold
    // limits; the vector control's descriptor is not filled in by its create.
    bool mini = b->knobs != nullptr;
    storeComponents(b, value, mini ? b->desc.words[1] : 0, mini ? b->desc.words[2] : 255, false);
}

void drawSwatchByClass(Control *control) {
    ControlBody *b = controlBody(control);
    bool hsv = isClass(b, QV_MINI_HSV_CONTROL);
    // Any class but the three tested below returns without drawing; the RGB control's swatch is
    // drawn by rgbPaint instead.
    int32_t width;
    if (isClass(b, QV_RGB_VEC_CONTROL))
        width = ds_layout_width("@4") + 4;
    else if (isClass(b, QV_MINI_RGB_CONTROL) || hsv)
        width = ds_layout_width("@5") + 4;
    else
        return;
    // The swatch leaves room for the first letter: with width 32 and the field at 100 it starts at
    // 100 - 16 - 32 - 8 = 44 and ends at 76, 8 pixels before the vector control's letter at 84.
    drawColourSwatch(b->panel->drawctx, fieldX(b, 0) - width / 2 - width - 8, b->top + kFieldTop, width,
                     kFieldHeight, swatchColour(b, hsv));
}
