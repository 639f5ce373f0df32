/* Pointer input: the per-window manager that turns mouse messages into
 * calls on client areas (hit-test regions) and handlers (press, drag,
 * release and hover callbacks) bound to them by priority, with grabs, the
 * one-active-button rule and holding the pointer during a drag.  The
 * manager, area and handler records are read by the host's window
 * procedure, so their layouts are fixed and asserted below. */
#ifndef QV_WMGR_POINTER_H
#define QV_WMGR_POINTER_H

#include <stdint.h>
#include <windows.h>

#include "frame/abi.h"
#include "wmgr/core/list.h"

#ifdef __cplusplus
extern "C" {
#endif

struct WmWindow;
struct WmArea;
struct WmHandler;
struct WmAreaNode;
struct WmBinding;
struct Registry;
struct Pool;

#define WM_AREA_MAGIC 0x04930225u
#define WM_HANDLER_MAGIC 0x09410126u

/* Handler flags. */
enum {
    WM_HANDLER_HOVER = 1, /* takes part in hovering */
    WM_HANDLER_HOLD = 2,  /* holds the pointer while grabbed */
    WM_HANDLER_ALT = 8    /* may be grabbed while Alt is down */
};

/* Buttons. */
enum { WM_BUTTON_NONE = 0, WM_BUTTON_LEFT = 1, WM_BUTTON_MIDDLE = 2, WM_BUTTON_RIGHT = 3 };

typedef int32_t(QV_CALL *WmHitFn)(struct WmArea *area, int32_t x, int32_t y);
typedef void(QV_CALL *WmAreaFn)(struct WmArea *area, int32_t x, int32_t y);
typedef void(QV_CALL *WmHandlerFn)(struct WmHandler *handler, struct WmArea *area);

/* Client-owned; clients append their own fields. */
typedef struct WmArea {
    struct WmAreaNode *node; /* set when added */
    uint32_t magic;
    WmHitFn hit;    /* nonzero when (x, y) is inside */
    WmAreaFn begin; /* a press or hover found this area */
    WmAreaFn track; /* the grabbed pointer moved or was released */
    int32_t startX, startY;
    int32_t x, y;
} WmArea;

/* Client-owned; clients append their own fields. */
typedef struct WmHandler {
    struct WmBinding *binding; /* set when bound */
    uint32_t magic;
    int32_t flags;
    WmHandlerFn attach, detach, press, drag, release, enter, leave, hover;
    int32_t button;    /* of the event being delivered */
    int32_t modifiers; /* modifier mask at the event */
} WmHandler;

typedef struct WmAreaNode {
    ListNode link;
    int32_t priority;
    struct WmInput *input;
    WmArea *area;
} WmAreaNode;

typedef struct WmBinding {
    ListNode link;
    int32_t priority;
    struct WmInput *input;
    WmArea *area;
    WmHandler *handler;
} WmBinding;

typedef struct WmCursorBinding {
    ListNode link;
    int32_t priority;
    int32_t cursor;
} WmCursorBinding;

/* Entry of the cursor stack: a cursor number pushed `count` times. */
typedef struct WmCursorEntry {
    int32_t cursor;
    int32_t count;
} WmCursorEntry;

#define WM_CURSOR_STACK 8 /* the base entry and seven above it */

typedef struct WmInput {
    struct WmWindow *window;
    ListHead areas;    /* ascending priority */
    ListHead bindings; /* ascending priority */
    ListHead cursorBindings;
    int32_t defaultCursor;
    int32_t bound;
    HCURSOR cursorHandle; /* the cursor currently set */
    int32_t heldX, heldY; /* screen position the pointer is pinned at */
    int32_t pinning;
    WmCursorEntry stack[WM_CURSOR_STACK]; /* entry 0 is the base cursor */
    int32_t depth;                        /* entries above the base */
    struct Registry *cursors;             /* cursor records by number */
    struct Pool *caches;                  /* native cursor caches */
    WmHandler *grabbed;
    WmArea *grabbedArea;
    WmHandler *hovered;
    int32_t holding;
    int32_t button; /* active button, 0 when none */
    int32_t x, y;   /* client position, accumulated while held */
} WmInput;

/* Null when memory runs out. */
WmInput *wm_input_new(void);
void wm_input_free(WmInput *input);
void wm_input_bind_window(WmInput *input, struct WmWindow *window);

void wm_area_init(WmArea *area);
void wm_handler_init(WmHandler *handler);
void wm_input_add_area(WmInput *input, WmArea *area, int32_t priority);
void wm_input_remove_area(WmArea *area);
void wm_input_add_handler(WmInput *input, WmHandler *handler, WmArea *area, int32_t priority);
void wm_input_remove_handler(WmHandler *handler);
void wm_input_set_mode_cursor(WmInput *input, int32_t priority, int32_t cursor);

/* 1 when the message was used (WM_SETCURSOR and mouse messages). */
int wm_input_mouse(WmInput *input, UINT message);
int wm_input_grabbing(const WmInput *input);

#ifdef __cplusplus
}
#endif

QV_ABI_RECORD(WmArea, 36);
QV_ABI_FIELD(WmArea, magic, 4);
QV_ABI_FIELD(WmArea, hit, 8);
QV_ABI_FIELD(WmArea, begin, 12);
QV_ABI_FIELD(WmArea, track, 16);
QV_ABI_FIELD(WmArea, startX, 20);
QV_ABI_FIELD(WmArea, y, 32);
QV_ABI_RECORD(WmHandler, 52);
QV_ABI_FIELD(WmHandler, flags, 8);
QV_ABI_FIELD(WmHandler, attach, 12);
QV_ABI_FIELD(WmHandler, hover, 40);
QV_ABI_FIELD(WmHandler, button, 44);
QV_ABI_FIELD(WmHandler, modifiers, 48);
QV_ABI_RECORD(WmAreaNode, 20);
QV_ABI_FIELD(WmAreaNode, priority, 8);
QV_ABI_RECORD(WmBinding, 24);
QV_ABI_FIELD(WmBinding, handler, 20);
QV_ABI_RECORD(WmCursorBinding, 16);
QV_ABI_RECORD(WmInput, 168);
QV_ABI_FIELD(WmInput, areas, 4);
QV_ABI_FIELD(WmInput, bindings, 16);
QV_ABI_FIELD(WmInput, cursorBindings, 28);
QV_ABI_FIELD(WmInput, defaultCursor, 40);
QV_ABI_FIELD(WmInput, bound, 44);
QV_ABI_FIELD(WmInput, cursorHandle, 48);
QV_ABI_FIELD(WmInput, heldX, 52);
QV_ABI_FIELD(WmInput, pinning, 60);
QV_ABI_FIELD(WmInput, stack, 64);
QV_ABI_FIELD(WmInput, depth, 128);
QV_ABI_FIELD(WmInput, cursors, 132);
QV_ABI_FIELD(WmInput, caches, 136);
QV_ABI_FIELD(WmInput, grabbed, 140);
QV_ABI_FIELD(WmInput, grabbedArea, 144);
QV_ABI_FIELD(WmInput, hovered, 148);
QV_ABI_FIELD(WmInput, holding, 152);
QV_ABI_FIELD(WmInput, button, 156);
QV_ABI_FIELD(WmInput, x, 160);
QV_ABI_FIELD(WmInput, y, 164);

#endif
