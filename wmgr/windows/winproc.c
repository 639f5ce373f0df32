/* The window procedure of the library's framed and frameless windows: a
 * short dispatch over one handler per message. */
#include "wmgr/core/checkpoint.h"
#include "wmgr/display/drawctx.h"
#include "wmgr/windows/commands.h"
#include "wmgr/windows/events.h"
#include "wmgr/windows/gadget_hooks.h"
#include "wmgr/windows/keys.h"
#include "wmgr/windows/pointer.h"
#include "wmgr/windows/window.h"
#include "wmgr/windows/winmgr.h"

static LRESULT on_destroy(WmWindow *w) {
    ds_drawctx_done(&w->ctx);
    if (w->editBrush) {
        DeleteObject(w->editBrush);
        w->editBrush = NULL;
    }
    wm_window_free_msg_hooks(w);
    w->hwnd = NULL;
    return 0;
}

static LRESULT on_size(WmWindow *w, WPARAM wp, LPARAM lp) {
    int32_t width = LOWORD(lp), height = HIWORD(lp);
    int changed = width != w->clientWidth || height != w->clientHeight;
    w->clientWidth = width;
    w->clientHeight = height;
    if (w->hwnd && wp != SIZE_MINIMIZED && changed) wm_window_notify(w, WM_NOTICE_RESIZED);
    return 0;
}

static void on_activate(WmWindow *w, WPARAM wp) {
    int active = LOWORD(wp) != 0;
    if (w->activation == -1)
        wm_window_notify(w, active ? WM_NOTICE_ACTIVATED : WM_NOTICE_DEACTIVATED);
    else
        w->activation = active;
}

/* A failure while painting stops here (its code taken), so that the paint
 * still ends. */
static void paint_on(WmWindow *w, HDC dc) {
    DrawCtx ctx;
    if (ck_enter()) {
        ck_error();
        return;
    }
    ds_drawctx_init(&ctx, dc, NULL, 0);
    wm_window_paint(w, &ctx, 1);
    ds_drawctx_done(&ctx);
    CK_RETURN();
}

static LRESULT on_paint(WmWindow *w, HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (w->paintHold == 0 && dc) paint_on(w, dc);
    EndPaint(hwnd, &ps);
    return 0;
}

static LRESULT on_close(WmWindow *w) {
    if (wm_takes_input(w) && wm_window_notify(w, WM_NOTICE_CLOSE_REQUEST)) wm_window_close(w);
    return 0;
}

/* Tracking limits: the frame plus the client limits, where a limit of 0
 * stands for the set client size.  A client size of 0 stands for the
 * screen's less the frame, so that such a window fits the screen exactly
 * (the proposed maximum tracking size is larger than the screen). */
static LRESULT on_minmax(WmWindow *w, MINMAXINFO *info) {
    (void)info;
    int32_t cw = w->width ? w->width : GetSystemMetrics(SM_CXSCREEN) - w->frameWidth;
    int32_t ch = w->height ? w->height : GetSystemMetrics(SM_CYSCREEN) - w->frameHeight;
    info->ptMinTrackSize.x = w->frameWidth + (w->minWidth ? w->minWidth : cw);
    info->ptMinTrackSize.y = w->frameHeight + (w->minHeight ? w->minHeight : ch);
    if (w->maxWidth >= 0) info->ptMaxTrackSize.x = w->frameWidth + (w->maxWidth ? w->maxWidth : cw);
    if (w->maxHeight >= 0) info->ptMaxTrackSize.y = w->frameHeight + (w->maxHeight ? w->maxHeight : ch);
    return 0;
}

/* Alt and F10 never reach default processing, so the system menu is not
 * entered by the keyboard. */
static int key_swallowed(WPARAM vk) { return vk == VK_MENU || vk == VK_F10; }

static void on_key(WmWindow *w, UINT msg, WPARAM vk) {
    if (!wm_takes_input(w)) return;
    int release = msg == WM_KEYUP || msg == WM_SYSKEYUP;
    int32_t codes[2];
    int n = wm_key_translate((int32_t)vk, codes);
    for (int i = 0; i < n; i++)
        wm_deliver_key(w, codes[i], release);
}

static LRESULT on_setcursor(WmWindow *w, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if ((HWND)wp == hwnd && LOWORD(lp) == HTCLIENT && w->input) {
        wm_input_mouse(w->input, WM_SETCURSOR, 0);
        return TRUE;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

static void run_msg_hook(WmWindow *w, UINT msg, WPARAM wp, LPARAM lp) {
    for (int32_t i = 0; i < w->msgHookCount; i++) {
        if (w->msgHooks[i].message == msg) {
            w->msgHooks[i].fn(w->msgHooks[i].argument, wp, lp);
            return;
        }
    }
}

static LRESULT window_message(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    WmWindow *w = wm_window_from_handle(hwnd);
    if (!w) return DefWindowProcA(hwnd, msg, wp, lp);
    run_msg_hook(w, msg, wp, lp);

    switch (msg) {
    case WM_DESTROY:
        return on_destroy(w);
    case WM_SIZE:
        return on_size(w, wp, lp);
    case WM_ACTIVATE:
        on_activate(w, wp);
        break;
    case WM_PAINT:
        return on_paint(w, hwnd);
    case WM_CLOSE:
        return on_close(w);
    case WM_GETMINMAXINFO:
        return on_minmax(w, (MINMAXINFO *)lp);
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
        on_key(w, msg, wp);
        if (key_swallowed(wp)) return 0;
        break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        if (w->input && wm_takes_input(w)) wm_input_mouse(w->input, msg, wp);
        return 0;
    case WM_CAPTURECHANGED:
        if (w->input) wm_input_capture_changed(w->input, (HWND)lp);
        return 0;
    case WM_SETCURSOR:
        return on_setcursor(w, hwnd, msg, wp, lp);
    default: {
        LRESULT result = 0;
        const WmGadgetHooks *hooks = wm_gadget_hooks();
        if (hooks->parentMessage && hooks->parentMessage(w, msg, wp, lp, &result)) return result;
        break;
    }
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

/* The system calls this: no failure unwinds through its frames. */
LRESULT CALLBACK wm_window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    CK_CATCH(wm_message_failed(hwnd, msg));
    LRESULT result = window_message(hwnd, msg, wp, lp);
    CK_RETURN(result);
}
