/* Drawing primitives in colour codes: fills, pixels, lines, text, glyphs,
 * and the direct-colour forms.  A colour of 4096 draws nothing. */
#ifndef QV_WMGR_DRAW_H
#define QV_WMGR_DRAW_H

#include <stdint.h>

#include "wmgr/display/drawctx.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A negative width or height extends the rectangle left of x or above y. */
void ds_fill(DrawCtx *ctx, int32_t colour, int x, int y, int width, int height);
void ds_fill_corners(DrawCtx *ctx, int32_t colour, int x1, int y1, int x2, int y2);
void ds_plot(DrawCtx *ctx, int32_t colour, int x, int y);
/* Packed direct colour 0x00RRBBGG. */
void ds_fill_rgb(DrawCtx *ctx, uint32_t packed, int x, int y, int width, int height);
void ds_plot_rgb(DrawCtx *ctx, uint32_t packed, int x, int y);
/* Inverts the rectangle unless either colour is 4096. */
void ds_invert_pair(DrawCtx *ctx, int32_t a, int32_t b, int x, int y, int width, int height);
/* A line that includes both end points. */
void ds_line(DrawCtx *ctx, int32_t colour, int x1, int y1, int x2, int y2, int style);
/* Text with its cell's top-left at (x, y); background 4096 is transparent. */
void ds_text(DrawCtx *ctx, const char *text, int32_t colour, int32_t background, int x, int y);
void ds_text_n(DrawCtx *ctx, const char *text, int count, int32_t colour, int32_t background, int x, int y);
void ds_draw_glyph(DrawCtx *ctx, uint32_t id, int32_t colour, int x, int y);

/* Corner flags of buttons: squared instead of cut or rounded. */
enum {
    DS_CORNER_TOP_LEFT = 1,
    DS_CORNER_TOP_RIGHT = 2,
    DS_CORNER_BOTTOM_LEFT = 4,
    DS_CORNER_BOTTOM_RIGHT = 8
};

/* Button states. */
enum { DS_BUTTON_NORMAL = 0, DS_BUTTON_SELECTED = 1, DS_BUTTON_DISABLED = 2 };

/* A two-pixel bevel just inside (x, y, w, h); its corner pixels stay. */
void ds_draw_bevel(DrawCtx *ctx, int x, int y, int w, int h, int inset);
/* A five-row horizontal separator centred on row y. */
void ds_draw_groove(DrawCtx *ctx, int y, int x, int w);
void ds_draw_button(DrawCtx *ctx, int state, int x, int y, int w, int h, int corners);
void ds_draw_square_button(DrawCtx *ctx, int state, int x, int y, int w, int h, int corners);

#ifdef __cplusplus
}
#endif

#endif
