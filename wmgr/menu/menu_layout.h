/* Placement of a pop-up menu on the screen: how many items it shows, which
 * one comes first and where its window goes.  Plain arithmetic, with no
 * Win32 in it, so that it also builds natively for its tests. */
#ifndef QV_WMGR_MENU_LAYOUT_H
#define QV_WMGR_MENU_LAYOUT_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Geometry of the menu window: items start at (PM_ITEM_LEFT, PM_ITEM_TOP);
 * the window is the item area plus PM_FRAME_WIDTH by PM_FRAME_HEIGHT; the
 * margins above and below the items hold the scroll arrows, PM_ARROW_MARGIN
 * from the window's edge. */
#define PM_ITEM_LEFT 10
#define PM_ITEM_TOP 11
#define PM_FRAME_WIDTH 20
#define PM_FRAME_HEIGHT 22
#define PM_ARROW_MARGIN 5

typedef struct PmLayout {
    /* given */
    int32_t screenWidth, screenHeight;
    int32_t itemWidth, itemHeight;
    int32_t count, current; /* the current item is placed under (x, y) */
    int32_t x, y;           /* requested screen position */
    /* computed */
    int32_t left, top, width, height;
    int32_t visible, first;
} PmLayout;

/* Fills the computed fields: 1, or 0 when the menu does not fit (wider than
 * the screen, or items less than one pixel high). */
int pm_layout(PmLayout *layout);

/* The item under client point (x, y) of a menu window `height` high, or -1;
 * *direction is -1 above the item area, +1 below it, else 0. */
int32_t pm_hit_item(int32_t x, int32_t y, int32_t width, int32_t height, int32_t itemHeight, int32_t first,
                    int32_t count, int32_t *direction);
/* The first visible item after one scroll step in `direction`, or `first`
 * itself when the list cannot move that way. */
int32_t pm_scroll_first(int32_t first, int32_t direction, int32_t count, int32_t visible);

#ifdef __cplusplus
}
#endif

#endif
