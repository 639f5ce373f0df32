/* Drawing primitives in colour codes: fills, pixels, lines, text and glyphs,
 * and the direct-colour fills and pixels. */
#include "wmgr/display/draw.h"

#include <stdbool.h>
#include <stdlib.h>
#include <string.h>

#include "wmgr/display/colour.h"
#include "wmgr/display/display.h"
#include "wmgr/display/glyph.h"

/* The cached brush for a code, selected with the copy mix. */
static void select_fill_brush(DrawCtx *ctx, int32_t colour) {
    /* DS_MIX_NONE leaves the mix mode of the context as it is: PatBlt takes its raster operation
       as an argument and does not look at the SetROP2 mode. */
    ds_select(ctx->dc, NULL, ds_brush(ds_colour_ref(colour, ctx)), DS_MIX_NONE);
}

/* Reads the level that ds_start stored in the record instead of asking GetVersion for each pixel.
   Without a record the answer is false, so set_pixel takes SetPixelV. */
static bool win32s() {
    DisplayRecord *d = ds_current();
    return d && d->systemLevel == DS_LEVEL_WIN32S;
}

static void set_pixel(HDC dc, int x, int y, COLORREF colour) {
    if (win32s())
        SetPixel(dc, x, y, colour);
    else
        SetPixelV(dc, x, y, colour);
}

/* A negative size keeps the pixel at x or y inside the rectangle, hence the + 1: x 10 with width
   -3 becomes x 8 with width 3, which covers 8 to 10. */
void ds_fill(DrawCtx *ctx, int32_t colour, int x, int y, int width, int height) {
    if (colour == DS_NO_COLOUR) return;
    if (width < 0) {
        x += width + 1;
        width = -width;
    }
    if (height < 0) {
        y += height + 1;
        height = -height;
    }
    /* Handled before any brush is looked up, because the invert code has no palette index and
       DSTINVERT uses no brush. */
    if (colour == DS_INVERT) {
        PatBlt(ctx->dc, x, y, width, height, DSTINVERT);
        return;
    }
    select_fill_brush(ctx, colour);
    PatBlt(ctx->dc, x, y, width, height, PATCOPY);
}

void ds_fill_corners(DrawCtx *ctx, int32_t colour, int x1, int y1, int x2, int y2) {
    /* The far corner belongs to the rectangle: x1 5 and x2 9 give a width of 5. */
    ds_fill(ctx, colour, x1, y1, x2 - x1 + 1, y2 - y1 + 1);
}

void ds_plot(DrawCtx *ctx, int32_t colour, int x, int y) {
    if (colour == DS_NO_COLOUR) return;
    ds_select(ctx->dc, NULL, NULL, DS_MIX_COPY);
    set_pixel(ctx->dc, x, y, ds_colour_ref(colour, ctx));
}

/* The packed form keeps blue in the middle byte and green in the low one, so the bytes are
   reordered: 0x00112233 is red 0x11, blue 0x22, green 0x33 and becomes the COLORREF 0x00223311. */
static COLORREF packedToRef(uint32_t packed) {
    return RGB((BYTE)(packed >> 16), (BYTE)packed, (BYTE)(packed >> 8));
}

void ds_fill_rgb(DrawCtx *ctx, uint32_t packed, int x, int y, int width, int height) {
    if (width < 0) {
        x += width + 1;
        width = -width;
    }
    if (height < 0) {
        y += height + 1;
        height = -height;
    }
    /* Made for this call and not entered in the brush cache. */
    HBRUSH brush = CreateSolidBrush(packedToRef(packed));
    if (!brush) return;
    HGDIOBJ previous = SelectObject(ctx->dc, brush);
    PatBlt(ctx->dc, x, y, width, height, PATCOPY);
    /* Putting the old brush back keeps the selection cache true, since it still names that brush,
       and frees the new one for DeleteObject, which must not get a selected object. */
    SelectObject(ctx->dc, previous);
    DeleteObject(brush);
}

void ds_plot_rgb(DrawCtx *ctx, uint32_t packed, int x, int y) {
    set_pixel(ctx->dc, x, y, packedToRef(packed));
}

/* The two colours only decide whether anything happens. A second call with the same arguments
   restores the pixels. */
void ds_invert_pair(DrawCtx *ctx, int32_t a, int32_t b, int x, int y, int width, int height) {
    if (a == DS_NO_COLOUR || b == DS_NO_COLOUR) return;
    ds_fill(ctx, DS_INVERT, x, y, width, height);
}

void ds_line(DrawCtx *ctx, int32_t colour, int x1, int y1, int x2, int y2, int style) {
    if (colour == DS_NO_COLOUR) return;
    /* GDI leaves out a line's last pixel: carry the end one pixel further on
     * each axis whose doubled travel exceeds the other axis's travel. */
    int dx = x1 - x2, dy = y1 - y2;
    if (2 * dy > abs(dx))
        --y2;
    else if (2 * dy < -abs(dx))
        ++y2;
    /* Both tests use the distances taken before either end moved. From (0,0) to (10,3) only x2
       grows, to 11; to (10,8) both grow, giving (11,9). */
    if (2 * dx > abs(dy))
        --x2;
    else if (2 * dx < -abs(dy))
        ++x2;
    bool invert = colour == DS_INVERT;
    /* R2_NOT ignores the pen's colour, so inverted lines borrow the pen of code 0 and need none of
       their own. */
    DsPen *pen = ds_pen(style, ds_colour_ref(invert ? 0 : colour, ctx));
    ds_select(ctx->dc, pen, NULL, invert ? DS_MIX_INVERT : DS_MIX_COPY);
    MoveToEx(ctx->dc, x1, y1, NULL);
    LineTo(ctx->dc, x2, y2);
}

void ds_text(DrawCtx *ctx, const char *text, int32_t colour, int32_t background, int x, int y) {
    /* A null text becomes a count of 0, which ds_text_n turns away. */
    ds_text_n(ctx, text, text ? (int)strlen(text) : 0, colour, background, x, y);
}

void ds_text_n(DrawCtx *ctx, const char *text, int count, int32_t colour, int32_t background, int x, int y) {
    if (colour == DS_NO_COLOUR || !text || count <= 0) return;
    if (colour == DS_INVERT) {
        ds_select(ctx->dc, NULL, NULL, DS_MIX_INVERT);
    } else {
        SetTextColor(ctx->dc, ds_colour_ref(colour, ctx));
        ds_select(ctx->dc, NULL, NULL, DS_MIX_COPY);
    }
    if (background == DS_NO_COLOUR) {
        /* Set, not assumed: a client may have changed the mode of the
         * context it was handed. */
        SetBkMode(ctx->dc, TRANSPARENT);
        TextOutA(ctx->dc, x, y, text, count);
        return;
    }
    SetBkMode(ctx->dc, OPAQUE);
    SetBkColor(ctx->dc, ds_colour_ref(background, ctx));
    TextOutA(ctx->dc, x, y, text, count);
    /* Back to the transparent mode that ds_drawctx_init set up. */
    SetBkMode(ctx->dc, TRANSPARENT);
}

void ds_draw_glyph(DrawCtx *ctx, uint32_t id, int32_t colour, int x, int y) {
    const Glyph *g = ds_glyph_find(id);
    if (!g || colour == DS_NO_COLOUR) return;
    for (int row = 0; row < g->height; ++row)
        for (int column = 0; column < g->width; ++column)
            if (ds_glyph_bit(g, column, row)) ds_plot(ctx, colour, x + column, y + row);
}
