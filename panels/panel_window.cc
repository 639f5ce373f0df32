/* The panel window: buttons, paint order, keys and activation.
 *
 * Paint hold on activation changes: the panel never holds its painting, so
 * a release has no hold to match.  The activation function releases a hold
 * only while the window's hold count is above 0 (someone else holds it);
 * a release without a matching hold is ignored, so the count never goes
 * below 0 and the system repaints of the panel keep painting it after any
 * number of activation changes. */
#include "panels/panel_window.h"

#include "panels/control.h"
#include "panels/draw_helpers.h"
#include "wmgr/core/checkpoint.h"
#include "wmgr/display/colour.h"
#include "wmgr/display/draw.h"
#include "wmgr/display/text.h"
#include "wmgr/windows/events.h"

namespace {

const char kOk[] = "Ok";
const char kCancel[] = "Cancel";
const int32_t kButtonMargin = 16;
const int32_t kKeyEnter = 13;
const int32_t kKeyEscape = 27;
// Private message posted to the panel window to take activation back.
const UINT kTakeActivation = WM_APP + 0x2A1;

void QV_CALL buttonEvent(void *panel, void *result, int32_t, void *) {
    Panel *p = (Panel *)panel;
    p->result = (int32_t)(intptr_t)result;
    p->funcs->closePanel(p);
}

WmGadget *makeButton(Panel *p, int32_t result) {
    WmGadget *g = wm_gadget_new_area();
    if (g) {
        wm_gadget_set_event_fn(g, buttonEvent, p);
        wm_gadget_set_user2(g, (void *)(intptr_t)result);
    }
    return g;
}

void drawButton(DrawCtx *ctx, WmGadget *g, const char *caption) {
    if (!g) return;
    int32_t x, y, w, h;
    wm_gadget_get_rect(g, &x, &y, &w, &h);
    drawTextButton(ctx, caption, 0, x, y, w, h);
}

void QV_CALL panelPaint(WmWindow *, void *owner, DrawCtx *ctx, int32_t full) {
    Panel *p = (Panel *)owner;
    DrawCtx *own = p->drawctx;
    p->drawctx = ctx;
    ds_fill(ctx, COLOUR_BACKGROUND, 0, 0, p->width, p->height);
    drawButton(ctx, p->okButton, kOk);
    drawButton(ctx, p->cancelButton, kCancel);
    for (Control *c = p->firstControl; c; c = controlBody(c)->next)
        c->paint(c, full == 1 ? DM_NORMAL : DM_REFRESH);
    ds_draw_bevel(ctx, 0, 0, p->width, p->height, 0);
    if (p->caption) {
        int32_t f = panelFontHeight(), t = p->titleHeight;
        int32_t x = (p->width - ds_text_width(p->caption)) / 2, y = (t - f) / 2;
        ds_text(ctx, p->caption, COLOUR_CAPTION_SHADOW, DS_NO_COLOUR, x + 2, y + 2);
        ds_text(ctx, p->caption, COLOUR_TEXT, DS_NO_COLOUR, x + 1, y + 1);
        ds_text(ctx, p->caption, COLOUR_CAPTION_FACE, DS_NO_COLOUR, x, y);
        ds_draw_groove(ctx, t, 0, p->width);
        ds_draw_groove(ctx, p->height - t, 0, p->width);
    }
    if (p->onPaint) CK_CALL_CLIENT(p->onPaint(p, p->clientData, full));
    p->drawctx = own;
}

void QV_CALL panelKey(WmWindow *, void *owner, int32_t key) {
    Panel *p = (Panel *)owner;
    int32_t code = key & 0xFFFF;
    if (code == kKeyEnter || code == kKeyEscape) {
        p->result = code == kKeyEnter ? 1 : 0;
        p->funcs->closePanel(p);
    } else if (p->onKey) {
        CK_CALL_CLIENT(p->onKey(p, p->clientData, key));
    }
}

void QV_CALL panelActivate(WmWindow *w, void *owner, int32_t active) {
    Panel *p = (Panel *)owner;
    // Take activation back once the change under way is over (the system
    // does not change activation again from inside its notice); not while
    // the window is being hidden on its way out.
    HWND hwnd = wm_window_handle(w);
    if (!active && hwnd && IsWindowVisible(hwnd)) PostMessageA(hwnd, kTakeActivation, 0, 0);
    if (w->paintHold > 0) wm_window_hold_paint(w, 1);
    wm_window_refresh(w);
    if (p->onActivate) CK_CALL_CLIENT(p->onActivate(p, p->clientData));
}

// The window closed by the library (not through closePanel): the gadget
// windows went with it, so mark the fields and buttons closed, ready to
// open again with the panel.
void QV_CALL panelClosing(WmWindow *, void *owner) { panelCloseGadgets((Panel *)owner); }

// A window of the panel's own modal run keeps the activation: a dialog
// the panel opened, owned by the panel's window (directly or through
// another such dialog), or any window while the panel waits disabled for
// a modal run on its thread.  Other windows give it back to the panel.
bool ofOwnRun(HWND panel, HWND active) {
    if (!IsWindowEnabled(panel)) return true;
    for (HWND w = active; w; w = GetWindow(w, GW_OWNER))
        if (w == panel) return true;
    return false;
}

void QV_CALL takeActivation(void *window, WPARAM, LPARAM) {
    HWND hwnd = wm_window_handle((WmWindow *)window);
    if (!hwnd || !IsWindowVisible(hwnd)) return;
    HWND active = GetActiveWindow();
    if (active != hwnd && !ofOwnRun(hwnd, active)) SetActiveWindow(hwnd);
}

void openButton(WmGadget *g, WmWindow *w) {
    if (g && !wm_gadget_is_open(g)) wm_gadget_open(g, w);
}

void closeButton(WmGadget *g) {
    if (g && wm_gadget_is_open(g)) wm_gadget_close(g);
}

}  // namespace

void panelButtonSize(int32_t *width, int32_t *height) {
    *width = ds_text_width(kCancel) + 48;
    *height = panelFontHeight() + 4;
}

void panelWindowInit(Panel *p) {
    p->okButton = makeButton(p, 1);
    p->cancelButton = makeButton(p, 0);
    wm_window_set_key_fn(p->window, panelKey);
    wm_window_set_paint_fn(p->window, panelPaint);
    wm_window_set_activate_fn(p->window, panelActivate);
    wm_window_set_closing_fn(p->window, panelClosing);
}

void panelLayoutButtons(Panel *p) {
    int32_t bw, bh;
    panelButtonSize(&bw, &bh);
    int32_t t = p->titleHeight;
    int32_t y = p->height - t / 2 - bh / 2;
    if (p->okButton) {
        int32_t x = p->cancelButton ? kButtonMargin : (p->width - bw) >> 1;
        wm_gadget_set_rect(p->okButton, x, y, bw, bh);
    }
    if (p->cancelButton) wm_gadget_set_rect(p->cancelButton, p->width - bw - kButtonMargin, y, bw, bh);
}

void panelWindowOpened(Panel *p) {
    // Message hooks last until the native window is destroyed: add it anew
    // at every opening (without memory the panel simply does not take
    // activation back).
    wm_window_add_msg_hook(p->window, kTakeActivation, p->window, takeActivation);
}

void panelOpenGadgets(Panel *p) {
    openButton(p->okButton, p->window);
    openButton(p->cancelButton, p->window);
    for (Control *c = p->firstControl; c; c = controlBody(c)->next)
        openControlFields(c);
}

void panelCloseGadgets(Panel *p) {
    closeButton(p->okButton);
    closeButton(p->cancelButton);
    for (Control *c = p->firstControl; c; c = controlBody(c)->next)
        closeControlFields(c);
}
