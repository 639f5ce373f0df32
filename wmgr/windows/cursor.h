/* Cursors of a pointer-input manager: the cursor stack above the base
 * cursor, and the registry of cursor shapes whose native cursors are built
 * from small one-bit tables with every pixel doubled. */
#ifndef QV_WMGR_CURSOR_H
#define QV_WMGR_CURSOR_H

#include <stdint.h>

#include "sdk/qv_abi.h"

#ifdef __cplusplus
extern "C" {
#endif

struct WmInput;

/* Cursor numbers with a meaning of their own. */
enum {
    WM_CURSOR_ARROW = 0,  /* the system arrow */
    WM_CURSOR_HIDDEN = 1, /* the built-in transparent shape */
    WM_CURSOR_WAIT = 2    /* the system wait cursor */
};

typedef struct WmCursorCache {
    int32_t uses;
    uint8_t *planes; /* mask plane, then image plane */
    int32_t planesSize;
    void *handle; /* HCURSOR */
} WmCursorCache;

/* Caller-owned tables of these end with number 0.  Each row is a shape
 * word and a colour word, most significant bit leftmost: (1, 0) white,
 * (1, 1) black, (0, 0) transparent, (0, 1) inverted screen. */
typedef struct WmCursor {
    uint32_t number;
    const uint16_t *rows;
    uint16_t width, height;
    uint16_t hotX, hotY;
    WmCursorCache *cache; /* filled while registered */
} WmCursor;

/* The built-in table registered with every manager. */
extern WmCursor wm_builtin_cursors[];

void wm_cursor_push(struct WmInput *input, int32_t number);
void wm_cursor_pop(struct WmInput *input);
void wm_cursor_reset(struct WmInput *input);
void wm_cursor_push_wait(struct WmInput *input);
void wm_cursor_set_base(struct WmInput *input, int32_t number);
/* Sets the cursor of the top entry (the base when nothing is pushed). */
void wm_cursor_show(struct WmInput *input);

void wm_input_add_cursors(struct WmInput *input, WmCursor *table);
void wm_input_remove_cursors(struct WmInput *input, WmCursor *table);

/* Registry hooks: build the native cursor (checkpointed, fails with 1)
 * and release it when its last registration goes. */
void wm_cursor_build(WmCursor *cursor, struct WmInput *input);
void wm_cursor_release(WmCursor *cursor, struct WmInput *input);

/* Fills the mask and image planes (each (width + 7) / 8 bytes a row,
 * `height` rows) of a native cursor of the given size from a record,
 * doubling every pixel across and down.  Rows that do not fit are left
 * transparent. */
void wm_cursor_planes(const WmCursor *cursor, int32_t width, int32_t height, uint8_t *mask, uint8_t *image);

#ifdef __cplusplus
}
#endif

QV_SDK_SIZE(WmCursorCache, 16);
QV_SDK_SIZE(WmCursor, 20);
QV_SDK_OFFSET(WmCursor, rows, 4);
QV_SDK_OFFSET(WmCursor, width, 8);
QV_SDK_OFFSET(WmCursor, height, 10);
QV_SDK_OFFSET(WmCursor, hotX, 12);
QV_SDK_OFFSET(WmCursor, hotY, 14);
QV_SDK_OFFSET(WmCursor, cache, 16);

#endif
