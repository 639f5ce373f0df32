/* Sliders and mini sliders.  A slider's scroll bar runs from 0 to
 * maximum - minimum with the value at minimum + position; typing in the
 * field or moving the bar updates the other at once.  A mini slider's knob
 * is the drag knob of knob.h. */
#include "panels/slider_controls.h"

#include "panels/colour_convert.h"
#include "panels/control_paint.h"
#include "panels/draw_helpers.h"
#include "panels/field_widths.h"
#include "panels/knob.h"
#include "panels/value_field.h"
#include "wmgr/display/text.h"

namespace {

const int32_t kFieldTop = 10;
const int32_t kFieldHeight = 16;
const int32_t kCaptionLeft = 8;
const int32_t kRightMargin = 6;  // from a field's right edge to the control's
// Slots in the fields array, and also the user2 word of each gadget, by which sliderEvent tells
// the two apart.
enum { kBar = 0, kSliderEdit = 1 };

// Both limits are read from the control's copy of the descriptor, so the create functions must
// fill b->desc before anything that uses the range.
int32_t minimumOf(const ControlBody *b) { return b->desc.words[1]; }
int32_t maximumOf(const ControlBody *b) { return b->desc.words[2]; }
// Serves for the edit's rectangle and for the control's total width; the two agree only while both
// use this function.
int32_t numberWidth() { return ds_layout_width(FIELD_WIDTH_INTEGER) + 4; }

// Enter moves forward just as Tab does; events other than the three field keys leave the focus
// where it is.
void moveFocus(Control *control, int32_t event) {
    if (event == WM_GE_TAB || event == WM_GE_ENTER)
        focusEditField(nextFocusField(control));
    else if (event == WM_GE_BACKTAB)
        focusEditField(previousFocusField(control));
}

bool isFieldKey(int32_t event) {
    return event == WM_GE_TAB || event == WM_GE_BACKTAB || event == WM_GE_ENTER;
}

// The bar counts from 0, so the minimum is taken off: with a minimum of 10, the value 25 puts the
// bar at 15.
void showSliderValue(ControlBody *b) {
    wm_scroller_set_pos(b->fields[kBar], b->value.a.integer - minimumOf(b));
    formatValueField(b->fields[kSliderEdit], &b->value, 0);
}

// One handler serves both gadgets. The event is the low 16 bits of code; an inactive event ends
// here without a change notice, while the others reach notifyChange even when neither branch
// applies.
void QV_CALL sliderEvent(void *user1, void *user2, int32_t code, void *data) {
    Control *control = (Control *)user1;
    ControlBody *b = controlBody(control);
    int32_t index = (int32_t)(intptr_t)user2, event = code & 0xFFFF;
    if (event == WM_GE_INACTIVE) {
        ignoreEvent();
        return;
    }
    if (index == kSliderEdit && isFieldKey(event)) {
        // Typed text becomes the value only on a field key. It is limited before it is shown, so
        // 250 typed into a range of 0 to 100 appears as 100 in the field and on the bar. The focus
        // moves last, once this control is up to date.
        parseValueField(b->fields[kSliderEdit], &b->value, 0);
        b->value.a.integer = limitToRange(b->value.a.integer, minimumOf(b), maximumOf(b));
        showSliderValue(b);
        wm_gadget_redraw(b->fields[kBar]);
        moveFocus(control, event);
    } else if (index == kBar && (event == WM_GE_SCROLLED || event == WM_GE_THUMB) && data) {
        // The data word points to the bar's position, and adding the minimum undoes the shift of
        // showSliderValue: position 15 with minimum 10 gives 25. Only the field is rewritten,
        // since the bar is the source.
        b->value.a.integer = minimumOf(b) + *(const int32_t *)data;
        formatValueField(b->fields[kSliderEdit], &b->value, 0);
        wm_gadget_redraw(b->fields[kSliderEdit]);
    }
    notifyChange(control);
}

// The same course as sliderEvent with a single field, so user2 is not needed and no bar has to
// follow.
void QV_CALL miniSliderEvent(void *user1, void *, int32_t code, void *) {
    Control *control = (Control *)user1;
    ControlBody *b = controlBody(control);
    int32_t event = code & 0xFFFF;
    if (event == WM_GE_INACTIVE) {
        ignoreEvent();
        return;
    }
    if (isFieldKey(event)) {
        parseValueField(b->fields[0], &b->value, 0);
        clampValueElement(&b->value, 0, minimumOf(b), maximumOf(b));
        formatValueField(b->fields[0], &b->value, 0);
        moveFocus(control, event);
    }
    notifyChange(control);
}

void paintFields(ControlBody *b) {
    for (int32_t i = 0; i < b->fieldCount; ++i) {
        if (!b->fields[i]) continue;
        wm_gadget_redraw(b->fields[i]);
        // The bevel goes to the panel's current drawing context, which panelPaint replaces with
        // its own for the length of a paint.
        drawFieldBevel(b->panel->drawctx, b->fields[i]);
    }
}

// Stores a new integer clamped to the range; false when it is the stored one.
bool storeClamped(ControlBody *b, const ControlValue *value) {
    // The comparison comes before the limiting: with 100 stored in a range of 0 to 100, an
    // incoming 150 counts as new, is stored as 100 and has the caller rewrite the field.
    if (value->a.integer == b->value.a.integer) return false;
    b->value.a.integer = limitToRange(value->a.integer, minimumOf(b), maximumOf(b));
    return true;
}

// Returns null when no gadget can be had, leaving the clean-up to the caller. The value's kind
// must already be set, as it decides the text format. The event function is attached last, so the
// first text is written with no handler in place.
WmGadget *makeEdit(Control *control, int32_t index, int32_t x, int32_t y, WmGadgetEventFn event) {
    WmGadget *g = wm_gadget_new_edit();
    if (!g) return nullptr;
    ControlBody *b = controlBody(control);
    wm_gadget_set_user2(g, (void *)(intptr_t)index);
    wm_gadget_set_rect(g, x, y, numberWidth(), kFieldHeight);
    formatValueField(g, &b->value, index);
    wm_gadget_set_event_fn(g, event, control);
    return g;
}

}  // namespace

// moveFocus hands over whatever field the search returns, so null and fields of other kinds are
// turned away here.
void focusEditField(WmGadget *field) {
    if (field && field->kind == WM_GADGET_EDIT) wm_edit_focus(field);
}

// Returns the number of fields made, or 0 after releasing what was allocated. From left to right
// come caption, bar and edit: with the control at 0, a caption 50 wide and a length of 100, the
// bar starts at 68 and the edit at 176.
int32_t QV_CALL sliderCreate(Control *control, const ControlDesc *desc) {
    ControlBody *b = controlBody(control);
    int32_t capW = ds_text_width(b->caption), length = desc->words[0], thickness = 0;
    wm_scroller_metrics(1, nullptr, &thickness);
    // Must precede the range and position calls below, which read the limits from this copy.
    b->desc = *desc;
    b->width = capW + 16;
    b->height = thickness + 20;
    b->value.a.integer = 0;
    if (!allocFields(b, 2)) return 0;
    WmGadget *bar = wm_gadget_new_scroller(1);
    if (!bar) {
        freeFields(b);
        return 0;
    }
    b->fields[kBar] = bar;
    wm_gadget_set_user2(bar, (void *)(intptr_t)kBar);
    wm_scroller_set_range(bar, maximumOf(b) - minimumOf(b), 0);
    wm_gadget_set_rect(bar, b->left + capW + 18, b->top + kFieldTop, length, thickness);
    b->width += length + 10;
    wm_scroller_set_pos(bar, b->value.a.integer - minimumOf(b));
    wm_gadget_set_event_fn(bar, sliderEvent, control);
    WmGadget *edit =
        makeEdit(control, kSliderEdit, b->left + capW + 16 + length + 10, b->top + kFieldTop, sliderEvent);
    if (!edit) {
        freeFields(b);
        return 0;
    }
    b->fields[kSliderEdit] = edit;
    // The width covers the field and its bevel, with the numeric fields'
    // margin.
    b->width += numberWidth() + kRightMargin;
    b->focusField = edit;
    return 2;
}

void QV_CALL sliderDestroy(Control *control) { freeFields(controlBody(control)); }

void QV_CALL sliderPaint(Control *control, int32_t mode) {
    // A false result means there is nothing more to paint in this mode.
    if (!applyDrawMode(control, mode)) return;
    ControlBody *b = controlBody(control);
    paintFields(b);
    drawControlCaption(b, b->left + kCaptionLeft);
}

void QV_CALL sliderStore(Control *control, int32_t tag, ControlValue *value) {
    if (tag != CT_VALUE) {
        setCommonAttr(control, tag, value);
        return;
    }
    ControlBody *b = controlBody(control);
    // The bar and the field are refreshed only when storeClamped took a new number; this path does
    // not itself call notifyChange.
    if (storeClamped(b, value)) showSliderValue(b);
}

// Like sliderCreate, but the height follows the knob instead of a scroll bar and descriptor word 0
// is not used. With a caption 50, a number field 60 and a knob 20 wide, the width comes to 66 + 60
// + 4 + 20 + 2 = 152.
int32_t QV_CALL miniSliderCreate(Control *control, const ControlDesc *desc) {
    ControlBody *b = controlBody(control);
    int32_t capW = ds_text_width(b->caption), kw = 0, kh = 0;
    miniButtonSize(&kw, &kh);
    b->desc = *desc;
    b->width = capW + 16;
    b->height = kh + 20;
    b->value.a.integer = 0;
    if (!allocFields(b, 1)) return 0;
    WmGadget *edit = makeEdit(control, 0, b->left + capW + 16, b->top + kFieldTop, miniSliderEvent);
    if (!edit) {
        freeFields(b);
        return 0;
    }
    b->fields[0] = edit;
    // The knob stands 4 pixels right of the field: the width covers it.
    b->width += numberWidth() + 4 + kw + 2;
    b->focusField = edit;
    // The knob is made last, so a failure here has only the fields to release.
    if (!makeKnobs(control, 1)) {
        freeFields(b);
        return 0;
    }
    return 1;
}

// Releases in the reverse order of miniSliderCreate: the knob first, then the fields.
void QV_CALL miniSliderDestroy(Control *control) {
    freeKnobs(control);
    freeFields(controlBody(control));
}

void QV_CALL miniSliderPaint(Control *control, int32_t mode) {
    if (!applyDrawMode(control, mode)) return;
    ControlBody *b = controlBody(control);
    paintFields(b);
    drawKnob(control, 0);
    drawControlCaption(b, b->left + kCaptionLeft);
}

void QV_CALL miniSliderStore(Control *control, int32_t tag, ControlValue *value) {
    if (tag != CT_VALUE) {
        setCommonAttr(control, tag, value);
        return;
    }
    ControlBody *b = controlBody(control);
    // The number is shown in the edit field alone, so that is all there is to refresh.
    if (storeClamped(b, value)) formatValueField(b->fields[0], &b->value, 0);
}
