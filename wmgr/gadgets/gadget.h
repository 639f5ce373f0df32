/* Gadgets: native child windows placed in the library's windows.  A gadget
 * record exists apart from its native window: it is configured, opened in a
 * window, closed and reopened, and freed; its kind's data (an edit text, a
 * scroll range, a pop-up choice) survives closing.  Gadgets report to their
 * owner through one event callback.  The record is read by the host's
 * window procedures, so its layout is fixed and asserted below. */
#ifndef QV_WMGR_GADGET_H
#define QV_WMGR_GADGET_H

#include <stdint.h>
#include <windows.h>

#include "sdk/qv_abi.h"
#include "wmgr/menu/menu.h"

#ifdef __cplusplus
extern "C" {
#endif

struct WmWindow;
struct WmGadget;

/* Gadget kinds. */
enum {
    WM_GADGET_AREA = 1,   /* client-drawn, reports presses */
    WM_GADGET_EDIT = 2,   /* single-line text field */
    WM_GADGET_SCROLL = 3, /* scroll bar */
    WM_GADGET_POPUP = 4,  /* pop-up choice button */
    WM_GADGET_GL = 5      /* OpenGL drawing area */
};

/* Gadget event codes and the data each passes. */
enum {
    WM_GE_INACTIVE = 134, /* press in, or scroll action on, an inactive gadget; null */
    WM_GE_PRESS = 256,    /* button press in an area gadget; int32_t[2] x, y (parent client) */
    WM_GE_TAB = 512,      /* Tab typed in an edit gadget; null */
    WM_GE_BACKTAB = 513,  /* Shift+Tab; null */
    WM_GE_ENTER = 514,    /* Enter; null */
    WM_GE_SCROLLED = 768, /* the scroll position changed; int32_t new position */
    WM_GE_THUMB = 769,    /* the thumb is dragged; int32_t position under it (not stored) */
    WM_GE_CHOSEN = 1024   /* a choice was made in a pop-up's menu; int32_t index */
};

/* Posted by area and pop-up gadgets to their parent: wParam the screen
 * position of the press (x low, y high), lParam the gadget's handle. */
#define WM_GADGET_PRESSED 0x1000

/* Window styles of gadget windows. */
#define WM_GADGET_STYLE 0x50000000u    /* child, visible */
#define WM_GADGET_EDIT_STYLE 0x80u     /* automatic horizontal scrolling */
#define WM_GADGET_GL_STYLE 0x06000000u /* clip siblings and children */

typedef void(QV_CALL *WmGadgetEventFn)(void *user1, void *user2, int32_t code, void *data);

typedef struct WmGadget {
    HWND hwnd;                   /* stays set after closing; parent tells whether open */
    int32_t x, y, width, height; /* in the parent window's client coordinates */
    int32_t kind;                /* WM_GADGET_ */
    int32_t active;              /* inactive gadgets report presses as WM_GE_INACTIVE */
    WmGadgetEventFn eventFn;
    void *user1;
    void *user2;
    struct WmWindow *parent; /* while open; null while closed */
    void *data;              /* the kind's data, just after the record */
    int32_t dataSize;
} WmGadget;

typedef struct WmEditData {
    WNDPROC previousProc; /* of the native edit control */
    char *text;           /* buffer, null until text is set */
    int32_t size;         /* buffer size in bytes */
} WmEditData;

typedef struct WmScrollData {
    int32_t total;   /* initially 100 */
    int32_t visible; /* initially 0 */
    int32_t position;
    int32_t horizontal;
} WmScrollData;

typedef int32_t(QV_CALL *WmPopupCountFn)(void *data);
typedef const char *(QV_CALL *WmPopupNameFn)(void *data, int32_t index);

typedef struct WmPopupData {
    WmPopupCountFn count;
    void *data; /* passed to the count and name functions */
    struct PmMenu *menu;
    int32_t choice;
    int32_t centre; /* open the menu on the gadget's centre */
} WmPopupData;

typedef void(QV_CALL *WmGlResizeFn)(struct WmGadget *g, void *user, int32_t width, int32_t height);
typedef void(QV_CALL *WmGlPaintFn)(struct WmGadget *g, void *user);

typedef struct WmGlData {
    WmGlResizeFn resize;
    WmGlPaintFn paint;
    void *user;
    int32_t rgba;       /* RGBA pixels, else colour index */
    int32_t colourBits; /* asked for when the pixel format is chosen */
    int32_t depthBits;
    HGLRC context;
    HDC dc; /* of the hidden window the context renders into */
} WmGlData;

/* Creation, each under a checkpoint: null when memory ran out.  A fresh
 * gadget is active, closed, with no callback. */
WmGadget *wm_gadget_new_area(void);
WmGadget *wm_gadget_new_edit(void);
WmGadget *wm_gadget_new_scroller(int32_t horizontal);
/* The menu is made with the data value and the name function, left-aligned
 * items and the standard item drawing. */
WmGadget *wm_gadget_new_popup(WmPopupCountFn count, WmPopupNameFn name, void *data, int32_t centre);
WmGadget *wm_gadget_new_gl(WmGlResizeFn resize, WmGlPaintFn paint, void *user, int32_t rgba,
                           int32_t colourBits, int32_t depthBits);
/* Closes an open gadget, then frees its menu, its text and the record. */
void wm_gadget_free(WmGadget *g);

void wm_gadget_set_event_fn(WmGadget *g, WmGadgetEventFn fn, void *user1);
void wm_gadget_set_user2(WmGadget *g, void *value);
void wm_gadget_set_rect(WmGadget *g, int32_t x, int32_t y, int32_t width, int32_t height);
/* Any out may be null. */
void wm_gadget_get_rect(const WmGadget *g, int32_t *x, int32_t *y, int32_t *width, int32_t *height);
void wm_gadget_set_active(WmGadget *g, int32_t active);
int32_t wm_gadget_active(const WmGadget *g);

/* Under a checkpoint: makes the native window in `window` (failure 1; the
 * gadget stays closed). */
void wm_gadget_open(WmGadget *g, struct WmWindow *window);
void wm_gadget_close(WmGadget *g);
int32_t wm_gadget_is_open(const WmGadget *g);
/* Stores the rectangle; when open, moves the native window without
 * repainting and invalidates it. */
void wm_gadget_move(WmGadget *g, int32_t x, int32_t y, int32_t width, int32_t height);
/* Invalidates the native window (no erase) when open. */
void wm_gadget_redraw(WmGadget *g);

/* Edit gadgets.  Open: the native text; closed: the buffer. */
void wm_edit_set_text(WmGadget *g, const char *text);
/* The buffer, filled from the native text when open; null if never set (or
 * when the buffer could not be grown). */
char *wm_edit_get_text(WmGadget *g);
/* When open: selects all text and takes the keyboard focus. */
void wm_edit_focus(WmGadget *g);

/* Scroll bars.  Negative values become 0; the position is kept within
 * 0 .. total - visible (0 when visible exceeds total). */
void wm_scroller_set_range(WmGadget *g, int32_t total, int32_t visible);
void wm_scroller_set_pos(WmGadget *g, int32_t position);
int32_t wm_scroller_get_pos(const WmGadget *g);
/* Minimum length and thickness of a native bar; either out may be null. */
void wm_scroller_metrics(int32_t horizontal, int32_t *minLength, int32_t *thickness);

/* Pop-up gadgets. */
int32_t wm_popup_get_choice(const WmGadget *g);
void wm_popup_set_choice(WmGadget *g, int32_t index);
/* Sets the data value in the gadget and in its menu. */
void wm_popup_set_data(WmGadget *g, void *value);
/* Replaces the menu's item drawing (drawing value: the data value). */
void wm_popup_set_drawing(WmGadget *g, PmDrawFn draw, PmMeasureFn measure);

/* OpenGL gadgets: 1 after making the rendering context current, 0 when
 * closed or without a context. */
int32_t wm_gl_make_current(WmGadget *g);
void wm_gl_swap(WmGadget *g);

/* Connects the gadget layer to the window layer's hooks: the "Immediate"
 * and "OpenGL" classes and the parents' gadget messages.  Making a gadget
 * does it; a host whose windows serve the gadgets of attached modules calls
 * it after wm_start. */
void wm_gadgets_start(void);

/* The parent window's handling of gadget messages (the private press
 * message, scroll bars, edit colours): 1 with *result set when handled. */
int wm_gadget_parent_message(struct WmWindow *window, UINT msg, WPARAM wp, LPARAM lp, LRESULT *result);

/* Procedures of the "Immediate" and "OpenGL" classes and of subclassed edit
 * controls. */
LRESULT CALLBACK wm_gadget_area_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
LRESULT CALLBACK wm_gadget_gl_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
LRESULT CALLBACK wm_gadget_edit_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

/* The gadget of a native window of this library (its user data, or the
 * gadget being created while that is not yet set), or null. */
WmGadget *wm_gadget_from_handle(HWND hwnd);
/* Calls the gadget's event callback when set. */
void wm_gadget_send(WmGadget *g, int32_t code, void *data);

#ifdef __cplusplus
}
#endif

QV_SDK_SIZE(WmGadget, 52);
QV_SDK_OFFSET(WmGadget, hwnd, 0);
QV_SDK_OFFSET(WmGadget, x, 4);
QV_SDK_OFFSET(WmGadget, y, 8);
QV_SDK_OFFSET(WmGadget, width, 12);
QV_SDK_OFFSET(WmGadget, height, 16);
QV_SDK_OFFSET(WmGadget, kind, 20);
QV_SDK_OFFSET(WmGadget, active, 24);
QV_SDK_OFFSET(WmGadget, eventFn, 28);
QV_SDK_OFFSET(WmGadget, user1, 32);
QV_SDK_OFFSET(WmGadget, user2, 36);
QV_SDK_OFFSET(WmGadget, parent, 40);
QV_SDK_OFFSET(WmGadget, data, 44);
QV_SDK_OFFSET(WmGadget, dataSize, 48);
QV_SDK_SIZE(WmEditData, 12);
QV_SDK_SIZE(WmScrollData, 16);
QV_SDK_SIZE(WmPopupData, 20);
QV_SDK_OFFSET(WmPopupData, menu, 8);
QV_SDK_OFFSET(WmPopupData, choice, 12);
QV_SDK_OFFSET(WmPopupData, centre, 16);
QV_SDK_SIZE(WmGlData, 32);
QV_SDK_OFFSET(WmGlData, rgba, 12);
QV_SDK_OFFSET(WmGlData, context, 24);
QV_SDK_OFFSET(WmGlData, dc, 28);

#endif
