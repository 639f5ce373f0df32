/* Window records: setters, hooks and notices, open and close of the native
 * window, painting and the idle refresh. */
#include "wmgr/windows/window.h"

#include "wmgr/core/checkpoint.h"
#include "wmgr/core/memory.h"
#include "wmgr/display/colour.h"
#include "wmgr/display/draw.h"
#include "wmgr/windows/events.h"
#include "wmgr/windows/pointer.h"
#include "wmgr/windows/winmgr.h"

/* --- hooks and notices --------------------------------------------------- */

static WmHook *find_hook(WmWindow *w, void *key) {
    /* The walk ends at the node whose next is null. That node is the list's own end marker, not a
       hook, so an empty list falls straight through to the null return. */
    for (ListNode *n = w->hooks.first; n->next; n = n->next)
        if (((WmHook *)n)->key == key) return (WmHook *)n;
    return NULL;
}

/* The window's own hook turns notices into the owner's callbacks. */
static int32_t QV_CALL own_notice(void *key, WmWindow *w, int32_t code) {
    (void)key;
    switch (code) {
    case WM_NOTICE_CLOSE_REQUEST:
        /* Without a close callback the window agrees to close. With one, a 0 from it refuses, and
           wm_window_notify passes that 0 on to its caller. */
        return w->closeFn ? w->closeFn(w, w->owner) : 1;
    case WM_NOTICE_CLOSING:
        if (w->closingFn) w->closingFn(w, w->owner);
        break;
    case WM_NOTICE_ACTIVATED:
    case WM_NOTICE_DEACTIVATED:
        /* One callback serves both codes: active is 1 for WM_NOTICE_ACTIVATED and 0 for
           WM_NOTICE_DEACTIVATED. */
        if (w->activateFn) w->activateFn(w, w->owner, code == WM_NOTICE_ACTIVATED);
        break;
    case WM_NOTICE_RESIZED:
        if (w->resizeFn) w->resizeFn(w, w->owner, w->clientWidth, w->clientHeight);
        break;
    }
    /* Every code but the close request ends here, so the window's own hook never cuts short any
       other notice. */
    return 1;
}

static void QV_CALL own_paint(void *key, DrawCtx *ctx, int32_t full) {
    WmWindow *w = (WmWindow *)key;
    if (w->paintFn) w->paintFn(w, w->owner, ctx, full);
}

/* Notices and paints call into clients: a failure inside one stops at its
 * call, so that it neither unwinds an open under way nor skips the hooks
 * after it; a notice that failed counts as agreeing. */
static int32_t hook_agrees(WmHook *h, WmWindow *w, int32_t code) {
    /* Volatile, so that the starting 1 can still be relied on when a failure jumps out of the call
       before anything is assigned. */
    volatile int32_t agreed = 1;
    CK_CALL_CLIENT(agreed = h->notice(h->key, w, code));
    return agreed;
}

static void hook_paints(WmHook *h, DrawCtx *ctx, int32_t full) {
    CK_CALL_CLIENT(h->paint(h->key, ctx, full));
}

/* Hooks are asked in the order they were added, the window's own first. The first 0 ends the walk
   whatever the code, so a hook that only listens must return nonzero or those after it hear
   nothing. */
int wm_window_notify(WmWindow *w, int32_t code) {
    for (ListNode *n = w->hooks.first; n->next; n = n->next) {
        WmHook *h = (WmHook *)n;
        if (h->notice && !hook_agrees(h, w, code)) return 0;
    }
    return 1;
}

int wm_window_add_hook(WmWindow *w, void *key, WmNoticeFn notice) {
    /* Keys are unique within a window, since removal, refresh and the paint setter find a hook by
       key alone. A duplicate leaves the existing hook as it was. */
    if (find_hook(w, key)) return 0;
    CK_OPERATION(0);
    WmHook *h = (WmHook *)ck_alloc(sizeof *h);
    h->key = key;
    h->notice = notice;
    list_add_tail(&w->hooks, &h->link);
    CK_RETURN(1);
}

void wm_window_remove_hook(WmWindow *w, void *key) {
    WmHook *h = find_hook(w, key);
    if (!h) return;
    list_remove(&h->link);
    ck_free(h, sizeof *h);
}

void wm_window_set_hook_paint(WmWindow *w, void *key, WmHookPaintFn paint) {
    WmHook *h = find_hook(w, key);
    if (h) h->paint = paint;
}

void wm_window_refresh_hook(WmWindow *w, void *key) {
    WmHook *h = find_hook(w, key);
    if (!h) return;
    h->dirty = 1;
    /* With an update pending, the whole client area is added to it, so the coming paint covers
       this hook's part whatever region was waiting. Otherwise the dirty mark alone is enough for
       wm_idle_refresh. */
    if (w->hwnd && GetUpdateRect(w->hwnd, NULL, FALSE)) InvalidateRect(w->hwnd, NULL, FALSE);
}

/* The window's own hook is registered with the window itself as key, so this marks just the part
   drawn by paintFn. */
void wm_window_refresh(WmWindow *w) { wm_window_refresh_hook(w, w); }

/* --- records and setters ------------------------------------------------- */

WmWindow *wm_window_new(void *owner) {
    WmWindow *w;
    CK_OPERATION(NULL);
    w = (WmWindow *)ck_alloc(sizeof *w);
    /* From here on a failure frees the record. It joins the manager's list as the last step, so a
       half-built one is never found there. */
    ck_action(ck_free_action, w, CK_WORD(sizeof *w));
    w->owner = owner;
    w->framed = 1;
    w->x = w->y = -1;
    w->spare2 = 1;
    list_init(&w->hooks);
    wm_window_add_hook(w, w, own_notice);
    wm_window_set_hook_paint(w, w, own_paint);
    list_add_head(&wm_current()->windows, &w->link);
    CK_RETURN(w);
}

void wm_window_free(WmWindow *w) {
    /* Closing comes first so that the closing and closed notices still reach the hooks. The
       freeing notice follows while the record and its hooks are intact, and only then are they
       released. */
    wm_window_close(w);
    wm_window_notify(w, WM_NOTICE_FREEING);
    WinManager *m = wm_current();
    /* A freed record must not stay main or modal. */
    if (m->mainWindow == w) m->mainWindow = NULL;
    if (m->modalWindow == w) m->modalWindow = NULL;
    list_remove(&w->link);
    ListNode *n;
    while ((n = list_rem_head(&w->hooks)) != NULL)
        ck_free(n, sizeof(WmHook));
    ck_free(w, sizeof *w);
}

/* Each setter only stores the value and returns the window, so calls can be chained. Title, frame,
   size and position are read when the window opens; changing them later does not alter an open
   native window. */
#define SETTER(name, type, field)             \
    WmWindow *name(WmWindow *w, type value) { \
        w->field = value;                     \
        return w;                             \
    }
SETTER(wm_window_set_input, struct WmInput *, input)
SETTER(wm_window_set_paint_fn, WmPaintFn, paintFn)
SETTER(wm_window_set_key_fn, WmKeyFn, keyFn)
SETTER(wm_window_set_keyup_fn, WmKeyFn, keyUpFn)
SETTER(wm_window_set_activate_fn, WmActivateFn, activateFn)
SETTER(wm_window_set_resize_fn, WmResizeFn, resizeFn)
SETTER(wm_window_set_close_fn, WmCloseFn, closeFn)
SETTER(wm_window_set_closing_fn, WmClosingFn, closingFn)
SETTER(wm_window_set_title, const char *, title)
SETTER(wm_window_set_spare, void *, spare)
SETTER(wm_window_set_spare2, int32_t, spare2)
SETTER(wm_window_set_framed, int32_t, framed)
#undef SETTER

#define PAIR_SETTER(name, fa, fb)                       \
    WmWindow *name(WmWindow *w, int32_t a, int32_t b) { \
        w->fa = a;                                      \
        w->fb = b;                                      \
        return w;                                       \
    }
PAIR_SETTER(wm_window_set_size, width, height)
PAIR_SETTER(wm_window_set_pos, x, y)
PAIR_SETTER(wm_window_set_min_size, minWidth, minHeight)
PAIR_SETTER(wm_window_set_max_size, maxWidth, maxHeight)
#undef PAIR_SETTER

WmWindow *wm_window_set_commands(WmWindow *w, const uint16_t *keyMap, struct WmCommands *commands) {
    /* Either both fields are set or both are null, so testing one of them is enough. */
    int both = keyMap && commands;
    w->keyMap = both ? keyMap : NULL;
    w->commands = both ? commands : NULL;
    return w;
}

struct WmInput *wm_window_input(const WmWindow *w) {
    return w->input;
}

int wm_window_is_open(const WmWindow *w) { return w->hwnd != NULL; }

HWND wm_window_handle(const WmWindow *w) { return w->hwnd; }

DrawCtx *wm_window_drawctx(WmWindow *w) {
    ds_drawctx_realize(&w->ctx);
    return &w->ctx;
}

void wm_window_client_size(const WmWindow *w, int32_t *width, int32_t *height) {
    if (width) *width = w->clientWidth;
    if (height) *height = w->clientHeight;
}

/* Holds nest: after two calls with resume 0, two with nonzero are needed to bring the count back. */
void wm_window_hold_paint(WmWindow *w, int32_t resume) { w->paintHold += resume ? -1 : 1; }

void wm_window_mouse_pos(const WmWindow *w, int32_t *x, int32_t *y) {
    POINT p = {0, 0};
    GetCursorPos(&p);
    /* While the window is closed there is no client area to map to, and the result stays in screen
       coordinates. */
    if (w->hwnd) ScreenToClient(w->hwnd, &p);
    if (x) *x = p.x;
    if (y) *y = p.y;
}

/* The high bit of the key state means down; the low bit, a toggle state, is masked off. */
static int key_down(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

int32_t wm_modifiers(const WmWindow *w) {
    (void)w;
    /* The middle button stands in for both Ctrl and Shift in the _MID bits only. Middle alone
       gives 8 + 16 = 24; Ctrl with Alt gives 1 + 4 + 8 = 13. */
    int ctrl = key_down(VK_CONTROL), shift = key_down(VK_SHIFT);
    int middle = key_down(VK_MBUTTON);
    return (ctrl ? WM_MOD_CTRL : 0) | (shift ? WM_MOD_SHIFT : 0) | (key_down(VK_MENU) ? WM_MOD_ALT : 0) |
           (ctrl || middle ? WM_MOD_CTRL_MID : 0) | (shift || middle ? WM_MOD_SHIFT_MID : 0);
}

WmWindow *wm_window_from_handle(HWND hwnd) {
    WmWindow *w = (WmWindow *)GetWindowLongPtrA(hwnd, GWLP_USERDATA);
    /* Messages sent from inside CreateWindowExA arrive before open_checked can store the user
       data, so they are matched to the window being created. */
    if (!w && wm_current()) w = wm_current()->creatingWindow;
    return w;
}

/* --- painting ------------------------------------------------------------ */

void wm_window_paint(WmWindow *w, DrawCtx *ctx, int32_t full) {
    if (full) ds_fill(ctx, DS_WINDOW_BACKGROUND, 0, 0, w->clientWidth, w->clientHeight);
    for (ListNode *n = w->hooks.first; n->next; n = n->next) {
        WmHook *h = (WmHook *)n;
        if (h->paint && (h->dirty || full)) {
            /* Cleared before the call, so that a refresh requested during painting marks the hook
               again for the next pass. */
            h->dirty = 0;
            hook_paints(h, ctx, full);
        }
    }
}

void wm_idle_refresh(void) {
    for (ListNode *n = wm_current()->windows.first; n->next; n = n->next) {
        WmWindow *w = (WmWindow *)n;
        /* Closed windows stay in the list but have nothing to draw on. For open ones only dirty
           hooks paint, as full is 0. */
        if (!w->hwnd) continue;
        ds_drawctx_realize(&w->ctx);
        wm_window_paint(w, &w->ctx, 0);
    }
}

/* --- open and close ------------------------------------------------------ */

#define STYLE_FRAMED (WS_SYSMENU | WS_MINIMIZEBOX)
#define STYLE_CAPTION (WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX)

static DWORD window_style(const WmWindow *w) {
    if (!w->framed) return WS_POPUP;
    DWORD style = w->title ? STYLE_CAPTION : STYLE_FRAMED;
    /* Any nonzero limit gives a sizing border, but the maximise box needs both maxima negative. A
       maximum of -1 by -1 gets both; 640 by -1 gets the border alone. */
    if (w->minWidth || w->minHeight || w->maxWidth || w->maxHeight) {
        style |= WS_THICKFRAME;
        if (w->maxWidth < 0 && w->maxHeight < 0) style |= WS_MAXIMIZEBOX;
    }
    return style;
}

/* The extra size of the non-client area, as the system lays it out for the
 * style (an overlapped window always gets a caption). */
static void set_frame_size(WmWindow *w, DWORD style) {
    RECT r = {0, 0, 0, 0};
    /* Starting from an empty rectangle, what comes back is the frame alone: -8, -31, 8, 8 would
       give 16 across and 39 down. An unframed window keeps zeros. */
    if (w->framed) AdjustWindowRectEx(&r, style | WS_CAPTION, FALSE, 0);
    w->frameWidth = r.right - r.left;
    w->frameHeight = r.bottom - r.top;
}

/* A negative coordinate centres the window over the main window, or over
 * the screen when there is none. */
static void window_position(const WmWindow *w, int32_t width, int32_t height, int32_t *x, int32_t *y) {
    WmWindow *main = wm_current()->mainWindow;
    RECT r;
    *x = w->x;
    *y = w->y;
    /* Each axis is centred on its own, and the record keeps its negative value, so the window is
       centred afresh at every opening. With a main window from 100 to 900 and a width of 300, x is
       100 + 501 / 2 = 350. */
    if (main && main->hwnd && GetWindowRect(main->hwnd, &r)) {
        if (*x < 0) *x = r.left + (r.right - width - r.left + 1) / 2;
        if (*y < 0) *y = r.top + (r.bottom - height - r.top + 1) / 2;
    } else {
        if (*x < 0) *x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
        if (*y < 0) *y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    }
}

static void destroy_action(void *hwnd, void *unused) {
    (void)unused;
    DestroyWindow((HWND)hwnd);
}

static void delete_brush_action(void *window, void *unused) {
    (void)unused;
    WmWindow *w = (WmWindow *)window;
    if (w->editBrush) DeleteObject(w->editBrush);
    w->editBrush = NULL;
}

static int open_checked(WmWindow *w) {
    CK_OPERATION(0);
    WinManager *m = wm_current();
    /* Sent before style, size and position are worked out, so a hook can still change them. The
       result is ignored: opening cannot be refused here. */
    wm_window_notify(w, WM_NOTICE_OPENING);

    DWORD style = window_style(w);
    set_frame_size(w, style);
    /* The stored size is the client's, so the frame is added: 640 with a 16 frame makes 656. A
       size of 0 takes the screen's extent as the outer size, with no frame added. */
    int32_t width = w->width ? w->width + w->frameWidth : GetSystemMetrics(SM_CXSCREEN);
    int32_t height = w->height ? w->height + w->frameHeight : GetSystemMetrics(SM_CYSCREEN);
    int32_t x, y;
    window_position(w, width, height, &x, &y);

    HWND owner = m->mainWindow ? m->mainWindow->hwnd : NULL;
    w->activation = 0;
    m->creatingWindow = w;
    /* A nonzero ck_fault_point takes the same path as a failed creation. creatingWindow is cleared
       before the check, so neither outcome leaves it set. */
    HWND hwnd = ck_fault_point()
                    ? NULL
                    : CreateWindowExA(0, w->framed ? WM_CLASS_BASIC : WM_CLASS_REQUEST, w->title, style, x, y,
                                      width, height, owner, NULL, m->instance, NULL);
    m->creatingWindow = NULL;
    if (!hwnd) ck_fail(CK_ERR_RESOURCE);
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, (LONG_PTR)w);
    /* A failed open leaves the record closed, ready to be opened again. */
    ck_action(destroy_action, hwnd, NULL);

    w->editBrush = ck_fault_point() ? NULL : CreateSolidBrush(ds_colour_ref(DS_EDIT_BACKGROUND, NULL));
    if (!w->editBrush) ck_fail(CK_ERR_RESOURCE);
    ck_action(delete_brush_action, w, NULL);

    ds_drawctx_init(&w->ctx, NULL, hwnd, 0);

    /* The record counts as open once the window is shown, so that the size
     * the system reports while showing it is not a change of size. */
    ShowWindow(hwnd, m->showCommand);
    w->hwnd = hwnd;
    if (w->input) wm_input_bind_window(w->input, w);
    wm_window_notify(w, WM_NOTICE_OPENED);
    wm_window_notify(w, WM_NOTICE_RESIZED);

    /* The first window opened while there is no main one becomes main, and later ones are created
       with it as owner. */
    if (!m->mainWindow) m->mainWindow = w;
    /* An activation that came during creation was only noted in the record. It is passed on now,
       after the opened and resized notices. */
    if (w->activation) wm_window_notify(w, WM_NOTICE_ACTIVATED);
    w->activation = -1;
    UpdateWindow(hwnd);
    CK_RETURN(1);
}

int wm_window_open(WmWindow *w) {
    if (w->hwnd) return 2;
    return open_checked(w);
}

int wm_window_close(WmWindow *w) {
    if (!w->hwnd) return 0;
    WinManager *m = wm_current();
    if (m->mainWindow == w) {
        /* The system destroys owned windows along with their owner, so the others are closed
           through their records first, each getting its notices. None of them is main, so the
           recursion goes one level deep. */
        for (ListNode *n = m->windows.first; n->next; n = n->next)
            if ((WmWindow *)n != w) wm_window_close((WmWindow *)n);
        m->mainWindow = NULL;
    }
    wm_window_notify(w, WM_NOTICE_CLOSING);
    /* The input lets go of the window while its handle is still valid. */
    if (w->input) wm_input_bind_window(w->input, NULL);
    DestroyWindow(w->hwnd);
    w->hwnd = NULL;
    return wm_window_notify(w, WM_NOTICE_CLOSED);
}
