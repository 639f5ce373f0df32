/* The Panel record and the panel operations that PanelFuncs hands out.
 * A panel owns its window, its pointer-input manager with the panel area
 * and handler, its two buttons and its chain of controls; it lives in the
 * library's memory from newPanel to freePanel. */
#ifndef QV_PANELS_PANEL_H
#define QV_PANELS_PANEL_H

#include <stdint.h>

#include "sdk/qv_panels.h"
#include "wmgr/gadgets/gadget.h"
#include "wmgr/windows/pointer.h"
#include "wmgr/windows/window.h"

/* The pointer area covering a panel: hit when x < width and y < height. */
typedef struct PanelArea {
    WmArea base;
    Panel *panel;
    int32_t width, height;
} PanelArea;

/* The handler bound to the panel area, forwarding to onButton/onMotion. */
typedef struct PanelHandler {
    WmHandler base;
    Panel *panel;
} PanelHandler;

struct Panel {
    void *clientData;
    WmWindow *window;
    DrawCtx *drawctx; /* the window's own, or the current paint's */
    WmInput *input;
    const char *caption; /* by reference; "" when none was given */
    int32_t left, top;
    int32_t width, height;
    int32_t mode;        /* PM_ bits */
    int32_t titleHeight; /* caption strip and button strip: 2 x font height */
    Control *firstControl;
    intptr_t spareA, spareB;
    PanelPaintFn onPaint;
    PanelActivateFn onActivate;
    PanelKeyFn onKey;
    PanelPointerFn onButton;
    PanelPointerFn onMotion;
    const PanelFuncs *funcs;
    WmGadget *okButton, *cancelButton;
    int32_t result; /* 1 accepted, 0 cancelled */
    intptr_t spareC;
    PanelArea *area;
    PanelHandler *handler;
    WmHandler *dragHandler; /* the module-wide drag handler of mini sliders */
    int32_t dragBindings;
};

/* The module's service table (hostLookup is written by each activation). */
extern PanelFuncs panelFuncs;
extern const DrawFuncs drawFuncs;

Panel *QV_CALL newPanel(const char *caption, void *clientData);
void QV_CALL freePanel(Panel *panel);
int32_t QV_CALL openPanel(Panel *panel, int32_t mode);
int32_t QV_CALL pumpPanel(Panel *panel);
void QV_CALL redrawPanel(Panel *panel);
void QV_CALL closePanel(Panel *panel);
intptr_t QV_CALL getPanelAttr(Panel *panel, int32_t tag, intptr_t *out);
void QV_CALL setPanelAttr(Panel *panel, int32_t tag, intptr_t value);

/* The module-wide drag handler shared by mini sliders; newPanel
 * initialises it again. */
WmHandler *panelDragHandler(void);

/* Zero-filled library memory, or null when it cannot be had (the failure
 * stops here); freed with its size. */
void *panelsAlloc(uint32_t size);
void panelsFree(void *block, uint32_t size);

#endif
