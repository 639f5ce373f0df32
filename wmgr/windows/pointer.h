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

#include "sdk/qv_abi.h"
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

/* 1 when the message was used (WM_SETCURSOR and mouse messages).  `keys`
 * is the message's wParam, its MK_ flags: a drag whose button they show up
 * (its release went to another window) ends before the message counts. */
int wm_input_mouse(WmInput *input, UINT message, WPARAM keys);
/* WM_CAPTURECHANGED of the bound window: a drag under way ends (its release
 * will not come) unless the capture stays with the window. */
void wm_input_capture_changed(WmInput *input, HWND gaining);
int wm_input_grabbing(const WmInput *input);

#ifdef __cplusplus
}
#endif

QV_SDK_SIZE(WmArea, 36);
QV_SDK_OFFSET(WmArea, magic, 4);
QV_SDK_OFFSET(WmArea, hit, 8);
QV_SDK_OFFSET(WmArea, begin, 12);
QV_SDK_OFFSET(WmArea, track, 16);
QV_SDK_OFFSET(WmArea, startX, 20);
QV_SDK_OFFSET(WmArea, y, 32);
QV_SDK_SIZE(WmHandler, 52);
QV_SDK_OFFSET(WmHandler, flags, 8);
QV_SDK_OFFSET(WmHandler, attach, 12);
QV_SDK_OFFSET(WmHandler, hover, 40);
QV_SDK_OFFSET(WmHandler, button, 44);
QV_SDK_OFFSET(WmHandler, modifiers, 48);
QV_SDK_SIZE(WmAreaNode, 20);
QV_SDK_OFFSET(WmAreaNode, priority, 8);
QV_SDK_SIZE(WmBinding, 24);
QV_SDK_OFFSET(WmBinding, handler, 20);
QV_SDK_SIZE(WmCursorBinding, 16);
QV_SDK_SIZE(WmInput, 168);
QV_SDK_OFFSET(WmInput, areas, 4);
QV_SDK_OFFSET(WmInput, bindings, 16);
QV_SDK_OFFSET(WmInput, cursorBindings, 28);
QV_SDK_OFFSET(WmInput, defaultCursor, 40);
QV_SDK_OFFSET(WmInput, bound, 44);
QV_SDK_OFFSET(WmInput, cursorHandle, 48);
QV_SDK_OFFSET(WmInput, heldX, 52);
QV_SDK_OFFSET(WmInput, pinning, 60);
QV_SDK_OFFSET(WmInput, stack, 64);
QV_SDK_OFFSET(WmInput, depth, 128);
QV_SDK_OFFSET(WmInput, cursors, 132);
QV_SDK_OFFSET(WmInput, caches, 136);
QV_SDK_OFFSET(WmInput, grabbed, 140);
QV_SDK_OFFSET(WmInput, grabbedArea, 144);
QV_SDK_OFFSET(WmInput, hovered, 148);
QV_SDK_OFFSET(WmInput, holding, 152);
QV_SDK_OFFSET(WmInput, button, 156);
QV_SDK_OFFSET(WmInput, x, 160);
QV_SDK_OFFSET(WmInput, y, 164);

#endif
