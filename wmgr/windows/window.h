/* Window records: configuration by setters, open and close of the native
 * window with lifecycle notices to hooks, painting with the hold count and
 * dirty hooks, and the idle refresh.  The record is shared with the host's
 * window procedure, so its layout is fixed and asserted below. */
#ifndef QV_WMGR_WINDOW_H
#define QV_WMGR_WINDOW_H

#include <stdint.h>
#include <windows.h>

#include "sdk/qv_abi.h"
#include "wmgr/core/list.h"
#include "wmgr/display/drawctx.h"

#ifdef __cplusplus
extern "C" {
#endif

struct WmWindow;
struct WmInput;
struct WmCommands;
struct WmMsgHook;

/* Notice codes sent to hooks. */
enum {
    WM_NOTICE_OPENING = 0, /* before the native window exists */
    WM_NOTICE_OPENED = 1,  /* opened and shown */
    WM_NOTICE_ACTIVATED = 2,
    WM_NOTICE_DEACTIVATED = 3,
    WM_NOTICE_RESIZED = 4,       /* also once right after opening */
    WM_NOTICE_CLOSE_REQUEST = 5, /* every hook must agree (nonzero) */
    WM_NOTICE_CLOSING = 6,       /* native window still exists */
    WM_NOTICE_CLOSED = 7,
    WM_NOTICE_FREEING = 8
};

/* Window callbacks; each gets the window and its owner first. */
typedef void(QV_CALL *WmPaintFn)(struct WmWindow *w, void *owner, DrawCtx *ctx, int32_t full);
typedef void(QV_CALL *WmKeyFn)(struct WmWindow *w, void *owner, int32_t key);
typedef void(QV_CALL *WmActivateFn)(struct WmWindow *w, void *owner, int32_t active);
typedef void(QV_CALL *WmResizeFn)(struct WmWindow *w, void *owner, int32_t width, int32_t height);
typedef int32_t(QV_CALL *WmCloseFn)(struct WmWindow *w, void *owner);
typedef void(QV_CALL *WmClosingFn)(struct WmWindow *w, void *owner);

/* Hook functions: the key identifies the client. */
typedef int32_t(QV_CALL *WmNoticeFn)(void *key, struct WmWindow *w, int32_t code);
typedef void(QV_CALL *WmHookPaintFn)(void *key, DrawCtx *ctx, int32_t full);

typedef struct WmHook {
    ListNode link;
    void *key;
    WmNoticeFn notice;
    WmHookPaintFn paint;
    int32_t dirty;
} WmHook;

typedef struct WmWindow {
    ListNode link; /* in the WinManager's window list */
    void *owner;
    struct WmInput *input;  /* pointer-input manager */
    const uint16_t *keyMap; /* pairs of key code and command id */
    struct WmCommands *commands;
    WmPaintFn paintFn;
    WmKeyFn keyFn;
    WmKeyFn keyUpFn;
    WmActivateFn activateFn;
    WmResizeFn resizeFn;
    WmCloseFn closeFn;
    WmClosingFn closingFn;
    const char *title; /* by reference; null = no caption */
    void *spare;
    int32_t width, height;       /* client size; 0 = the screen's */
    int32_t x, y;                /* negative = centred */
    int32_t minWidth, minHeight; /* 0 = the client size */
    int32_t maxWidth, maxHeight; /* 0 = the client size, negative = no limit */
    int32_t framed;
    int32_t spare2;
    ListHead hooks;
    DrawCtx ctx;
    int32_t paintHold;
    HWND hwnd;                         /* null while closed */
    int32_t clientWidth, clientHeight; /* from WM_SIZE */
    int32_t frameWidth, frameHeight;
    int32_t activation; /* 0 while created (1: activated meanwhile), then -1 */
    HBRUSH editBrush;
    int32_t msgHookCount;
    struct WmMsgHook *msgHooks;
} WmWindow;

WmWindow *wm_window_new(void *owner);
void wm_window_free(WmWindow *w);

WmWindow *wm_window_set_input(WmWindow *w, struct WmInput *input);
WmWindow *wm_window_set_paint_fn(WmWindow *w, WmPaintFn fn);
WmWindow *wm_window_set_key_fn(WmWindow *w, WmKeyFn fn);
WmWindow *wm_window_set_keyup_fn(WmWindow *w, WmKeyFn fn);
WmWindow *wm_window_set_activate_fn(WmWindow *w, WmActivateFn fn);
WmWindow *wm_window_set_resize_fn(WmWindow *w, WmResizeFn fn);
WmWindow *wm_window_set_close_fn(WmWindow *w, WmCloseFn fn);
WmWindow *wm_window_set_closing_fn(WmWindow *w, WmClosingFn fn);
WmWindow *wm_window_set_title(WmWindow *w, const char *title);
WmWindow *wm_window_set_spare(WmWindow *w, void *value);
WmWindow *wm_window_set_spare2(WmWindow *w, int32_t value);
WmWindow *wm_window_set_framed(WmWindow *w, int32_t framed);
WmWindow *wm_window_set_size(WmWindow *w, int32_t width, int32_t height);
WmWindow *wm_window_set_pos(WmWindow *w, int32_t x, int32_t y);
WmWindow *wm_window_set_min_size(WmWindow *w, int32_t width, int32_t height);
WmWindow *wm_window_set_max_size(WmWindow *w, int32_t width, int32_t height);
/* Stores both when both are given, clears both otherwise. */
WmWindow *wm_window_set_commands(WmWindow *w, const uint16_t *keyMap, struct WmCommands *commands);
struct WmInput *wm_window_input(const WmWindow *w);

/* 1 opened, 2 already open, 0 failed (the error code tells why). */
int wm_window_open(WmWindow *w);
/* 0 when it was not open, else the result of the closed notice. */
int wm_window_close(WmWindow *w);
int wm_window_is_open(const WmWindow *w);
HWND wm_window_handle(const WmWindow *w);
/* The window's drawing context, with the shared palette realised. */
DrawCtx *wm_window_drawctx(WmWindow *w);
void wm_window_client_size(const WmWindow *w, int32_t *width, int32_t *height);
/* resume 0 holds painting once more, nonzero releases one hold. */
void wm_window_hold_paint(WmWindow *w, int32_t resume);

/* 1, or 0 when a hook with that key exists. */
int wm_window_add_hook(WmWindow *w, void *key, WmNoticeFn notice);
void wm_window_remove_hook(WmWindow *w, void *key);
void wm_window_set_hook_paint(WmWindow *w, void *key, WmHookPaintFn paint);
/* Marks the hook dirty; invalidates the client area when an update is
 * pending already, else leaves it to the idle refresh. */
void wm_window_refresh_hook(WmWindow *w, void *key);
void wm_window_refresh(WmWindow *w);

void wm_window_mouse_pos(const WmWindow *w, int32_t *x, int32_t *y);

/* Modifier mask from the current key states. */
enum { WM_MOD_CTRL = 1, WM_MOD_SHIFT = 2, WM_MOD_ALT = 4, WM_MOD_CTRL_MID = 8, WM_MOD_SHIFT_MID = 16 };
int32_t wm_modifiers(const WmWindow *w);

/* Used by the window procedure and the dispatch loop. */
int wm_window_notify(WmWindow *w, int32_t code);
void wm_window_paint(WmWindow *w, DrawCtx *ctx, int32_t full);
void wm_idle_refresh(void);
/* The record of a native window of the library (user data, or the window
 * being created while that is not yet set). */
WmWindow *wm_window_from_handle(HWND hwnd);

#ifdef __cplusplus
}
#endif

QV_SDK_SIZE(WmHook, 24);
QV_SDK_OFFSET(WmHook, key, 8);
QV_SDK_OFFSET(WmHook, notice, 12);
QV_SDK_OFFSET(WmHook, paint, 16);
QV_SDK_OFFSET(WmHook, dirty, 20);
QV_SDK_SIZE(WmWindow, 164);
QV_SDK_OFFSET(WmWindow, owner, 8);
QV_SDK_OFFSET(WmWindow, input, 12);
QV_SDK_OFFSET(WmWindow, keyMap, 16);
QV_SDK_OFFSET(WmWindow, commands, 20);
QV_SDK_OFFSET(WmWindow, paintFn, 24);
QV_SDK_OFFSET(WmWindow, keyFn, 28);
QV_SDK_OFFSET(WmWindow, keyUpFn, 32);
QV_SDK_OFFSET(WmWindow, activateFn, 36);
QV_SDK_OFFSET(WmWindow, resizeFn, 40);
QV_SDK_OFFSET(WmWindow, closeFn, 44);
QV_SDK_OFFSET(WmWindow, closingFn, 48);
QV_SDK_OFFSET(WmWindow, title, 52);
QV_SDK_OFFSET(WmWindow, spare, 56);
QV_SDK_OFFSET(WmWindow, width, 60);
QV_SDK_OFFSET(WmWindow, height, 64);
QV_SDK_OFFSET(WmWindow, x, 68);
QV_SDK_OFFSET(WmWindow, y, 72);
QV_SDK_OFFSET(WmWindow, minWidth, 76);
QV_SDK_OFFSET(WmWindow, minHeight, 80);
QV_SDK_OFFSET(WmWindow, maxWidth, 84);
QV_SDK_OFFSET(WmWindow, maxHeight, 88);
QV_SDK_OFFSET(WmWindow, framed, 92);
QV_SDK_OFFSET(WmWindow, spare2, 96);
QV_SDK_OFFSET(WmWindow, hooks, 100);
QV_SDK_OFFSET(WmWindow, ctx, 112);
QV_SDK_OFFSET(WmWindow, paintHold, 124);
QV_SDK_OFFSET(WmWindow, hwnd, 128);
QV_SDK_OFFSET(WmWindow, clientWidth, 132);
QV_SDK_OFFSET(WmWindow, clientHeight, 136);
QV_SDK_OFFSET(WmWindow, frameWidth, 140);
QV_SDK_OFFSET(WmWindow, frameHeight, 144);
QV_SDK_OFFSET(WmWindow, activation, 148);
QV_SDK_OFFSET(WmWindow, editBrush, 152);
QV_SDK_OFFSET(WmWindow, msgHookCount, 156);
QV_SDK_OFFSET(WmWindow, msgHooks, 160);

#endif
