/* Off-screen bitmaps: drawing contexts on a memory device context, copied
 * with blits; one-bit bitmaps are stencils whose black pixels (the ink) are
 * painted onto other contexts in any colour code. */
#ifndef QV_WMGR_BITMAP_H
#define QV_WMGR_BITMAP_H

#include <stdint.h>
#include <windows.h>

#include "sdk/qv_abi.h"
#include "wmgr/display/drawctx.h"

#ifdef __cplusplus
extern "C" {
#endif

#define DS_BITMAP_TAG 0x05551212u

typedef struct DsBitmap {
    int32_t width;
    int32_t height;
    int32_t mono;
    HBITMAP bitmap;
    HDC dc;
} DsBitmap;

/* A drawing context on a bitmap: the tag marks it as one. */
typedef struct BitmapCtx {
    DrawCtx ctx;
    uint32_t tag;
    DsBitmap *bitmap;
} BitmapCtx;

/* A bitmap of the screen's kind, or one bit deep; null when it cannot be
 * made. */
BitmapCtx *ds_bitmap_new(int32_t width, int32_t height, int32_t mono);
BitmapCtx *ds_bitmap_like(const BitmapCtx *like);
void ds_bitmap_free(BitmapCtx *bitmap);
/* Copies a rectangle of the bitmap (SRCCOPY). */
void ds_blit(BitmapCtx *source, int sx, int sy, DrawCtx *dest, int x, int y, int width, int height);
/* Paints the stencil's ink in `ink`, and the rest in `background` unless it
 * has no palette index (then the rest stays as it was). */
void ds_stencil(BitmapCtx *stencil, int32_t ink, int32_t background, int sx, int sy, DrawCtx *dest, int x,
                int y, int width, int height);
/* Paints the ink only where the destination shows `background`; the
 * stencil loses its ink elsewhere. */
void ds_inject(BitmapCtx *stencil, int32_t ink, int32_t background, int sx, int sy, DrawCtx *dest, int x,
               int y, int width, int height);
/* Sets one pixel to black (ink). */
void ds_bitmap_plot_ink(BitmapCtx *bitmap, int x, int y);

#ifdef __cplusplus
}
#endif

QV_SDK_SIZE(DsBitmap, 20);
QV_SDK_OFFSET(DsBitmap, bitmap, 12);
QV_SDK_OFFSET(DsBitmap, dc, 16);
QV_SDK_SIZE(BitmapCtx, 20);
QV_SDK_OFFSET(BitmapCtx, tag, 12);
QV_SDK_OFFSET(BitmapCtx, bitmap, 16);

#endif
