/* What the gadget unit's files share: the kind-specific steps of opening,
 * closing and freeing, and the parent window's handling of each kind's
 * messages.  Not part of the library's interface. */
#ifndef QV_WMGR_GADGET_KINDS_H
#define QV_WMGR_GADGET_KINDS_H

#include "wmgr/gadgets/gadget.h"

#ifdef __cplusplus
extern "C" {
#endif

struct WmWindow;

/* The kind's data when the gadget is of that kind, else null. */
void *wm_gadget_kind_data(const WmGadget *g, int32_t kind);

/* 1 while the gadget is open and its native window still exists in the
 * parent's (a parent destroyed first takes its gadgets' windows along). */
int wm_gadget_native_alive(const WmGadget *g);

/* Edit: subclasses the new native control and gives it font and text;
 * frees the text buffer; the edit colours for the parent. */
void wm_edit_opened(WmGadget *g);
void wm_edit_free_text(WmGadget *g);
LRESULT wm_edit_colours(WmGadget *g, struct WmWindow *parent, HDC dc);

/* Scroll bar: puts range and position on the new native bar; a scroll
 * action from it. */
void wm_scroller_opened(WmGadget *g);
void wm_scroller_action(WmGadget *g, WPARAM wp);

/* Area: the press event at a screen position (wParam of the private
 * message). */
void wm_area_pressed(WmGadget *g, struct WmWindow *parent, WPARAM wp);

/* Pop-up: runs the menu and reports the choice. */
void wm_popup_pressed(WmGadget *g, struct WmWindow *parent);

#ifdef __cplusplus
}
#endif

#endif
