/* Gadget records: creation of each kind, configuration, open and close of
 * the native window with the parent's update region kept as it was, move,
 * redraw and the event callback. */
#include "wmgr/gadgets/gadget.h"

#include "wmgr/core/checkpoint.h"
#include "wmgr/core/memory.h"
#include "wmgr/gadgets/gadget_kinds.h"
#include "wmgr/windows/gadget_hooks.h"
#include "wmgr/windows/window.h"
#include "wmgr/windows/winmgr.h"

/* Creates gadget records and ties each to a native child window while it is open. A record and the
   data of its kind share one block; opening picks a window class by kind, creates the window and
   links the two, and closing undoes that but keeps the record for another opening. The parent
   pointer is what marks a gadget as open, and native calls on an open gadget first check that its
   window still exists. Around creation and destruction the parent's repaint state is read and then
   put back. */
#define GADGET_RECORD_SIZE ((uint32_t)sizeof(WmGadget))

void wm_gadgets_start(void) {
    static const WmGadgetHooks hooks = {wm_gadget_area_proc, wm_gadget_gl_proc, wm_gadget_parent_message};
    wm_set_gadget_hooks(&hooks);
}

static WmGadget *gadget_new(int32_t kind, int32_t dataSize) {
    /* Done on every creation, so the window hooks are in place before a gadget can be opened;
       repeating it installs the same static table. */
    wm_gadgets_start();
    CK_OPERATION(NULL);
    /* Fields not set below, such as parent and eventFn, are tested for null later on, so this
       relies on ck_alloc handing out zeroed memory. */
    WmGadget *g = (WmGadget *)ck_alloc(GADGET_RECORD_SIZE + (uint32_t)dataSize);
    g->kind = kind;
    g->active = 1;
    g->data = (char *)g + GADGET_RECORD_SIZE;
    g->dataSize = dataSize;
    CK_RETURN(g);
}

static void gadget_free_block(void *g, void *unused) {
    (void)unused;
    /* The size must match the one in gadget_new, so dataSize may not change during the life of the
       record. */
    ck_free(g, GADGET_RECORD_SIZE + (uint32_t)((WmGadget *)g)->dataSize);
}

void *wm_gadget_kind_data(const WmGadget *g, int32_t kind) { return g && g->kind == kind ? g->data : NULL; }

WmGadget *wm_gadget_new_area(void) { return gadget_new(WM_GADGET_AREA, 0); }

WmGadget *wm_gadget_new_edit(void) { return gadget_new(WM_GADGET_EDIT, sizeof(WmEditData)); }

WmGadget *wm_gadget_new_scroller(int32_t horizontal) {
    CK_OPERATION(NULL);
    WmGadget *g = gadget_new(WM_GADGET_SCROLL, sizeof(WmScrollData));
    WmScrollData *s = (WmScrollData *)g->data;
    s->total = 100;
    s->horizontal = horizontal;
    CK_RETURN(g);
}

WmGadget *wm_gadget_new_popup(WmPopupCountFn count, WmPopupNameFn name, void *data, int32_t centre) {
    CK_OPERATION(NULL);
    WmGadget *g = gadget_new(WM_GADGET_POPUP, sizeof(WmPopupData));
    /* Gives the gadget back if making its menu fails. */
    ck_action(gadget_free_block, g, NULL);
    WmPopupData *p = (WmPopupData *)g->data;
    p->count = count;
    p->data = data;
    p->centre = centre;
    p->menu = pm_new(data);
    pm_set_naming(p->menu, name, PM_ALIGN_LEFT);
    CK_RETURN(g);
}

WmGadget *wm_gadget_new_gl(WmGlResizeFn resize, WmGlPaintFn paint, void *user, int32_t rgba,
                           int32_t colourBits, int32_t depthBits) {
    CK_OPERATION(NULL);
    WmGadget *g = gadget_new(WM_GADGET_GL, sizeof(WmGlData));
    WmGlData *d = (WmGlData *)g->data;
    d->resize = resize;
    d->paint = paint;
    d->user = user;
    d->rgba = rgba;
    d->colourBits = colourBits;
    d->depthBits = depthBits;
    CK_RETURN(g);
}

void wm_gadget_free(WmGadget *g) {
    if (!g) return;
    /* An open gadget's window would be left pointing at a freed record. */
    wm_gadget_close(g);
    /* Null for the other kinds, which have no menu. Text is freed only after the close, because
       closing an edit gadget fetches its text again, and the block goes last since the kind data
       lies inside it. */
    WmPopupData *p = (WmPopupData *)wm_gadget_kind_data(g, WM_GADGET_POPUP);
    if (p) pm_free(p->menu);
    wm_edit_free_text(g);
    gadget_free_block(g, NULL);
}

void wm_gadget_set_event_fn(WmGadget *g, WmGadgetEventFn fn, void *user1) {
    g->eventFn = fn;
    g->user1 = user1;
}

void wm_gadget_set_user2(WmGadget *g, void *value) { g->user2 = value; }

/* Changes only the record, which the next wm_gadget_open reads; wm_gadget_move also moves a living
   window. */
void wm_gadget_set_rect(WmGadget *g, int32_t x, int32_t y, int32_t width, int32_t height) {
    g->x = x;
    g->y = y;
    g->width = width;
    g->height = height;
}

void wm_gadget_get_rect(const WmGadget *g, int32_t *x, int32_t *y, int32_t *width, int32_t *height) {
    if (x) *x = g->x;
    if (y) *y = g->y;
    if (width) *width = g->width;
    if (height) *height = g->height;
}

void wm_gadget_set_active(WmGadget *g, int32_t active) { g->active = active; }
int32_t wm_gadget_active(const WmGadget *g) { return g->active; }
/* Still true after the parent's native window was destroyed, until wm_gadget_close runs;
   wm_gadget_native_alive tells the two cases apart. */
int32_t wm_gadget_is_open(const WmGadget *g) { return g->parent != NULL; }

static const char *gadget_class(const WmGadget *g, DWORD *style) {
    const WmScrollData *s;
    switch (g->kind) {
    case WM_GADGET_EDIT:
        *style = WM_GADGET_EDIT_STYLE;
        return "EDIT";
    case WM_GADGET_SCROLL:
        s = (const WmScrollData *)g->data;
        *style = s->horizontal ? SBS_HORZ : SBS_VERT;
        return "SCROLLBAR";
    case WM_GADGET_GL:
        *style = WM_GADGET_GL_STYLE;
        return WM_CLASS_OPENGL;
    default:
        *style = 0;
        return WM_CLASS_IMMEDIATE;
    }
}

/* A window that was already waiting for a repaint keeps waiting, without
 * erasing; one that was not gets none. */
static void parent_restore_update(HWND parent, int pending) {
    if (pending)
        InvalidateRect(parent, NULL, FALSE);
    else
        ValidateRect(parent, NULL);
}

void wm_gadget_open(WmGadget *g, WmWindow *window) {
    CK_OPERATION();
    WinManager *wm = wm_current();
    if (!wm || !window || !window->hwnd) ck_fail(CK_ERR_RESOURCE);
    if (g->parent) CK_RETURN();

    DWORD style;
    const char *cls = gadget_class(g, &style);
    /* Read before the child is created, since creating it can itself change the parent's update
       region. */
    int pending = GetUpdateRect(window->hwnd, NULL, FALSE);
    /* CreateWindowExA sends messages before it returns, when the window has no user data yet;
       wm_gadget_from_handle finds the gadget through this field meanwhile. It is cleared before
       the failure test so that it never outlives the call. */
    wm->creatingGadget = g;
    HWND hwnd = ck_fault_point()
                    ? NULL
                    : CreateWindowExA(0, cls, NULL, style | WM_GADGET_STYLE, g->x, g->y, g->width, g->height,
                                      window->hwnd, NULL, wm_instance(), NULL);
    wm->creatingGadget = NULL;
    if (!hwnd) ck_fail(CK_ERR_RESOURCE);
    parent_restore_update(window->hwnd, pending);
    /* The parent was just validated, so the new window has to ask for its own first paint. */
    if (!pending) InvalidateRect(hwnd, NULL, TRUE);
    g->hwnd = hwnd;
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, (LONG_PTR)g);
    if (g->kind == WM_GADGET_EDIT)
        wm_edit_opened(g);
    else if (g->kind == WM_GADGET_SCROLL)
        wm_scroller_opened(g);
    /* Set last: while the kind's opened step runs, the handle and back pointer are in place but
       the gadget does not count as open yet. */
    g->parent = window;
    CK_RETURN();
}

/* IsWindow alone is not enough, as a destroyed window's handle can be reused; the handle must also
   still be a child of this parent. */
int wm_gadget_native_alive(const WmGadget *g) {
    return g->parent && g->parent->hwnd && IsWindow(g->hwnd) && GetParent(g->hwnd) == g->parent->hwnd;
}

void wm_gadget_close(WmGadget *g) {
    if (!g->parent) return;
    /* When the parent's native window was destroyed first, the gadget's
     * went with it (an edit gadget saved its text on the way). */
    if (wm_gadget_native_alive(g)) {
        HWND parent = g->parent->hwnd;
        if (g->kind == WM_GADGET_EDIT) wm_edit_get_text(g);
        int pending = GetUpdateRect(parent, NULL, FALSE);
        DestroyWindow(g->hwnd);
        parent_restore_update(parent, pending);
    }
    /* The handle is left as it was, but every check looks at the parent first, so it is not used
       again, and a second close returns at once. */
    g->parent = NULL;
}

/* Move and redraw touch the native window only while it lives: after the
 * parent's window was destroyed, the old handle may name another window. */
void wm_gadget_move(WmGadget *g, int32_t x, int32_t y, int32_t width, int32_t height) {
    int alive = wm_gadget_native_alive(g);
    if (alive) MoveWindow(g->hwnd, x, y, width, height, FALSE);
    /* Recorded even without a living window, so that a later opening uses the new place. */
    wm_gadget_set_rect(g, x, y, width, height);
    if (alive) InvalidateRect(g->hwnd, NULL, TRUE);
}

void wm_gadget_redraw(WmGadget *g) {
    if (wm_gadget_native_alive(g)) InvalidateRect(g->hwnd, NULL, FALSE);
}

WmGadget *wm_gadget_from_handle(HWND hwnd) {
    WmGadget *g = (WmGadget *)GetWindowLongPtrA(hwnd, GWLP_USERDATA);
    /* Covers messages that arrive during creation. Outside it, a window without user data gives
       null. */
    if (!g && wm_current()) g = (WmGadget *)wm_current()->creatingGadget;
    return g;
}

/* Without a callback the event is dropped. */
void wm_gadget_send(WmGadget *g, int32_t code, void *data) {
    /* A failure inside the owner's callback stops at the call. */
    if (g->eventFn) CK_CALL_CLIENT(g->eventFn(g->user1, g->user2, code, data));
}
