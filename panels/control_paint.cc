/* Captions and field bevels of the control classes. */
#include "panels/control_paint.h"

#include "panels/draw_helpers.h"
#include "wmgr/display/colour.h"
#include "wmgr/display/draw.h"
#include "wmgr/display/text.h"

int32_t controlInkColour(const ControlBody *body) {
    return (body->state & CS_GHOSTED) ? COLOUR_CAPTION_SHADOW : COLOUR_TEXT;
}

void drawControlText(const ControlBody *body, const char *text, int32_t x, int32_t y) {
    if (!text || !text[0]) return;
    DrawCtx *ctx = body->panel->drawctx;
    // The text's cell is cleared first: smoothed text drawn over its own
    // earlier ink (a ghosted text drawn normally again, or one refresh
    // after another) would otherwise keep the old colour and thicken.
    ds_fill(ctx, COLOUR_BACKGROUND, x, y, ds_text_width(text), panelFontHeight());
    ds_text(ctx, text, controlInkColour(body), DS_NO_COLOUR, x, y);
}

void drawControlCaption(const ControlBody *body, int32_t x) {
    drawControlText(body, body->caption, x, body->top + (body->height - panelFontHeight()) / 2);
}

void drawFieldBevel(DrawCtx *ctx, const WmGadget *field) {
    int32_t x, y, w, h;
    wm_gadget_get_rect(field, &x, &y, &w, &h);
    ds_draw_bevel(ctx, x - 2, y - 2, w + 4, h + 4, 1);
}
