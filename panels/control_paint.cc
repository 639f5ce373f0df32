/* Captions and field bevels of the control classes. */
#include "panels/control_paint.h"

#include "panels/draw_helpers.h"
#include "wmgr/display/colour.h"
#include "wmgr/display/draw.h"
#include "wmgr/display/text.h"

int32_t controlInkColour(const ControlBody *body) {
    return (body->state & CS_GHOSTED) ? COLOUR_CAPTION_SHADOW : COLOUR_TEXT;
}

void drawControlCaption(const ControlBody *body, int32_t x) {
    if (!body->caption[0]) return;
    DrawCtx *ctx = body->panel->drawctx;
    int32_t f = panelFontHeight(), y = body->top + (body->height - f) / 2;
    // The text's cell is cleared first: smoothed text drawn over its own
    // earlier ink (a ghosted caption drawn normally again, or one refresh
    // after another) would otherwise keep the old colour and thicken.
    ds_fill(ctx, COLOUR_BACKGROUND, x, y, ds_text_width(body->caption), f);
    ds_text(ctx, body->caption, controlInkColour(body), DS_NO_COLOUR, x, y);
}

void drawFieldBevel(DrawCtx *ctx, const WmGadget *field) {
    int32_t x, y, w, h;
    wm_gadget_get_rect(field, &x, &y, &w, &h);
    ds_draw_bevel(ctx, x - 2, y - 2, w + 4, h + 4, 1);
}
