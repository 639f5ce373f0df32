/* Drawing helpers shared by the panel window and the control classes:
 * button faces, glyph buttons, the palette grid and colour swatches.
 * Coordinates are in the panel's client area. */
#ifndef QV_PANELS_DRAW_HELPERS_H
#define QV_PANELS_DRAW_HELPERS_H

#include <stdint.h>

#include "wmgr/display/drawctx.h"

/* Interface colour codes the panels draw with. */
enum {
    COLOUR_BACKGROUND = 4098,
    COLOUR_CAPTION_SHADOW = 4099,
    COLOUR_CAPTION_FACE = 4100,
    COLOUR_TEXT = 4101,     /* button and label text; middle caption layer */
    COLOUR_CELL_TEXT = 4102 /* text of display cells */
};

/* The user-interface font height. */
int32_t panelFontHeight(void);

void drawTextButton(DrawCtx *ctx, const char *caption, int32_t state, int32_t x, int32_t y, int32_t width,
                    int32_t height);
void drawChoiceButton(DrawCtx *ctx, const char *caption, int32_t state, int32_t corners, int32_t x, int32_t y,
                      int32_t width, int32_t height);
void drawPopupButton(DrawCtx *ctx, const char *caption, int32_t x, int32_t y, int32_t width, int32_t height);
void drawArrowButton(DrawCtx *ctx, int32_t state, int32_t x, int32_t y, int32_t width, int32_t height);
void drawGlyphCentred(DrawCtx *ctx, uint32_t glyph, int32_t colour, int32_t x, int32_t y, int32_t width,
                      int32_t height);
void miniButtonSize(int32_t *width, int32_t *height);
void drawPaletteGrid(DrawCtx *ctx, int32_t x, int32_t y, int32_t width, int32_t height, int32_t selected);
void drawColourSwatch(DrawCtx *ctx, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour);

#endif
