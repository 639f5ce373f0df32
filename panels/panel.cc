/* Panels: making, opening, running, closing and freeing them, the panel
 * area with its forwarding handler, and the module's PanelFuncs table. */
#include "panels/panel.h"

#include "panels/control.h"
#include "panels/draw_helpers.h"
#include "panels/knob.h"
#include "panels/panel_window.h"
#include "wmgr/core/checkpoint.h"
#include "wmgr/core/memory.h"
#include "wmgr/display/display.h"
#include "wmgr/display/text.h"
#include "wmgr/windows/events.h"
#include "wmgr/windows/winmgr.h"

// Ties a window, a pointer-input manager and a chain of controls into one panel. A client makes
// the panel, adds controls, opens it, and later closes and frees it; a modal panel runs its event
// loop inside openPanel, another is driven by repeated pumpPanel calls. The panels share one knob
// drag handler, and each panel counts its own bindings to it. Allocations go through panelsAlloc,
// which turns a raised failure into null, so the callers test for null and undo what they had
// built.
PanelFuncs panelFuncs = {newPanel,   freePanel,    openPanel,    pumpPanel,   redrawPanel,
                         closePanel, getPanelAttr, setPanelAttr, makeControl, followingControl,
                         &drawFuncs, nullptr,      nullptr};

namespace {

// Defaults of a new panel.
const int32_t kDefaultLeft = 1;
const int32_t kDefaultTop = 2;
const int32_t kDefaultSize = 80;
const int32_t kCaptionMargin = 16;  // the panel is at least the caption + this wide
const int32_t kAreaPriority = 16;
const int32_t kHandlerFlags = WM_HANDLER_HOLD | WM_HANDLER_ALT;

WmHandler dragHandler;

int32_t QV_CALL panelAreaHit(WmArea *area, int32_t x, int32_t y) {
    PanelArea *a = (PanelArea *)area;
    // The edges are exclusive: a width of 80 takes x = 79 and not 80.
    return x < a->width && y < a->height;
}

// Pointer code: qualifiers in bits 0-4, the button in bits 5-6, bit 7 for a press.
int32_t pointerCode(const WmHandler *h, int32_t button, bool press) {
    // Modifier bit 0 with button 2 pressed gives 0x01 | 0x40 | 0x80 = 0xC1; the release of the
    // same button gives 0x41.
    return (h->modifiers & 0x1F) | ((button & 3) << 5) | (press ? PC_PRESS : 0);
}

// The client's pointer callbacks; a failure raised inside one stops at the
// call instead of unwinding through the pointer input's frames.
void callPointerFn(Panel *p, PanelPointerFn fn, int32_t code, const WmArea *area) {
    if (fn) CK_CALL_CLIENT(fn(p, p->clientData, code, area->x, area->y));
}

void QV_CALL panelPress(WmHandler *handler, WmArea *area) {
    Panel *p = ((PanelHandler *)handler)->panel;
    callPointerFn(p, p->onButton, pointerCode(handler, handler->button, true), area);
}

void QV_CALL panelDrag(WmHandler *handler, WmArea *area) {
    Panel *p = ((PanelHandler *)handler)->panel;
    // Motion reports no button and no press bit, only the qualifiers.
    callPointerFn(p, p->onMotion, pointerCode(handler, 0, false), area);
}

void QV_CALL panelRelease(WmHandler *handler, WmArea *area) {
    Panel *p = ((PanelHandler *)handler)->panel;
    // Press and release share onButton; the client tells them apart by the press bit.
    callPointerFn(p, p->onButton, pointerCode(handler, handler->button, false), area);
}

// The panel area and its handler; either may be absent when memory runs
// out, and the panel then gets no pointer callbacks.
void makePointerInput(Panel *p) {
    if (!p->input) return;
    p->area = (PanelArea *)panelsAlloc(sizeof(PanelArea));
    // Returning halfway is allowed: freePointerInput tests each piece before releasing it.
    if (!p->area) return;
    wm_area_init(&p->area->base);
    p->area->base.hit = panelAreaHit;
    p->area->panel = p;
    // The area holds its own copy of the size, so setAreaSize must follow whenever the panel's
    // size changes.
    p->area->width = p->width;
    p->area->height = p->height;
    wm_input_add_area(p->input, &p->area->base, kAreaPriority);
    p->handler = (PanelHandler *)panelsAlloc(sizeof(PanelHandler));
    if (!p->handler) return;
    wm_handler_init(&p->handler->base);
    p->handler->base.flags |= kHandlerFlags;
    p->handler->base.press = panelPress;
    p->handler->base.drag = panelDrag;
    p->handler->base.release = panelRelease;
    p->handler->panel = p;
    wm_input_add_handler(p->input, &p->handler->base, &p->area->base, 0);
}

void freePointerInput(Panel *p) {
    if (p->handler) {
        // The order runs from handler to area to manager, each unregistered before its memory
        // goes, because the registrations live in the manager.
        if (p->handler->base.binding) wm_input_remove_handler(&p->handler->base);
        panelsFree(p->handler, sizeof(PanelHandler));
        p->handler = nullptr;
    }
    if (p->area) {
        if (p->area->base.node) wm_input_remove_area(&p->area->base);
        panelsFree(p->area, sizeof(PanelArea));
        p->area = nullptr;
    }
    if (p->dragBindings && dragHandler.binding) wm_input_remove_handler(&dragHandler);
    p->dragBindings = 0;
    if (p->input) {
        // The window lets go of the manager before it is freed and so never holds a dead pointer.
        wm_window_set_input(p->window, nullptr);
        wm_input_free(p->input);
        p->input = nullptr;
    }
}

void setAreaSize(Panel *p) {
    if (p->area) {
        p->area->width = p->width;
        p->area->height = p->height;
    }
}

int32_t textWidth(const char *text) { return text ? ds_text_width(text) : 0; }

}  // namespace

void *panelsAlloc(uint32_t size) {
    CK_CATCH(nullptr);
    void *block = ck_alloc(size);
    CK_RETURN(block);
}

void panelsFree(void *block, uint32_t size) {
    // The size must be the one given to panelsAlloc; null is accepted and ignored.
    if (block) ck_free(block, size);
}

WmHandler *panelDragHandler(void) { return &dragHandler; }

Panel *QV_CALL newPanel(const char *caption, void *clientData) {
    Panel *p = (Panel *)panelsAlloc(sizeof(Panel));
    if (!p) return nullptr;
    p->clientData = clientData;
    p->funcs = &panelFuncs;
    p->result = 1;
    // The caller's pointer is kept, not a copy, so the string must stay valid as long as the panel
    // uses it.
    p->caption = caption ? caption : "";
    p->left = kDefaultLeft;
    p->top = kDefaultTop;
    p->width = kDefaultSize;
    p->height = kDefaultSize;
    p->window = wm_window_new(p);
    if (!p->window) {
        panelsFree(p, sizeof(Panel));
        return nullptr;
    }
    p->drawctx = wm_window_drawctx(p->window);
    wm_window_set_title(p->window, p->caption);
    // A caption 100 pixels wide widens the panel to 116; one of 50 needs 66 and leaves the default
    // 80.
    int32_t wanted = textWidth(p->caption) + kCaptionMargin;
    if (p->width < wanted) p->width = wanted;
    wm_window_set_size(p->window, p->width, p->height);
    p->input = wm_input_new();
    wm_window_set_input(p->window, p->input);
    // The handler is initialised first, then given its flags and knob functions, so the setup does
    // not undo them.
    wm_handler_init(&dragHandler);
    dragHandler.flags |= kHandlerFlags;
    installKnobDrag(&dragHandler);
    p->dragHandler = &dragHandler;
    p->dragBindings = 0;
    makePointerInput(p);
    p->titleHeight = 2 * panelFontHeight();
    p->mode = PM_MODAL;
    wm_window_set_framed(p->window, 0);
    panelWindowInit(p);
    return p;
}

void QV_CALL freePanel(Panel *p) {
    if (p && p->window) {
        if (wm_window_is_open(p->window)) closePanel(p);
        // Controls go first: knobs unbind and unregister from the live
        // pointer-input manager, which is freed next.
        freeControls(p);
        freePointerInput(p);
        if (p->okButton) wm_gadget_free(p->okButton);
        if (p->cancelButton) wm_gadget_free(p->cancelButton);
        p->okButton = p->cancelButton = nullptr;
        wm_window_free(p->window);
        p->window = nullptr;
    }
    if (p) panelsFree(p, sizeof(Panel));
    // Both detach calls run even for a null panel.
    ds_attach(nullptr);
    wm_attach(nullptr);
}

int32_t QV_CALL openPanel(Panel *p, int32_t mode) {
    if (!p) return 0;
    // Opening an open panel changes nothing and returns its current result.
    if (!p->window || wm_window_is_open(p->window)) return p->result;
    // Clears the result of an earlier run, since a closed panel can be opened again.
    p->result = 1;
    int32_t right = 0;
    for (Control *c = p->firstControl; c; c = controlBody(c)->next) {
        ControlBody *b = controlBody(c);
        if (b->left + b->width > right) right = b->left + b->width;
    }
    // With controls reaching to 200, a panel 200 wide becomes 216, while one of 201 stays.
    if (p->width <= right) p->width = right + 16;
    const DisplayInfo *info = ds_info();
    if (info) {
        int32_t w = info->screenWidth, h = info->screenHeight;
        // The size is cut to the screen before the position is worked out, so the centred position
        // cannot be negative.
        if (p->height > h) p->height = h;
        if (p->width > w) p->width = w;
        // Halvings toward minus infinity.
        if (p->top + p->height > h) p->top = (h - p->height) >> 1;
        // On a screen 1024 wide, a panel of 1000 at left 100 would end at 1100, so it moves to 12.
        if (p->left + p->width > w) p->left = (w - p->width) >> 1;
    }
    // The mode argument counts only when the panel has none of its own; the Cancel test below
    // looks at the argument itself.
    if (p->mode == 0) p->mode = mode;
    if (!(mode & PM_CANCEL) && p->cancelButton) {
        wm_gadget_free(p->cancelButton);
        p->cancelButton = nullptr;
    }
    // The buttons are laid out once the size is final and an unwanted Cancel button is gone.
    panelLayoutButtons(p);
    wm_window_set_pos(p->window, p->left, p->top);
    wm_window_set_size(p->window, p->width, p->height);
    setAreaSize(p);
    // A window that did not open leaves the panel closed and says so.
    if (wm_window_open(p->window) == 0) return p->result = 0;
    panelWindowOpened(p);
    panelOpenGadgets(p);
    for (Control *c = p->firstControl; c; c = controlBody(c)->next)
        c->paint(c, DM_NORMAL);
    wm_window_refresh(p->window);
    // Takes over the client size the open window reports, so the hit area matches it.
    wm_window_client_size(p->window, &p->width, &p->height);
    setAreaSize(p);
    // A modal call stays here until wm_dispatch returns -1. The panel is read after the loop, so
    // nothing called from it may free the panel.
    if (p->mode & PM_MODAL)
        while (wm_dispatch(p->window, 1) != -1) {
        }
    return p->result;
}

int32_t QV_CALL pumpPanel(Panel *p) {
    // -1 tells the client's loop that there is no open panel left to pump.
    if (!p || !p->window || !wm_window_is_open(p->window)) return -1;
    int r;
    do
        r = wm_dispatch(p->window, 0);
    while (r == 1);
    // A window closed during this pass still gives 0; the next call then returns -1.
    return 0;
}

void QV_CALL redrawPanel(Panel *p) {
    if (p && p->window && wm_window_is_open(p->window)) wm_window_refresh(p->window);
}

void QV_CALL closePanel(Panel *p) {
    if (!p || !p->window) return;
    // The gadgets are closed while the window is still open. The panel and its controls stay
    // allocated, ready for another openPanel or for freePanel.
    panelCloseGadgets(p);
    wm_window_close(p->window);
}
