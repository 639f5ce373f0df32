/* Push buttons, check boxes and toggle buttons.  Each is one area gadget
 * that reports a press of any mouse button; the value is one integer (0
 * off, nonzero on for the two toggles; the client's own for a button). */
#include "panels/button_controls.h"

#include "panels/control_paint.h"
#include "panels/draw_helpers.h"
#include "wmgr/display/draw.h"
#include "wmgr/display/glyph.h"
#include "wmgr/display/text.h"

namespace {

const int32_t kFieldInset = 8;      // field from the control's left and top
const int32_t kCheckBoxWidth = 18;  // the box of a check box
const int32_t kCaptionGap = 8;      // between a check box and its caption

WmGadget *buttonField(const ControlBody *b) { return b->fieldCount > 0 ? b->fields[0] : nullptr; }

// The one area gadget at (left + 8, top + 8, width, height) with the field
// event; 0 when the array or the gadget cannot be had.
int32_t makeButtonField(Control *control, int32_t width, int32_t height, WmGadgetEventFn event) {
    ControlBody *b = controlBody(control);
    b->value.a.integer = 0;
    if (!allocFields(b, 1)) return 0;
    WmGadget *g = wm_gadget_new_area();
    if (!g) {
        freeFields(b);
        return 0;
    }
    b->fields[0] = g;
    wm_gadget_set_user2(g, (void *)0);
    wm_gadget_set_rect(g, b->left + kFieldInset, b->top + kFieldInset, width, height);
    wm_gadget_set_event_fn(g, event, control);
    return 1;
}

int32_t captionWidth(const ControlBody *b) { return ds_text_width(b->caption); }

void QV_CALL pressEvent(void *user1, void *, int32_t code, void *) {
    Control *control = (Control *)user1;
    if ((code & 0xFFFF) == WM_GE_INACTIVE) {
        ignoreEvent();
        return;
    }
    notifyChange(control);
}

// The client reads the new value in onChange, before the control shows it.
void QV_CALL toggleEvent(void *user1, void *, int32_t code, void *) {
    Control *control = (Control *)user1;
    ControlBody *b = controlBody(control);
    if ((code & 0xFFFF) == WM_GE_INACTIVE) {
        ignoreEvent();
        return;
    }
    b->value.a.integer = b->value.a.integer ? 0 : 1;
    notifyChange(control);
    control->paint(control, DM_REFRESH);
}

void fieldRect(const ControlBody *b, int32_t *x, int32_t *y, int32_t *w, int32_t *h) {
    wm_gadget_get_rect(buttonField(b), x, y, w, h);
}

}  // namespace

int32_t QV_CALL buttonCreate(Control *control, const ControlDesc *) {
    ControlBody *b = controlBody(control);
    int32_t w = captionWidth(b) + 14, h = panelFontHeight() + 8;
    if (!makeButtonField(control, w, h, pressEvent)) return 0;
    b->width = w + 16;
    b->height = h + 16;
    return 1;
}

int32_t QV_CALL boolCreate(Control *control, const ControlDesc *) {
    ControlBody *b = controlBody(control);
    int32_t f = panelFontHeight();
    if (!makeButtonField(control, kCheckBoxWidth, f + 2, toggleEvent)) return 0;
    b->width = captionWidth(b) + 34;
    b->height = f + 18;
    return 1;
}

int32_t QV_CALL boolButtonCreate(Control *control, const ControlDesc *) {
    ControlBody *b = controlBody(control);
    int32_t w = captionWidth(b) + 16, h = panelFontHeight() + 6;
    if (!makeButtonField(control, w, h, toggleEvent)) return 0;
    b->width = w + 16;
    b->height = h + 16;
    return 1;
}

void QV_CALL buttonPaint(Control *control, int32_t mode) {
    if (!applyDrawMode(control, mode)) return;
    ControlBody *b = controlBody(control);
    if (!buttonField(b)) return;
    int32_t x, y, w, h;
    fieldRect(b, &x, &y, &w, &h);
    drawTextButton(b->panel->drawctx, b->caption, 0, x, y, w, h);
}

void QV_CALL boolPaint(Control *control, int32_t mode) {
    if (!applyDrawMode(control, mode)) return;
    ControlBody *b = controlBody(control);
    if (!buttonField(b)) return;
    DrawCtx *ctx = b->panel->drawctx;
    int32_t x, y, w, h;
    fieldRect(b, &x, &y, &w, &h);
    bool on = b->value.a.integer != 0;
    ds_draw_button(ctx, on ? 1 : 0, x, y, w, h, 0);
    if (on) drawGlyphCentred(ctx, DS_GLYPH_CHECK, controlInkColour(b), x, y, w, h);
    drawControlCaption(b, x + w + kCaptionGap);
}

void QV_CALL boolButtonPaint(Control *control, int32_t mode) {
    if (!applyDrawMode(control, mode)) return;
    ControlBody *b = controlBody(control);
    if (!buttonField(b) || !b->caption[0]) return;
    int32_t x, y, w, h;
    fieldRect(b, &x, &y, &w, &h);
    drawTextButton(b->panel->drawctx, b->caption, b->value.a.integer ? 1 : 0, x, y, w, h);
}

void QV_CALL buttonFamilyDestroy(Control *control) { freeFields(controlBody(control)); }

void QV_CALL buttonFamilyFetch(Control *control, int32_t tag, ControlValue *value) {
    ControlBody *b = controlBody(control);
    if (tag == CT_VALUE) {
        value->a.integer = b->value.a.integer;
    } else if (tag == CT_LABEL_SPAN && buttonField(b)) {
        int32_t w;
        wm_gadget_get_rect(buttonField(b), nullptr, nullptr, &w, nullptr);
        value->a.word = b->width - w - kFieldInset;
    } else {
        getCommonAttr(control, tag, value);
    }
}

void QV_CALL buttonFamilyStore(Control *control, int32_t tag, ControlValue *value) {
    if (tag != CT_VALUE) {
        setCommonAttr(control, tag, value);
        return;
    }
    ControlBody *b = controlBody(control);
    if (value->a.integer == b->value.a.integer) return;
    b->value.a.integer = value->a.integer;
    control->paint(control, DM_REFRESH);
}
