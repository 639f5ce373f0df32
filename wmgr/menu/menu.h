/* Pop-up menus: a vertical list of items that opens centred on a screen
 * position with the current item under the pointer, highlights the item
 * under the pointer while a button is held, scrolls while the pointer rests
 * above or below a long list, and returns the highlighted item when the
 * button is released.  Items are drawn and measured by replaceable
 * functions; the standard ones draw one text per item.  The record is read
 * by the host's window procedures, so its layout is fixed and asserted. */
#ifndef QV_WMGR_MENU_H
#define QV_WMGR_MENU_H

#include <stdint.h>
#include <windows.h>

#include "sdk/qv_abi.h"
#include "wmgr/display/bitmap.h"
#include "wmgr/display/drawctx.h"
#include "wmgr/menu/menu_layout.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Item states given to the draw function. */
enum {
    PM_ITEM_PLAIN = 0, /* the whole menu is drawn */
    PM_ITEM_HIGHLIGHTED = 1,
    PM_ITEM_UNHIGHLIGHTED = 2
};

/* Alignment of the standard item drawing. */
enum { PM_ALIGN_LEFT = 0, PM_ALIGN_CENTRE = 1, PM_ALIGN_RIGHT = 2 };

/* Results of pm_run besides a chosen index. */
enum {
    PM_NONE = -1,  /* no items, or released outside the items */
    PM_NO_FIT = -2 /* too wide for the screen, or a resource failed */
};

/* Last event seen by the menu window. */
enum { PM_EVENT_NONE = 0, PM_EVENT_MOVED = 1, PM_EVENT_RELEASED = 2 };

#define PM_CLASS "PopupMenu"

typedef void(QV_CALL *PmDrawFn)(void *value, int32_t index, DrawCtx *ctx, int32_t x, int32_t y, int32_t width,
                                int32_t height, int32_t state);
typedef void(QV_CALL *PmMeasureFn)(void *value, int32_t *itemWidth, int32_t *itemHeight);
typedef const char *(QV_CALL *PmNameFn)(void *data, int32_t index);

typedef struct PmMenu {
    void *data; /* passed to the name function */
    int32_t count;
    int32_t current; /* placed under the pointer when the menu opens */
    void *drawValue; /* passed to draw and measure; the menu for the standard ones */
    PmDrawFn draw;
    PmMeasureFn measure;
    PmNameFn name;
    int32_t align; /* PM_ALIGN_, for the standard draw function */
    int32_t x, y;  /* screen position of the menu window */
    int32_t width, height;
    int32_t itemWidth, itemHeight;
    int32_t visible;      /* items the window shows */
    int32_t first;        /* first visible item */
    int32_t highlighted;  /* -1 when none; the result */
    DrawCtx ctx;          /* on the menu window */
    BitmapCtx *offscreen; /* drawn into while scrolling */
    HINSTANCE instance;   /* registers the class and creates the window */
    HWND hwnd;
    int32_t pointerX, pointerY; /* client position of the last move */
    int32_t lastEvent;          /* PM_EVENT_ */
} PmMenu;

/* A zeroed menu holding the data value, or null when memory ran out. */
PmMenu *pm_new(void *data);
void pm_free(PmMenu *menu);

void pm_set_count(PmMenu *menu, int32_t count);
void pm_set_current(PmMenu *menu, int32_t index);
void pm_set_data(PmMenu *menu, void *value);
/* A null drawing value stands for the data value. */
void pm_set_drawing(PmMenu *menu, PmDrawFn draw, PmMeasureFn measure, void *value);
/* Stores the name function and alignment and installs the standard draw and
 * measure functions, with the menu as drawing value. */
void pm_set_naming(PmMenu *menu, PmNameFn name, int32_t align);

/* Runs the menu centred on screen position (x, y) until a button is
 * released: the chosen index, PM_NONE or PM_NO_FIT.  A menu without draw
 * and measure functions, or whose items measure less than one pixel high,
 * does not fit. */
int32_t pm_run(PmMenu *menu, int32_t x, int32_t y);
int32_t pm_run_with_instance(PmMenu *menu, HINSTANCE instance, int32_t x, int32_t y);

/* Drawing (menu_draw.c): the whole menu, one item, and the standard
 * functions. */
void pm_draw_menu(PmMenu *menu, DrawCtx *ctx);
void pm_draw_item(PmMenu *menu, DrawCtx *ctx, int32_t index, int32_t state);
void QV_CALL pm_standard_draw(void *menu, int32_t index, DrawCtx *ctx, int32_t x, int32_t y, int32_t width,
                              int32_t height, int32_t state);
void QV_CALL pm_standard_measure(void *menu, int32_t *itemWidth, int32_t *itemHeight);
/* Follows the pointer at client (x, y): highlights the item under it and,
 * when it lies in a margin and `scroll` is set, scrolls one item.  1 while
 * the pointer rests in a margin the list can still scroll towards. */
int pm_track(PmMenu *menu, int32_t x, int32_t y, int scroll);

/* The procedure of the "PopupMenu" class. */
LRESULT CALLBACK pm_window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

#ifdef __cplusplus
}
#endif

QV_SDK_SIZE(PmMenu, 104);
QV_SDK_OFFSET(PmMenu, data, 0);
QV_SDK_OFFSET(PmMenu, count, 4);
QV_SDK_OFFSET(PmMenu, current, 8);
QV_SDK_OFFSET(PmMenu, drawValue, 12);
QV_SDK_OFFSET(PmMenu, draw, 16);
QV_SDK_OFFSET(PmMenu, measure, 20);
QV_SDK_OFFSET(PmMenu, name, 24);
QV_SDK_OFFSET(PmMenu, align, 28);
QV_SDK_OFFSET(PmMenu, x, 32);
QV_SDK_OFFSET(PmMenu, y, 36);
QV_SDK_OFFSET(PmMenu, width, 40);
QV_SDK_OFFSET(PmMenu, height, 44);
QV_SDK_OFFSET(PmMenu, itemWidth, 48);
QV_SDK_OFFSET(PmMenu, itemHeight, 52);
QV_SDK_OFFSET(PmMenu, visible, 56);
QV_SDK_OFFSET(PmMenu, first, 60);
QV_SDK_OFFSET(PmMenu, highlighted, 64);
QV_SDK_OFFSET(PmMenu, ctx, 68);
QV_SDK_OFFSET(PmMenu, offscreen, 80);
QV_SDK_OFFSET(PmMenu, instance, 84);
QV_SDK_OFFSET(PmMenu, hwnd, 88);
QV_SDK_OFFSET(PmMenu, pointerX, 92);
QV_SDK_OFFSET(PmMenu, pointerY, 96);
QV_SDK_OFFSET(PmMenu, lastEvent, 100);

#endif
