/* Window events: the input rule, per-window message hooks and timer hooks,
 * delivery of key codes, the window procedure of the library's framed and
 * frameless classes, and the dispatch loop. */
#ifndef QV_WMGR_EVENTS_H
#define QV_WMGR_EVENTS_H

#include <stdint.h>
#include <windows.h>

#include "sdk/qv_abi.h"

#ifdef __cplusplus
extern "C" {
#endif

struct WmWindow;

typedef void(QV_CALL *WmMsgHookFn)(void *argument, WPARAM wp, LPARAM lp);

/* Entry of a window's message hook array. */
typedef struct WmMsgHook {
    UINT message;
    void *argument;
    WmMsgHookFn fn; /* result ignored */
} WmMsgHook;

/* Takes one message (waiting for one when `wait` is set and the queue is
 * empty, after repainting dirty hooks) and dispatches it with `window` as
 * the modal window: 1 dispatched, 0 nothing waiting, -1 the window (or
 * every window) is not open. */
int wm_dispatch(struct WmWindow *window, int32_t wait);

/* What an entry the system calls (a window or subclass procedure) answers
 * for a message whose handling failed: the failure stops at that entry, its
 * error code is taken, and a paint is validated so that it is not asked
 * for again at once.  Each such entry reads
 *
 *     CK_CATCH(wm_message_failed(hwnd, msg));
 *     LRESULT result = handle(hwnd, msg, wp, lp);
 *     CK_RETURN(result);
 */
LRESULT wm_message_failed(HWND hwnd, UINT msg);

/* 1 when the window takes input: no modal window, or it is that one. */
int wm_takes_input(const struct WmWindow *window);

/* Appends a hook; nothing is added when memory runs out. */
void wm_window_add_msg_hook(struct WmWindow *window, UINT message, void *argument, WmMsgHookFn fn);
/* A WM_TIMER hook whose argument is the window record. */
void wm_window_add_timer_hook(struct WmWindow *window, WmMsgHookFn fn);
/* Frees the hook array (at WM_DESTROY). */
void wm_window_free_msg_hooks(struct WmWindow *window);

/* Delivers a key code to the key callbacks, or runs its mapped command. */
void wm_deliver_key(struct WmWindow *window, int32_t code, int release);

/* The procedure of "WMgrBasic" and "WMgrRequest". */
LRESULT CALLBACK wm_window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

#ifdef __cplusplus
}
#endif

QV_SDK_SIZE(WmMsgHook, 12);

#endif
