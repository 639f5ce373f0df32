/* Text lines, client-drawn areas and OpenGL views. */
#include "panels/content_controls.h"

#include "panels/control_paint.h"
#include "panels/draw_helpers.h"
#include "wmgr/display/colour.h"
#include "wmgr/display/display.h"
#include "wmgr/display/draw.h"
#include "wmgr/display/text.h"

namespace {

// Builds and paints controls that show text lines, a framed area or an OpenGL view. The two framed
// kinds share their creation steps: beginView stores the descriptor and allocates one field slot,
// then placeView puts the gadget in it and works out the size. Painting asks applyDrawMode first
// and draws only when that returns 1. Presses in an area and repaints of a view both reach the
// client through notifyChange.
const int32_t kInset = 8;
const int32_t kLineGap = 4;

// The descriptor keeps only the pointer, and textPaint walks the list again on each drawing, so
// the array and its strings must stay valid as long as the control can be painted. A null entry
// ends the list.
const char *const *lineList(const ControlBody *b) { return (const char *const *)b->desc.words[0]; }

void QV_CALL areaEvent(void *user1, void *, int32_t code, void *) {
    Control *control = (Control *)user1;
    // Only the low 16 bits are compared, so anything in the upper half of the code does not affect
    // the test.
    if ((code & 0xFFFF) == WM_GE_INACTIVE) {
        ignoreEvent();
        return;
    }
    notifyChange(control);
}

// Called with the view's context current whenever the view repaints.
void QV_CALL glViewPaint(WmGadget *g, void *user) {
    Control *control = (Control *)user;
    // The client renders inside this call, so the swap has to follow it to show the new picture.
    notifyChange(control);
    wm_gl_swap(g);
}

// The one field at (left + caption + 18, top + 8) of the descriptor's size.
int32_t placeView(Control *control, const ControlDesc *desc, WmGadget *g, WmGadgetEventFn event) {
    ControlBody *b = controlBody(control);
    if (!g) {
        // A create function that returns 0 gets no destroy call from makeControl, so the slot
        // array has to be released here.
        freeFields(b);
        return 0;
    }
    int32_t capW = ds_text_width(b->caption);
    b->fields[0] = g;
    wm_gadget_set_user2(g, (void *)0);
    wm_gadget_set_rect(g, b->left + capW + 18, b->top + kInset, desc->words[0], desc->words[1]);
    if (event) wm_gadget_set_event_fn(g, event, control);
    // With a caption 40 wide and a field of 100 by 50, the field starts 58 right of the control's
    // left edge, and the control becomes 172 wide and 66 high.
    b->height = desc->words[1] + 16;
    b->width = capW + 16 + desc->words[0] + 16;
    return 1;
}

void framedPaint(ControlBody *b) {
    if (b->fields[0]) drawFieldBevel(b->panel->drawctx, b->fields[0]);
    drawControlCaption(b, b->left + kInset);
}

bool beginView(Control *control, const ControlDesc *desc) {
    ControlBody *b = controlBody(control);
    b->desc = *desc;
    b->width = ds_text_width(b->caption) + 16;
    b->value.a.integer = 0;
    return allocFields(b, 1) != 0;
}

}  // namespace

int32_t QV_CALL textCreate(Control *control, const ControlDesc *desc) {
    ControlBody *b = controlBody(control);
    b->desc = *desc;
    int32_t lines = 0, widest = 0;
    for (const char *const *l = lineList(b); l && l[lines]; ++lines) {
        int32_t w = ds_text_width(l[lines]);
        if (w > widest) widest = w;
    }
    b->width = (b->caption[0] ? ds_text_width(b->caption) : 0) + widest + 16;
    // Three lines in a font 14 high give (14 + 4) * 3 + 16 = 70; a null or empty list leaves just
    // the 16.
    b->height = (panelFontHeight() + kLineGap) * lines + 16;
    b->value.a.word = desc->words[0];
    return 1;
}

void QV_CALL textPaint(Control *control, int32_t mode) {
    if (!applyDrawMode(control, mode)) return;
    ControlBody *b = controlBody(control);
    int32_t x = b->left + kInset, y = b->top + kInset;
    if (b->caption[0]) {
        drawControlText(b, b->caption, x, y);
        x = b->left + ds_text_width(b->caption) + 16;
    }
    for (const char *const *l = lineList(b); l && *l; ++l) {
        drawControlText(b, *l, x, y);
        y += panelFontHeight() + kLineGap;
    }
}

void QV_CALL storedWordFetch(Control *control, int32_t tag, ControlValue *value) {
    if (tag == CT_VALUE)
        value->a.word = controlBody(control)->value.a.word;
    else
        getCommonAttr(control, tag, value);
}

void QV_CALL storedWordStore(Control *control, int32_t tag, ControlValue *value) {
    if (tag != CT_VALUE) {
        setCommonAttr(control, tag, value);
        return;
    }
    ControlBody *b = controlBody(control);
    // Storing the same word again returns early and causes no repaint.
    if (value->a.word == b->value.a.word) return;
    b->value.a.word = value->a.word;
    control->paint(control, DM_REFRESH);
}

int32_t QV_CALL areaCreate(Control *control, const ControlDesc *desc) {
    if (!beginView(control, desc)) return 0;
    return placeView(control, desc, wm_gadget_new_area(), areaEvent);
}

void QV_CALL areaPaint(Control *control, int32_t mode) {
    if (!applyDrawMode(control, mode)) return;
    framedPaint(controlBody(control));
}

// A palette display gets a colour-index context, any other an RGBA one.
int32_t QV_CALL glCreate(Control *control, const ControlDesc *desc) {
    if (!beginView(control, desc)) return 0;
    const DisplayInfo *info = ds_info();
    int32_t rgba = !info || info->bitsPerPixel == 0;
    WmGadget *g =
        wm_gadget_new_gl(nullptr, glViewPaint, control, rgba, GL_CONTROL_COLOUR_BITS, GL_CONTROL_DEPTH_BITS);
    return placeView(control, desc, g, nullptr);
}

void QV_CALL glDestroy(Control *control) { freeFields(controlBody(control)); }

void QV_CALL glPaint(Control *control, int32_t mode) {
    if (!applyDrawMode(control, mode)) return;
    ControlBody *b = controlBody(control);
    framedPaint(b);
    // The bevel and caption are drawn here, but the view's content comes from its own repaint,
    // which runs glViewPaint and so the client's onChange.
    if (b->fields[0]) wm_gadget_redraw(b->fields[0]);
}
