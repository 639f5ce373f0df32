/* Off-screen bitmaps on memory device contexts, blits, and one-bit
 * stencils painted onto other contexts in colour codes. */
#include "wmgr/display/bitmap.h"

#include <stdbool.h>

#include "wmgr/core/checkpoint.h"
#include "wmgr/core/memory.h"
#include "wmgr/core/trace.h"
#include "wmgr/display/colour.h"
#include "wmgr/display/display.h"

/* Fetched on the first bitmap creation: stencils take the two-blit path
 * below NT. */
static bool level_known;
static int system_level;

/* Copy where the mask is 0 (ink), keep the destination where it is 1. */
static const DWORD ink_only_rop = 0xCCAA0000;

static void delete_object_action(void *object, void *unused) {
    (void)unused;
    DeleteObject((HGDIOBJ)object);
}

static void delete_dc_action(void *dc, void *unused) {
    (void)unused;
    DeleteDC((HDC)dc);
}

/* The black brush comes from the brush cache on each use: a brush record
 * kept across attachments would outlive the cache that frees it. */
static DsBrush *black_brush() { return ds_brush(RGB(0, 0, 0)); }

/* Paints the stencil's ink in `ink` and leaves the other pixels of the
 * destination as they are; the destination's background mode is opaque. */
static void paint_ink(BitmapCtx *stencil, int32_t ink, int sx, int sy, DrawCtx *dest, int x, int y, int width,
                      int height) {
    HDC src = stencil->ctx.dc, dst = dest->dc;
    COLORREF inkRef = ds_colour_ref(ink, dest);
    if (system_level < DS_LEVEL_NT) {
        SetTextColor(dst, RGB(0, 0, 0));
        SetBkColor(dst, RGB(255, 255, 255));
        BitBlt(dst, x, y, width, height, src, sx, sy, SRCAND);
        SetTextColor(dst, inkRef);
        SetBkColor(dst, RGB(0, 0, 0));
        BitBlt(dst, x, y, width, height, src, sx, sy, SRCPAINT);
    } else {
        SetTextColor(dst, inkRef);
        SetBkColor(dst, RGB(255, 255, 255));
        MaskBlt(dst, x, y, width, height, src, sx, sy, stencil->bitmap->bitmap, sx, sy, ink_only_rop);
    }
}

BitmapCtx *ds_bitmap_new(int32_t width, int32_t height, int32_t mono) {
    CK_OPERATION(NULL);
    BitmapCtx *b = (BitmapCtx *)ck_alloc(sizeof(BitmapCtx));
    ck_action(ck_free_action, b, CK_WORD(sizeof(BitmapCtx)));
    DsBitmap *rec = (DsBitmap *)ck_alloc(sizeof(DsBitmap));
    ck_action(ck_free_action, rec, CK_WORD(sizeof(DsBitmap)));
    if (!level_known) {
        system_level = ds_system_level();
        level_known = true;
    }
    HDC screen = GetDC(NULL);
    HBITMAP bitmap = NULL;
    if (!ck_fault_point())
        bitmap =
            mono ? CreateBitmap(width, height, 1, 1, NULL) : CreateCompatibleBitmap(screen, width, height);
    HDC dc = bitmap && !ck_fault_point() ? CreateCompatibleDC(screen) : NULL;
    if (screen) ReleaseDC(NULL, screen);
    if (!bitmap) ck_fail(CK_ERR_RESOURCE);
    ck_action(delete_object_action, bitmap, NULL);
    if (!dc) ck_fail(CK_ERR_RESOURCE);
    ck_action(delete_dc_action, dc, NULL);
    SelectObject(dc, bitmap);
    ds_drawctx_init(&b->ctx, dc, NULL, mono);
    rec->width = width;
    rec->height = height;
    rec->mono = mono;
    rec->bitmap = bitmap;
    rec->dc = dc;
    b->tag = DS_BITMAP_TAG;
    b->bitmap = rec;
    CK_RETURN(b);
}

BitmapCtx *ds_bitmap_like(const BitmapCtx *like) {
    return ds_bitmap_new(like->bitmap->width, like->bitmap->height, like->bitmap->mono);
}

void ds_bitmap_free(BitmapCtx *b) {
    if (!b) return;
    ds_drawctx_done(&b->ctx);
    DeleteDC(b->bitmap->dc);
    DeleteObject(b->bitmap->bitmap);
    ck_free(b->bitmap, sizeof(DsBitmap));
    ck_free(b, sizeof(BitmapCtx));
}

void ds_blit(BitmapCtx *source, int sx, int sy, DrawCtx *dest, int x, int y, int width, int height) {
    BitBlt(dest->dc, x, y, width, height, source->ctx.dc, sx, sy, SRCCOPY);
}

void ds_stencil(BitmapCtx *stencil, int32_t ink, int32_t background, int sx, int sy, DrawCtx *dest, int x,
                int y, int width, int height) {
    if (!stencil->bitmap->mono) {
        ck_trace("attempt to stencil a color bitmap.\n");
        return;
    }
    if (ds_colour_index(ink) < 0) return;
    SetBkMode(dest->dc, OPAQUE);
    if (ds_colour_index(background) >= 0) {
        SetTextColor(dest->dc, ds_colour_ref(ink, dest));
        SetBkColor(dest->dc, ds_colour_ref(background, dest));
        BitBlt(dest->dc, x, y, width, height, stencil->ctx.dc, sx, sy, SRCCOPY);
    } else {
        paint_ink(stencil, ink, sx, sy, dest, x, y, width, height);
    }
    SetBkMode(dest->dc, TRANSPARENT);
}

void ds_inject(BitmapCtx *stencil, int32_t ink, int32_t background, int sx, int sy, DrawCtx *dest, int x,
               int y, int width, int height) {
    if (!stencil->bitmap->mono) {
        ck_trace("attempt to inject a color bitmap.\n");
        return;
    }
    if (ds_colour_index(ink) < 0 || ds_colour_index(background) < 0) return;
    SetBkMode(stencil->ctx.dc, OPAQUE);
    SetBkMode(dest->dc, OPAQUE);
    SetTextColor(dest->dc, RGB(0, 0, 0));
    SetBkColor(dest->dc, ds_colour_ref(background, dest));
    /* Destination pixels of the background colour read as white: every
     * other pixel clears the stencil's ink. */
    BitBlt(stencil->ctx.dc, sx, sy, width, height, dest->dc, x, y, MERGEPAINT);
    paint_ink(stencil, ink, sx, sy, dest, x, y, width, height);
    SetBkMode(stencil->ctx.dc, TRANSPARENT);
    SetBkMode(dest->dc, TRANSPARENT);
}

void ds_bitmap_plot_ink(BitmapCtx *b, int x, int y) {
    ds_select(b->ctx.dc, NULL, black_brush(), DS_MIX_NONE);
    PatBlt(b->ctx.dc, x, y, 1, 1, PATCOPY);
}
