/* Window events: the input rule, message and timer hooks, key delivery and
 * the dispatch loop. */
#include "wmgr/windows/events.h"

#include "wmgr/core/checkpoint.h"
#include "wmgr/core/memory.h"
#include "wmgr/windows/commands.h"
#include "wmgr/windows/window.h"
#include "wmgr/windows/winmgr.h"

/* Pumps the thread's message queue and carries events to window records. wm_dispatch stores its
   window as the modal window before it sends a message out, and wm_takes_input reads that field to
   decide who gets input. Message hooks sit in one array per window, whose byte size is worked out
   from msgHookCount. A pressed key goes to the window's callback or, without one, through the key
   map to its commands. */
LRESULT wm_message_failed(HWND hwnd, UINT msg) {
    ck_error();
    if (msg == WM_PAINT) ValidateRect(hwnd, NULL);
    return 0;
}

int wm_takes_input(const WmWindow *window) {
    WmWindow *modal = wm_current() ? wm_current()->modalWindow : NULL;
    return modal == NULL || modal == window;
}

static int add_msg_hook_checked(WmWindow *w, UINT message, void *argument, WmMsgHookFn fn) {
    CK_CATCH(0);
    uint32_t size = (uint32_t)(w->msgHookCount * sizeof(WmMsgHook));
    WmMsgHook *hooks = (WmMsgHook *)ck_realloc(w->msgHooks, size, size + sizeof(WmMsgHook));
    hooks[w->msgHookCount].message = message;
    hooks[w->msgHookCount].argument = argument;
    hooks[w->msgHookCount].fn = fn;
    /* Array and count change only after the larger block exists, so a failed allocation leaves the
       earlier hooks in force. */
    w->msgHooks = hooks;
    w->msgHookCount++;
    CK_RETURN(1);
}

void wm_window_add_msg_hook(WmWindow *w, UINT message, void *argument, WmMsgHookFn fn) {
    /* Out of memory: the hook is simply not added. */
    (void)add_msg_hook_checked(w, message, argument, fn);
}

void wm_window_add_timer_hook(WmWindow *w, WmMsgHookFn fn) { wm_window_add_msg_hook(w, WM_TIMER, w, fn); }

void wm_window_free_msg_hooks(WmWindow *w) {
    /* The size must match what was allocated, so the count is cleared only afterwards. */
    if (w->msgHooks) ck_free(w->msgHooks, (uint32_t)(w->msgHookCount * sizeof(WmMsgHook)));
    w->msgHooks = NULL;
    w->msgHookCount = 0;
}

void wm_deliver_key(WmWindow *w, int32_t code, int release) {
    if (!w->hwnd) return;
    if (release) {
        if (w->keyUpFn) CK_CALL_CLIENT(w->keyUpFn(w, w->owner, code));
    } else if (w->keyFn) {
        CK_CALL_CLIENT(w->keyFn(w, w->owner, code));
    } else if (w->commands) {
        int32_t id = wm_key_to_command(w->keyMap, code);
        if (id != 0) wm_command_run(w->commands, id);
    }
}

static int any_open(void) {
    /* The node whose next is null is the list's end marker, not a window. */
    for (ListNode *n = wm_current()->windows.first; n->next; n = n->next)
        if (((WmWindow *)n)->hwnd) return 1;
    return 0;
}

int wm_dispatch(WmWindow *window, int32_t wait) {
    if (window ? !window->hwnd : !any_open()) return -1;
    MSG msg;
    if (!PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        wm_idle_refresh();
        if (!wait) return 0;
        /* GetMessageA returns 0 for WM_QUIT, which is handled below, so only -1 counts as failure
           here. */
        if (GetMessageA(&msg, NULL, 0, 0) == -1) return 0;
    }
    /* A quit belongs to the thread's outermost loop: it is posted again for
     * that loop, and the modal loop running here ends. */
    if (msg.message == WM_QUIT) {
        PostQuitMessage((int)msg.wParam);
        return -1;
    }
    wm_current()->modalWindow = window;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    return 1;
}
