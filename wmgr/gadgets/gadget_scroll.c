/* Scroll-bar gadgets: range and position kept in the gadget and mirrored on
 * the native bar while open, the scroll actions the bar reports to its
 * parent, and the native bar's metrics. */
#include "wmgr/gadgets/gadget_kinds.h"
#include "wmgr/gadgets/scroll_action.h"

/* Range 0 .. total - visible, then the position, both redrawn. */
static void scroller_show(WmGadget *g, BOOL redrawRange) {
    const WmScrollData *s = (const WmScrollData *)g->data;
    SetScrollRange(g->hwnd, SB_CTL, 0, wm_scroll_limit(s->total, s->visible), redrawRange);
    SetScrollPos(g->hwnd, SB_CTL, s->position, TRUE);
}

void wm_scroller_set_range(WmGadget *g, int32_t total, int32_t visible) {
    WmScrollData *s = (WmScrollData *)wm_gadget_kind_data(g, WM_GADGET_SCROLL);
    if (!s) return;
    s->total = total < 0 ? 0 : total;
    s->visible = visible < 0 ? 0 : visible;
    if (wm_gadget_native_alive(g)) scroller_show(g, TRUE);
}

void wm_scroller_set_pos(WmGadget *g, int32_t position) {
    WmScrollData *s = (WmScrollData *)wm_gadget_kind_data(g, WM_GADGET_SCROLL);
    if (!s) return;
    s->position = wm_scroll_clamp(s->total, s->visible, position);
    if (wm_gadget_native_alive(g)) scroller_show(g, TRUE);
}

int32_t wm_scroller_get_pos(const WmGadget *g) {
    const WmScrollData *s = (const WmScrollData *)wm_gadget_kind_data(g, WM_GADGET_SCROLL);
    return s ? s->position : 0;
}

void wm_scroller_metrics(int32_t horizontal, int32_t *minLength, int32_t *thickness) {
    int32_t length, thick;
    if (horizontal) {
        thick = GetSystemMetrics(SM_CYHSCROLL);
        length = 2 * GetSystemMetrics(SM_CXHSCROLL) + GetSystemMetrics(SM_CXHTHUMB);
    } else {
        thick = GetSystemMetrics(SM_CXVSCROLL);
        length = 2 * GetSystemMetrics(SM_CYVSCROLL) + GetSystemMetrics(SM_CYVTHUMB);
    }
    if (minLength) *minLength = length;
    if (thickness) *thickness = thick;
}

void wm_scroller_opened(WmGadget *g) { scroller_show(g, FALSE); }

/* A thumb being dragged reports the position under it and changes
 * nothing; every other action moves the stored position within the range
 * and reports it when it changed. */
void wm_scroller_action(WmGadget *g, WPARAM wp) {
    WmScrollData *s = (WmScrollData *)g->data;
    if (!g->active) {
        wm_gadget_send(g, WM_GE_INACTIVE, NULL);
        return;
    }
    int32_t code = LOWORD(wp), thumb = HIWORD(wp);
    if (code == WM_SCROLL_THUMB_TRACK) {
        wm_gadget_send(g, WM_GE_THUMB, &thumb);
        return;
    }
    int32_t position = wm_scroll_target(s->total, s->visible, s->position, code, thumb);
    if (position == s->position) return;
    s->position = position;
    SetScrollPos(g->hwnd, SB_CTL, position, TRUE);
    wm_gadget_send(g, WM_GE_SCROLLED, &position);
}
