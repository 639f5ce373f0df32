/* Captions and field bevels of the control classes. */
#include "panels/control_paint.h"

#include "panels/draw_helpers.h"
#include "wmgr/display/colour.h"
#include "wmgr/display/draw.h"

int32_t controlInkColour(const ControlBody *body) {
    return (body->state & CS_GHOSTED) ? COLOUR_CAPTION_SHADOW : COLOUR_TEXT;
}

void drawControlCaption(const ControlBody *body, int32_t x) {
    if (!body->caption[0]) return;
    ds_text(body->panel->drawctx, body->caption, controlInkColour(body), DS_NO_COLOUR, x,
            body->top + (body->height - panelFontHeight()) / 2);
}

void drawFieldBevel(DrawCtx *ctx, const WmGadget *field) {
    int32_t x, y, w, h;
    wm_gadget_get_rect(field, &x, &y, &w, &h);
    ds_draw_bevel(ctx, x - 2, y - 2, w + 4, h + 4, 1);
}
