/* The parent window's handling of gadget messages: the private press
 * message of area and pop-up gadgets, scroll actions of scroll bars and the
 * colours of edit controls.  Presses and scroll actions are ignored while
 * another window is modal. */
#include "wmgr/gadgets/gadget_kinds.h"
#include "wmgr/windows/events.h"
#include "wmgr/windows/window.h"

/* The gadget behind a child window of `parent`, when it is of one of the
 * two kinds; null for any other window. */
static WmGadget *child_gadget(const WmWindow *parent, HWND child, int32_t kind, int32_t other) {
    if (!child || !parent->hwnd || !IsWindow(child) || GetParent(child) != parent->hwnd) return NULL;
    WmGadget *g = (WmGadget *)GetWindowLongPtrA(child, GWLP_USERDATA);
    if (!g || g->hwnd != child || (g->kind != kind && g->kind != other)) return NULL;
    return g;
}

static void on_pressed(WmWindow *parent, WPARAM wp, HWND child) {
    WmGadget *g = child_gadget(parent, child, WM_GADGET_AREA, WM_GADGET_POPUP);
    if (!g) return;
    if (!g->active)
        wm_gadget_send(g, WM_GE_INACTIVE, NULL);
    else if (g->kind == WM_GADGET_AREA)
        wm_area_pressed(g, parent, wp);
    else
        wm_popup_pressed(g, parent);
}

int wm_gadget_parent_message(WmWindow *window, UINT msg, WPARAM wp, LPARAM lp, LRESULT *result) {
    WmGadget *g;
    switch (msg) {
    case WM_GADGET_PRESSED:
        if (wm_takes_input(window)) on_pressed(window, wp, (HWND)lp);
        *result = 0;
        return 1;
    case WM_HSCROLL:
    case WM_VSCROLL:
        g = child_gadget(window, (HWND)lp, WM_GADGET_SCROLL, WM_GADGET_SCROLL);
        if (!g) return 0;
        if (wm_takes_input(window)) wm_scroller_action(g, wp);
        *result = 0;
        return 1;
    case WM_CTLCOLOREDIT:
        g = child_gadget(window, (HWND)lp, WM_GADGET_EDIT, WM_GADGET_EDIT);
        if (!g) return 0;
        *result = wm_edit_colours(g, window, (HDC)wp);
        return 1;
    default:
        return 0;
    }
}
