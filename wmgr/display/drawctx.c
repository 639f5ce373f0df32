/* Drawing contexts, the module's pen and brush caches, and the selection
 * cache of the Display record. */
#include "wmgr/display/drawctx.h"

#include <stdbool.h>

#include "wmgr/core/checkpoint.h"
#include "wmgr/core/list.h"
#include "wmgr/core/memory.h"
#include "wmgr/display/display.h"
#include "wmgr/display/palette.h"

/* Module-local: every module that links the library caches its own pens and
 * brushes, even when it draws through the host's Display record. */
static ListHead pens;
static ListHead brushes;
/* Stays false until the list heads are first initialised, so that ds_caches_free does not walk
   heads that were not set up. */
static bool caches_ready;

static void release_dc_action(void *window, void *dc) { ReleaseDC((HWND)window, (HDC)dc); }

/* The window's device context, released again if the caller fails. */
static HDC window_dc(HWND window) {
    /* A fault point that fires takes the same path as a failing GetDC. */
    HDC dc = ck_fault_point() ? NULL : GetDC(window);
    if (!dc) ck_fail(CK_ERR_WINDOW_DC);
    /* Registered under the checkpoint that ds_drawctx_init opened, and only once there is a
       context to release. */
    ck_action(release_dc_action, window, dc);
    return dc;
}

/* Dash lengths of the user styles on NT. */
static const DWORD dashes[2][4] = {{1, 1, 1, 1}, {1, 3, 1, 3}};

/* The style must be 0 to 3, because it indexes kStyles below; ds_pen sees to that. Outside NT the
   styles map to the nearest stock patterns of CreatePen, where width 0 means one pixel. */
static HPEN create_pen(int32_t style, COLORREF colour, int level) {
    if (level != DS_LEVEL_NT) {
        static const int kStyles[4] = {PS_SOLID, PS_DOT, PS_DASH, PS_DASHDOTDOT};
        return CreatePen(kStyles[style], 0, colour);
    }
    LOGBRUSH brush = {BS_SOLID, colour, 0};
    const DWORD base = PS_COSMETIC | PS_ENDCAP_FLAT | PS_JOIN_BEVEL;
    switch (style) {
    case DS_LINE_ALTERNATE:
        return ExtCreatePen(base | PS_ALTERNATE, 1, &brush, 0, NULL);
    case DS_LINE_DASH:
        return ExtCreatePen(base | PS_USERSTYLE, 1, &brush, 4, dashes[0]);
    case DS_LINE_DASH_DOT:
        return ExtCreatePen(base | PS_USERSTYLE, 1, &brush, 4, dashes[1]);
    default:
        return ExtCreatePen(base | PS_SOLID, 1, &brush, 0, NULL);
    }
}

void ds_selection_reset(void) {
    DisplayRecord *d = ds_current();
    if (!d) return;
    d->cacheDc = NULL;
    d->cachePen = NULL;
    d->cacheBrush = NULL;
    d->cacheMix = DS_MIX_NONE;
}

/* Freeing comes first, since initialising a filled list would lose its records and their GDI
   objects. On the first call the flag is still false and nothing is freed. */
void ds_caches_init(void) {
    ds_caches_free();
    list_init(&pens);
    list_init(&brushes);
    caches_ready = true;
}

/* The flag stays set and the heads stay valid, so ds_pen and ds_brush can fill the emptied lists
   again. */
void ds_caches_free(void) {
    if (!caches_ready) return;
    DsPen *p;
    while ((p = (DsPen *)list_rem_head(&pens)) != NULL) {
        DeleteObject(p->pen);
        ck_free(p, sizeof(DsPen));
    }
    DsBrush *b;
    while ((b = (DsBrush *)list_rem_head(&brushes)) != NULL) {
        DeleteObject(b->brush);
        ck_free(b, sizeof(DsBrush));
    }
}

/* Under a checkpoint of its own that stops a failure: the caller gets null
 * and its own checkpoint is not disturbed. */
static DsPen *newPen(int32_t style, COLORREF colour) {
    CK_CATCH(NULL);
    DsPen *p = (DsPen *)ck_alloc(sizeof(DsPen));
    /* From here until the pen exists, a failure has to give the record back. */
    ck_action(ck_free_action, p, CK_WORD(sizeof(DsPen)));
    DisplayRecord *d = ds_current();
    /* Without a record the pen is made the NT way. */
    p->pen = ck_fault_point() ? NULL : create_pen(style, colour, d ? d->systemLevel : DS_LEVEL_NT);
    if (!p->pen) ck_fail(CK_ERR_RESOURCE);
    p->colour = colour;
    p->style = style;
    /* Linked last, so a search does not meet a record without a pen. */
    list_add_head(&pens, (ListNode *)p);
    CK_RETURN(p);
}

DsPen *ds_pen(int32_t style, COLORREF colour) {
    if (!caches_ready) ds_caches_init();
    /* Unknown styles become solid before the search, so style 7 shares the solid pen instead of
       adding a duplicate. */
    int32_t known = style >= DS_LINE_SOLID && style <= DS_LINE_DASH_DOT ? style : DS_LINE_SOLID;
    /* The walk ends at the node whose next link is null; that node closes the list and is not a
       pen. */
    for (ListNode *n = pens.first; n->next; n = n->next) {
        DsPen *p = (DsPen *)n;
        if (p->colour == colour && p->style == known) return p;
    }
    return newPen(known, colour);
}

/* The key is the colour value, not the colour code. Under the default map codes 4098 and 4112 both
   give index 19, so on a colour context they share the brush for 0x01000013. */
DsBrush *ds_brush(COLORREF colour) {
    if (!caches_ready) ds_caches_init();
    for (ListNode *n = brushes.first; n->next; n = n->next) {
        DsBrush *b = (DsBrush *)n;
        if (b->colour == colour) return b;
    }
    CK_CATCH(NULL);
    DsBrush *b = (DsBrush *)ck_alloc(sizeof(DsBrush));
    ck_action(ck_free_action, b, CK_WORD(sizeof(DsBrush)));
    b->brush = ck_fault_point() ? NULL : CreateSolidBrush(colour);
    if (!b->brush) ck_fail(CK_ERR_RESOURCE);
    b->colour = colour;
    list_add_head(&brushes, (ListNode *)b);
    CK_RETURN(b);
}

/* A null pen or brush means no change. Comparing pointers is enough to spot a repeated selection,
   because the caches keep one record per value. */
void ds_select(HDC dc, DsPen *pen, DsBrush *brush, int32_t mix) {
    DisplayRecord *d = ds_current();
    if (!d) return;
    if (!dc) {
        d->cacheDc = NULL;
        return;
    }
    if (dc == d->cacheDc) {
        if (brush && brush != d->cacheBrush) {
            SelectObject(dc, brush->brush);
            d->cacheBrush = brush;
        }
        if (pen && pen != d->cachePen) {
            SelectObject(dc, pen->pen);
            d->cachePen = pen;
        }
        if (mix != DS_MIX_NONE && mix != d->cacheMix) {
            SetROP2(dc, mix);
            d->cacheMix = mix;
        }
        return;
    }
    if (pen) SelectObject(dc, pen->pen);
    if (brush) SelectObject(dc, brush->brush);
    if (mix != DS_MIX_NONE) SetROP2(dc, mix);
    /* What the caller left out is stored as null or DS_MIX_NONE, meaning unknown. After a fill on
       a new context, the first ds_line therefore finds no cached pen or mix and selects both. */
    d->cacheDc = dc;
    d->cachePen = pen;
    d->cacheBrush = brush;
    d->cacheMix = mix;
}

void ds_drawctx_init(DrawCtx *ctx, HDC dc, HWND window, int32_t mono) {
    CK_OPERATION();
    /* A window takes precedence over the dc argument. */
    ctx->dc = window ? window_dc(window) : dc;
    ctx->window = window;
    /* The context may come with other objects selected, so nothing remembered about an earlier one
       may be relied on. */
    ds_selection_reset();
    SelectObject(ctx->dc, ds_font());
    SetBkMode(ctx->dc, TRANSPARENT);
    ctx->mono = mono;
    if (!mono) ds_realize_palette(ctx->dc);
    CK_RETURN();
}

/* Only a context obtained from a window is released; a wrapped one stays with the caller. Clearing
   dc makes a second call release nothing, and the reset matters because GDI may hand out the same
   handle value again. */
void ds_drawctx_done(DrawCtx *ctx) {
    if (ctx->window && ctx->dc) ReleaseDC(ctx->window, ctx->dc);
    ctx->dc = NULL;
    ds_selection_reset();
}

HDC ds_drawctx_dc(const DrawCtx *ctx) { return ctx->dc; }

void ds_drawctx_realize(DrawCtx *ctx) { ds_realize_palette(ctx->dc); }
