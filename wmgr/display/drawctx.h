/* Drawing contexts, the pen and brush caches and the selection cache.
 * A drawing context wraps a device context (its own, obtained from a window,
 * or one given by the caller); pens and brushes are made once per colour
 * value and kept until the module detaches; the selection cache in the
 * Display record skips redundant SelectObject and SetROP2 calls. */
#ifndef QV_WMGR_DRAWCTX_H
#define QV_WMGR_DRAWCTX_H

#include <stdint.h>
#include <windows.h>

#include "sdk/qv_abi.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct DrawCtx {
    HDC dc;
    HWND window;  /* set when the context owns a device context of this window */
    int32_t mono; /* nonzero for one-bit bitmaps */
} DrawCtx;

/* Line styles of ds_pen and ds_line. */
enum {
    DS_LINE_SOLID = 0,
    DS_LINE_ALTERNATE = 1, /* every other pixel */
    DS_LINE_DASH = 2,      /* one on, one off */
    DS_LINE_DASH_DOT = 3   /* one on, three off */
};

/* Mix modes the library selects. */
enum { DS_MIX_NONE = -1, DS_MIX_COPY = R2_COPYPEN, DS_MIX_INVERT = R2_NOT };

/* Cached pen and brush records (module-local lists; the links come first). */
typedef struct DsPen {
    struct DsPen *next;
    struct DsPen *prev;
    HPEN pen;
    COLORREF colour;
    int32_t style;
} DsPen;

typedef struct DsBrush {
    struct DsBrush *next;
    struct DsBrush *prev;
    HBRUSH brush;
    COLORREF colour;
} DsBrush;

/* Checkpointed.  With a window, obtains and owns its device context
 * (failure 6664); otherwise wraps `dc`.  Selects the UI font, transparent
 * background, and realises the shared palette unless monochrome. */
void ds_drawctx_init(DrawCtx *ctx, HDC dc, HWND window, int32_t mono);
/* Releases an owned device context and clears the context. */
void ds_drawctx_done(DrawCtx *ctx);
HDC ds_drawctx_dc(const DrawCtx *ctx);
void ds_drawctx_realize(DrawCtx *ctx);

/* The cached pen or brush for a colour value, made on first use; null when
 * it cannot be made (the caller's checkpoint is not disturbed). */
DsPen *ds_pen(int32_t style, COLORREF colour);
DsBrush *ds_brush(COLORREF colour);
/* Selects brush, pen and mix mode (DS_MIX_NONE: leave it) through the
 * selection cache; a null dc only forgets the cached context. */
void ds_select(HDC dc, DsPen *pen, DsBrush *brush, int32_t mix);

/* Forgets the selection cache of the record in use (context, pen, brush
 * and mix), so that the next ds_select selects everything afresh. */
void ds_selection_reset(void);

/* The module's pen and brush lists: ds_caches_init empties them for a new
 * attachment, ds_caches_free deletes every pen and brush and frees its
 * record. */
void ds_caches_init(void);
void ds_caches_free(void);

#ifdef __cplusplus
}
#endif

QV_SDK_SIZE(DrawCtx, 12);
QV_SDK_OFFSET(DrawCtx, dc, 0);
QV_SDK_OFFSET(DrawCtx, window, 4);
QV_SDK_OFFSET(DrawCtx, mono, 8);
QV_SDK_SIZE(DsPen, 20);
QV_SDK_OFFSET(DsPen, pen, 8);
QV_SDK_OFFSET(DsPen, colour, 12);
QV_SDK_OFFSET(DsPen, style, 16);
QV_SDK_SIZE(DsBrush, 16);
QV_SDK_OFFSET(DsBrush, brush, 8);
QV_SDK_OFFSET(DsBrush, colour, 12);

#endif
