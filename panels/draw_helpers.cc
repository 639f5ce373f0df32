/* Button faces, glyph buttons, the palette grid and colour swatches. */
#include "panels/draw_helpers.h"

#include <string.h>

#include "wmgr/display/colour.h"
#include "wmgr/display/display.h"
#include "wmgr/display/draw.h"
#include "wmgr/display/glyph.h"
#include "wmgr/display/palette.h"
#include "wmgr/display/text.h"

namespace {

const int32_t kTextInset = 5;  // between a button's edge and its caption
const int32_t kGridColumns = 16;

// How much of a caption a button of `width` shows: the whole caption when
// it fits with 10 pixels to spare, else its longest beginning that fits in
// width - 10.  Sets the shown width and returns the shown length.
int fitCaption(const char *caption, int32_t width, int32_t *shownWidth) {
    int length = 0;
    while (caption[length])
        ++length;
    int32_t w = ds_text_width(caption);
    if (width < w + 10) {
        length = ds_text_fit(caption, width - 10 > 0 ? width - 10 : 0);
        w = ds_text_width_n(caption, length);
    }
    *shownWidth = w;
    return length;
}

}  // namespace

int32_t panelFontHeight(void) {
    const DisplayInfo *info = ds_info();
    return info ? info->fontHeight : 0;
}

// The caption of a button: with no width given, the whole caption and a
// width of its text plus `extra`, inset by `naturalInset`; with a width, the
// part of the caption that fits, centred.  Returns the characters to draw.
static int layoutCaption(const char *caption, int32_t extra, int32_t naturalInset, int32_t *width,
                         int32_t *inset) {
    int32_t w = ds_text_width(caption);
    if (*width == 0) {
        *width = w + extra;
        *inset = naturalInset;
        return (int)strlen(caption);
    }
    int length = fitCaption(caption, *width, &w);
    *inset = (*width - w - 10) / 2;
    return length;
}

void drawTextButton(DrawCtx *ctx, const char *caption, int32_t state, int32_t x, int32_t y, int32_t width,
                    int32_t height) {
    if (!caption) return;
    int32_t f = panelFontHeight();
    if (height == 0) height = f + 8;
    int32_t inset;
    int length = layoutCaption(caption, 20, kTextInset, &width, &inset);
    ds_draw_button(ctx, state, x, y, width, height, 0);
    ds_text_n(ctx, caption, length, COLOUR_TEXT, DS_NO_COLOUR, x + inset + kTextInset, y + (height - f) / 2);
}

void drawChoiceButton(DrawCtx *ctx, const char *caption, int32_t state, int32_t corners, int32_t x, int32_t y,
                      int32_t width, int32_t height) {
    if (!caption) return;
    int32_t f = panelFontHeight();
    ds_draw_button(ctx, state, x, y, width, height, corners);
    int32_t w = ds_text_width(caption);
    if (w + 10 <= width) {
        ds_text(ctx, caption, COLOUR_TEXT, DS_NO_COLOUR, x + (width - w - 10) / 2 + kTextInset,
                y + (height - f) / 2);
    } else {
        // Too wide: the beginning that fits, from the left text inset.
        int32_t shown;
        int length = fitCaption(caption, width, &shown);
        ds_text_n(ctx, caption, length, COLOUR_TEXT, DS_NO_COLOUR, x + kTextInset, y + (height - f) / 2);
    }
}

void drawPopupButton(DrawCtx *ctx, const char *caption, int32_t x, int32_t y, int32_t width, int32_t height) {
    if (!caption) return;
    int32_t f = panelFontHeight();
    if (height == 0) height = f + 2;
    int32_t inset;
    int length = layoutCaption(caption, 18, 4, &width, &inset);
    ds_draw_button(ctx, 0, x, y, width, height, 0);
    ds_text_n(ctx, caption, length, COLOUR_TEXT, DS_NO_COLOUR, x + inset + kTextInset, y + (height - f) / 2);
    int gw = 0, gh = 0;
    ds_glyph_size(DS_GLYPH_UP_DOWN, &gw, &gh);
    ds_draw_glyph(ctx, DS_GLYPH_UP_DOWN, COLOUR_TEXT, x + width - 5 - gw, y + height / 2 - gh / 2);
}

void drawGlyphCentred(DrawCtx *ctx, uint32_t glyph, int32_t colour, int32_t x, int32_t y, int32_t width,
                      int32_t height) {
    int gw = 0, gh = 0;
    ds_glyph_size(glyph, &gw, &gh);
    ds_draw_glyph(ctx, glyph, colour, x + width / 2 - gw / 2, y + height / 2 - gh / 2);
}

void drawArrowButton(DrawCtx *ctx, int32_t state, int32_t x, int32_t y, int32_t width, int32_t height) {
    ds_draw_button(ctx, state, x, y, width, height, 0);
    drawGlyphCentred(ctx, DS_GLYPH_LEFT_RIGHT, COLOUR_TEXT, x, y, width, height);
}

void miniButtonSize(int32_t *width, int32_t *height) {
    int gw = 0, gh = 0;
    ds_glyph_size(DS_GLYPH_LEFT_RIGHT, &gw, &gh);
    if (width) *width = gw + 10;
    if (height) *height = panelFontHeight() + 2;
}

void drawPaletteGrid(DrawCtx *ctx, int32_t x, int32_t y, int32_t width, int32_t height, int32_t selected) {
    const DisplayInfo *info = ds_info();
    if (!info || info->bitsPerPixel <= 0) return;
    int32_t bits = info->bitsPerPixel > 12 ? 12 : info->bitsPerPixel;  // colour codes stop at 4095
    int32_t n = 1 << bits;
    int32_t cw = width / kGridColumns;
    // Fewer than 16 colours still make one (partly filled) row.
    int32_t rows = n >= kGridColumns ? n / kGridColumns : 1;
    int32_t ch = n > kGridColumns ? height / rows : height;
    x += (width - kGridColumns * cw) / 2;
    y += (height - rows * ch) / 2;
    for (int32_t i = 0; i < n; ++i) {
        int32_t cx = x + (i % kGridColumns) * cw, cy = y + (i / kGridColumns) * ch;
        if (i == selected) {
            ds_fill(ctx, COLOUR_TEXT, cx, cy, cw, ch);
            ds_fill(ctx, COLOUR_CAPTION_FACE, cx + 1, cy + 1, cw - 2, ch - 2);
            ds_fill(ctx, i, cx + 2, cy + 2, cw - 4, ch - 4);
        } else {
            ds_fill(ctx, i, cx, cy, cw, ch);
        }
    }
    ds_draw_bevel(ctx, x - 2, y - 2, kGridColumns * cw + 4, rows * ch + 4, 0);
}

void drawColourSwatch(DrawCtx *ctx, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour) {
    const DisplayInfo *info = ds_info();
    if (!info || info->bitsPerPixel == 0) {
        ds_fill_rgb(ctx, colour & 0xFFFFFF, x, y, width, height);
    } else {
        int32_t slot = (int32_t)(colour >> 24);
        ds_set_palette_rgb(colour & 0xFFFFFF, slot);
        ds_drawctx_realize(ctx);
        ds_fill(ctx, slot, x, y, width, height);
    }
    ds_draw_bevel(ctx, x - 2, y - 2, width + 4, height + 4, 1);
}
