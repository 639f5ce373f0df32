/* The library's framed shapes: bevels, grooves, rounded and square buttons,
 * built from fills, pixels and lines in named interface colours. */
#include "wmgr/display/colour.h"

#include <stdbool.h>
#include "wmgr/display/draw.h"

/* Two-pixel frame: top-left edges in tl, bottom-right edges in br, and the
 * two pixels where they meet in k. */
static void frame2(DrawCtx *c, int x, int y, int w, int h, int32_t tl, int32_t br, int32_t k) {
    ds_fill(c, tl, x + 2, y + 1, w - 4, 2);
    ds_fill(c, tl, x + 1, y + 2, 2, h - 4);
    ds_fill(c, br, x + 2, y + h - 3, w - 4, 2);
    ds_fill(c, br, x + w - 3, y + 2, 2, h - 4);
    /* The strips overlap in exactly two pixels, at the inner bottom-left and inner top-right,
       where br has just covered tl. Plotting them last gives the joint its own colour. The four
       outer corner pixels of the frame are left alone. */
    ds_plot(c, k, x + 2, y + h - 3);
    ds_plot(c, k, x + w - 3, y + 2);
}

/* One-pixel frame in e around an interior in i. */
static void frame1(DrawCtx *c, int x, int y, int w, int h, int32_t e, int32_t i) {
    ds_fill(c, e, x + 2, y + 1, w - 4, 1);
    ds_fill(c, e, x + 2, y + h - 2, w - 4, 1);
    ds_fill(c, e, x + 1, y + 2, 1, h - 4);
    ds_fill(c, e, x + w - 2, y + 2, 1, h - 4);
    /* Reaches one pixel further out than the face fill of ds_draw_square_button, which starts 3
       in, so no gap is left between the one-pixel edge and the face. */
    ds_fill(c, i, x + 2, y + 2, w - 4, h - 4);
}

/* Outline with cut corners; flagged corners are filled in. */
static void outline(DrawCtx *c, int x, int y, int w, int h, int32_t col, int corners) {
    ds_fill(c, col, x + 1, y, w - 2, 1);
    ds_fill(c, col, x + 1, y + h - 1, w - 2, 1);
    ds_fill(c, col, x, y + 1, 1, h - 2);
    ds_fill(c, col, x + w - 1, y + 1, 1, h - 2);
    /* The edges stop one pixel short of each corner; these four pixels, one step in diagonally,
       close the cut. The true corner pixels stay untouched unless flagged. */
    ds_plot(c, col, x + 1, y + 1);
    ds_plot(c, col, x + w - 2, y + 1);
    ds_plot(c, col, x + w - 2, y + h - 2);
    ds_plot(c, col, x + 1, y + h - 2);
    if (corners & DS_CORNER_TOP_LEFT) ds_plot(c, col, x, y);
    if (corners & DS_CORNER_TOP_RIGHT) ds_plot(c, col, x + w - 1, y);
    if (corners & DS_CORNER_BOTTOM_LEFT) ds_plot(c, col, x, y + h - 1);
    if (corners & DS_CORNER_BOTTOM_RIGHT) ds_plot(c, col, x + w - 1, y + h - 1);
}

/* Squares a rounded corner at (cx, cy); sx and sy (+1 or -1) point into the
 * shape. */
static void square_corner(DrawCtx *c, int32_t col, int cx, int cy, int sx, int sy) {
    ds_fill(c, col, cx, cy, 2 * sx, 2 * sy);
    /* The block accounts for two pixels along each side and these plots for the third, which joins
       the corner to the straight edges of rounded_outline, starting 3 in. At a right or bottom
       corner the sizes passed to ds_fill are negative. */
    ds_plot(c, col, cx + 2 * sx, cy);
    ds_plot(c, col, cx, cy + 2 * sy);
}

/* Outline with rounded corners; flagged corners are squared. */
static void rounded_outline(DrawCtx *c, int x, int y, int w, int h, int32_t col, int corners) {
    /* r and b are the last column and row inside the shape, not one past them. With x = 10 and w =
       20, r is 29 and the top edge covers columns 13 to 26, three short at both ends. */
    int r = x + w - 1, b = y + h - 1;
    ds_fill(c, col, x + 3, y, w - 6, 1);
    ds_fill(c, col, x + 3, b, w - 6, 1);
    ds_fill(c, col, x, y + 3, 1, h - 6);
    ds_fill(c, col, r, y + 3, 1, h - 6);
    ds_line(c, col, x + 1, y + 2, x + 2, y + 1, DS_LINE_SOLID);
    ds_line(c, col, r - 1, y + 2, r - 2, y + 1, DS_LINE_SOLID);
    ds_line(c, col, r - 1, b - 2, r - 2, b - 1, DS_LINE_SOLID);
    ds_line(c, col, x + 1, b - 2, x + 2, b - 1, DS_LINE_SOLID);
    if (corners & DS_CORNER_TOP_LEFT) square_corner(c, col, x, y, 1, 1);
    if (corners & DS_CORNER_TOP_RIGHT) square_corner(c, col, r, y, -1, 1);
    if (corners & DS_CORNER_BOTTOM_LEFT) square_corner(c, col, x, b, 1, -1);
    if (corners & DS_CORNER_BOTTOM_RIGHT) square_corner(c, col, r, b, -1, -1);
}

/* The inner bevel of a rounded button. */
static void rounded_bevel(DrawCtx *c, int x, int y, int w, int h, int32_t light, int32_t dark) {
    int r = x + w - 1, b = y + h - 1;
    ds_fill(c, light, x + 3, y + 1, w - 6, 2);
    ds_fill(c, light, x + 1, y + 3, 2, h - 6);
    /* The bevel's diagonals end 3 pixels in, on the corners of the face area, so the face has to
       be filled before the bevel is drawn. Light takes both left corners and dark both right ones. */
    ds_line(c, light, x + 2, y + 2, x + 3, y + 3, DS_LINE_SOLID);
    ds_line(c, light, x + 2, b - 2, x + 3, b - 3, DS_LINE_SOLID);
    ds_fill(c, dark, x + 3, b - 2, w - 6, 2);
    ds_fill(c, dark, r - 2, y + 3, 2, h - 6);
    ds_line(c, dark, r - 2, b - 2, r - 3, b - 3, DS_LINE_SOLID);
    ds_line(c, dark, r - 2, y + 2, r - 3, y + 3, DS_LINE_SOLID);
}

/* Lets the buttons be drawn whole or not at all: one colour without a mapping, shown by a negative
   index, is enough to refuse. */
static bool all_mapped(int32_t a, int32_t b, int32_t c, int32_t d) {
    return ds_colour_index(a) >= 0 && ds_colour_index(b) >= 0 && ds_colour_index(c) >= 0 &&
           ds_colour_index(d) >= 0;
}

void ds_draw_bevel(DrawCtx *ctx, int x, int y, int w, int h, int inset) {
    int32_t light = ds_colour_index(DS_BEVEL_LIGHT), dark = ds_colour_index(DS_BEVEL_DARK);
    if (light < 0 || dark < 0) return;
    /* Growing the rectangle by one pixel on each side cancels the one-pixel margin that frame2
       leaves for an outline, so the bevel lies on the edge of the given rectangle. Inset only
       swaps the light and dark sides. */
    if (inset)
        frame2(ctx, x - 1, y - 1, w + 2, h + 2, dark, light, DS_WINDOW_BACKGROUND);
    else
        frame2(ctx, x - 1, y - 1, w + 2, h + 2, light, dark, DS_WINDOW_BACKGROUND);
}

/* y comes before x here, unlike in the other shapes, and names the centre row. The five rows run
   from y - 2 to y + 2 and taper towards the ends: for w = 10 they are 6, 8, 10, 8 and 6 long. */
void ds_draw_groove(DrawCtx *ctx, int y, int x, int w) {
    ds_fill(ctx, DS_GROOVE_DARK, x + 2, y - 2, w - 4, 1);
    ds_fill(ctx, DS_GROOVE_DARK, x + 1, y - 1, w - 2, 1);
    ds_fill(ctx, DS_GROOVE_CENTRE, x, y, w, 1);
    ds_fill(ctx, DS_GROOVE_LIGHT, x + 1, y + 1, w - 2, 1);
    ds_fill(ctx, DS_GROOVE_LIGHT, x + 2, y + 2, w - 4, 1);
}

void ds_draw_button(DrawCtx *ctx, int state, int x, int y, int w, int h, int corners) {
    int32_t face, light, dark;
    if (state == DS_BUTTON_NORMAL) {
        face = DS_BUTTON_FACE, light = DS_BUTTON_LIGHT, dark = DS_BUTTON_DARK;
    } else if (state == DS_BUTTON_SELECTED) {
        face = DS_SELECTED_FACE, light = DS_SELECTED_LIGHT, dark = DS_SELECTED_DARK;
    } else {
        /* Any other state uses one colour throughout, so the bevel merges into the face and the
           button looks flat. */
        face = light = dark = DS_BUTTON_DARK;
    }
    /* Tested before the first fill, so that a missing colour cannot leave a half-drawn button. */
    if (!all_mapped(DS_BUTTON_OUTLINE, face, light, dark)) return;
    ds_fill(ctx, face, x + 3, y + 3, w - 6, h - 6);
    rounded_outline(ctx, x, y, w, h, DS_BUTTON_OUTLINE, corners);
    rounded_bevel(ctx, x, y, w, h, light, dark);
}

void ds_draw_square_button(DrawCtx *ctx, int state, int x, int y, int w, int h, int corners) {
    int32_t face = state == DS_BUTTON_NORMAL     ? DS_BUTTON_FACE
                   : state == DS_BUTTON_SELECTED ? DS_SELECTED_SQUARE_FACE
                                                 : DS_BUTTON_DARK;
    int32_t light = state == DS_BUTTON_NORMAL ? DS_BUTTON_LIGHT : face;
    /* The dark colour is tested in every state because both frames below use it. Outside the
       normal state light equals face, so testing it adds no further condition. */
    if (!all_mapped(DS_BUTTON_OUTLINE, DS_BUTTON_DARK, face, light)) return;
    ds_fill(ctx, face, x + 3, y + 3, w - 6, h - 6);
    outline(ctx, x, y, w, h, DS_BUTTON_OUTLINE, corners);
    if (state == DS_BUTTON_NORMAL)
        frame2(ctx, x, y, w, h, light, DS_BUTTON_DARK, face);
    else
        frame1(ctx, x, y, w, h, DS_BUTTON_DARK, face);
}
