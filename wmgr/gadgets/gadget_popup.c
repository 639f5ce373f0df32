/* Pop-up choice gadgets: the current choice, the data value shared with
 * the menu, and the press that runs the menu on the pointer or on the
 * gadget's centre. */
#include "wmgr/gadgets/gadget_kinds.h"
#include "wmgr/windows/window.h"
#include "wmgr/windows/winmgr.h"

/* Keeps a pop-up gadget's choice and runs its menu when pressed. The setters only store values; a
   press hands count and choice to the menu, blocks until it closes, then stores and reports the
   result. */
int32_t wm_popup_get_choice(const WmGadget *g) {
    const WmPopupData *p = (const WmPopupData *)wm_gadget_kind_data(g, WM_GADGET_POPUP);
    return p ? p->choice : 0;
}

void wm_popup_set_choice(WmGadget *g, int32_t index) {
    WmPopupData *p = (WmPopupData *)wm_gadget_kind_data(g, WM_GADGET_POPUP);
    if (p) p->choice = index;
}

void wm_popup_set_data(WmGadget *g, void *value) {
    WmPopupData *p = (WmPopupData *)wm_gadget_kind_data(g, WM_GADGET_POPUP);
    if (!p) return;
    p->data = value;
    pm_set_data(p->menu, value);
}

/* The NULL makes the menu copy its present data value for draw and measure, so call this after
   wm_popup_set_data; later data changes don't reach them. */
void wm_popup_set_drawing(WmGadget *g, PmDrawFn draw, PmMeasureFn measure) {
    WmPopupData *p = (WmPopupData *)wm_gadget_kind_data(g, WM_GADGET_POPUP);
    if (p) pm_set_drawing(p->menu, draw, measure, NULL);
}

void wm_popup_pressed(WmGadget *g, WmWindow *parent) {
    WmPopupData *p = (WmPopupData *)g->data;
    /* Counted afresh on each press; a count of 0 ends the run with PM_NONE before any window
       opens. */
    pm_set_count(p->menu, p->count ? p->count(p->data) : 0);
    pm_set_current(p->menu, p->choice);
    DWORD pos = GetMessagePos();
    int32_t x = LOWORD(pos), y = HIWORD(pos);
    if (p->centre) {
        /* Parent client coordinates: x 10 and width 80 give 50. */
        POINT centre = {g->x + g->width / 2, g->y + g->height / 2};
        ClientToScreen(parent->hwnd, &centre);
        x = centre.x;
        y = centre.y;
    }
    int32_t chosen = pm_run_with_instance(p->menu, wm_instance(), x, y);
    /* PM_NONE and PM_NO_FIT are negative: the old choice stays and nothing is sent. */
    if (chosen < 0) return;
    /* Stored before sending, so a handler reading the gadget gets the new choice; re-choosing the
       same item is also reported. */
    p->choice = chosen;
    wm_gadget_send(g, WM_GE_CHOSEN, &chosen);
}
