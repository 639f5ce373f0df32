/* The cursor stack of a pointer-input manager and the registry hooks that
 * build native cursors from cursor records. */
#include "wmgr/windows/cursor.h"

#include <windows.h>

#include "wmgr/core/checkpoint.h"
#include "wmgr/core/memory.h"
#include "wmgr/core/pool.h"
#include "wmgr/core/registry.h"
#include "wmgr/windows/pointer.h"
#include "wmgr/windows/winmgr.h"

/* Tracks which cursor number is on show and turns cursor records into Win32 cursors. Push, pop and
   reset edit input->stack and then call wm_cursor_show, which resolves the top number and keeps
   the handle in input->cursorHandle. wm_cursor_build and wm_cursor_release count uses in the
   record's cache, so one native cursor serves several registrations. Apart from the wait cursor, a
   number must be registered before it is shown, or the arrow appears instead. */
static const uint16_t wm_wait_rows[] = {
    0x8000, 0x0000, 0x8000, 0x0000, 0xEAEA, 0x0000, 0xAA8A, 0x0000, 0xAAEA,
    0x0000, 0xAA2A, 0x0000, 0xEEEE, 0x0000, 0x0002, 0x0000, 0x000E, 0x0000,
};
static const uint16_t wm_hidden_rows[] = {0x0000, 0x0000};

WmCursor wm_builtin_cursors[] = {
    {WM_CURSOR_WAIT, wm_wait_rows, 15, 9, 7, 4, NULL},
    {WM_CURSOR_HIDDEN, wm_hidden_rows, 2, 1, 0, 0, NULL},
    {0, NULL, 0, 0, 0, 0, NULL},
};

/* --- showing and the stack ----------------------------------------------- */

static HCURSOR native_cursor(WmInput *input, int32_t number) {
    if (number == WM_CURSOR_WAIT) return LoadCursorA(NULL, IDC_WAIT);
    if (number != WM_CURSOR_ARROW) {
        WmCursor *c = (WmCursor *)reg_find(input->cursors, (uint32_t)number);
        if (c && c->cache) return (HCURSOR)c->cache->handle;
    }
    /* The arrow, also for a number that has no registered shape. */
    return LoadCursorA(NULL, IDC_ARROW);
}

void wm_cursor_show(WmInput *input) {
    input->cursorHandle = native_cursor(input, input->stack[input->depth].cursor);
    SetCursor(input->cursorHandle);
}

/* The stack holds the base entry and WM_CURSOR_STACK - 1 entries above it.
 * A push on a full stack is counted on the top entry, so that pushes and
 * pops stay paired; a pop with nothing pushed leaves the base entry. */
void wm_cursor_push(WmInput *input, int32_t number) {
    WmCursorEntry *top = &input->stack[input->depth];
    /* Pushing the top number again only raises its count: two pushes of 2 make one entry with
       count 2, which takes two pops to go. The base is left out of this, because
       wm_cursor_set_base may change its number while the pushed cursor must stay. */
    if ((input->depth > 0 && top->cursor == number) || input->depth == WM_CURSOR_STACK - 1) {
        top->count++;
    } else {
        input->depth++;
        input->stack[input->depth].cursor = number;
        input->stack[input->depth].count = 1;
    }
    wm_cursor_show(input);
}

void wm_cursor_pop(WmInput *input) {
    WmCursorEntry *top = &input->stack[input->depth];
    if (top->count > 1)
        top->count--;
    else if (input->depth > 0)
        input->depth--;
    wm_cursor_show(input);
}

void wm_cursor_reset(WmInput *input) {
    input->depth = 0;
    input->stack[0].count = 1;
    wm_cursor_show(input);
}

void wm_cursor_push_wait(WmInput *input) { wm_cursor_push(input, WM_CURSOR_WAIT); }

void wm_cursor_set_base(WmInput *input, int32_t number) {
    input->stack[0].cursor = number;
    /* Under a pushed cursor the new base is only stored; it shows once the pops get down to it. */
    if (input->depth == 0) wm_cursor_show(input);
}

/* --- the registry of shapes ---------------------------------------------- */

void wm_input_add_cursors(WmInput *input, WmCursor *table) { reg_add_table(input->cursors, table); }

void wm_input_remove_cursors(WmInput *input, WmCursor *table) { reg_remove_table(input->cursors, table); }

static void put_cache_action(void *pool, void *cache) { pool_put((Pool *)pool, cache); }

void wm_cursor_build(WmCursor *cursor, WmInput *input) {
    if (cursor->cache) {
        cursor->cache->uses++;
        return;
    }
    CK_OPERATION();
    WmCursorCache *cache = (WmCursorCache *)pool_get(input->caches);
    if (!cache) ck_raise();
    ck_action(put_cache_action, input->caches, cache);
    cache->uses = 1;

    int32_t width = GetSystemMetrics(SM_CXCURSOR), height = GetSystemMetrics(SM_CYCURSOR);
    /* Rows are rounded up to whole bytes: a 32 x 32 cursor takes 4 * 32 = 128 bytes a plane, 256
       for both. */
    int32_t plane = (width + 7) / 8 * height;
    cache->planesSize = 2 * plane;
    cache->planes = (uint8_t *)ck_alloc((uint32_t)cache->planesSize);
    ck_action(ck_free_action, cache->planes, CK_WORD(cache->planesSize));
    wm_cursor_planes(cursor, width, height, cache->planes, cache->planes + plane);

    /* The hot spot is doubled like the pixels, so (7, 4) in the record becomes (14, 8). */
    HCURSOR handle = ck_fault_point() ? NULL
                                      : CreateCursor(wm_instance(), 2 * cursor->hotX, 2 * cursor->hotY, width,
                                                     height, cache->planes, cache->planes + plane);
    if (!handle) ck_fail(CK_ERR_RESOURCE);
    cache->handle = handle;
    /* The record gets its cache only after the last step that can fail, so a failed build leaves
       it unbuilt. */
    cursor->cache = cache;
    CK_RETURN();
}

void wm_cursor_release(WmCursor *cursor, WmInput *input) {
    WmCursorCache *cache = cursor->cache;
    if (!cache) return;
    /* The test sees the count before the decrement: 2 leaves 1 and returns, 1 goes on to destroy
       the cursor. */
    if (cache->uses-- > 1) return;
    DestroyCursor((HCURSOR)cache->handle);
    ck_free(cache->planes, (uint32_t)cache->planesSize);
    pool_put(input->caches, cache);
    cursor->cache = NULL;
}
