/* Placement of a pop-up menu (the visible items, the first of them, and the
 * window's position with the current item centred on the requested point
 * unless a screen edge forbids it), the item under the pointer and the
 * scroll step. */
#include "wmgr/menu/menu_layout.h"

/* Window top for a first visible item: the current item's centre lies on
 * the requested y.  In 64 bits, as a current item far outside the list
 * times a large item height must not wrap around. */
static int64_t menu_top(const PmLayout *l, int32_t first) {
    return ((int64_t)first - l->current) * l->itemHeight - l->itemHeight / 2 + l->y - PM_ITEM_TOP;
}

int pm_layout(PmLayout *l) {
    /* Items less than a pixel high would divide by zero below. */
    if (l->itemHeight < 1) return 0;
    if ((int64_t)l->itemWidth + PM_FRAME_WIDTH > l->screenWidth) return 0;
    l->width = l->itemWidth + PM_FRAME_WIDTH;

    if ((l->screenHeight * 4 / 5 - PM_FRAME_HEIGHT) / l->itemHeight >= l->count)
        l->visible = l->count;
    else
        l->visible = (l->screenHeight * 2 / 3 - PM_FRAME_HEIGHT) / l->itemHeight;
    l->height = l->visible * l->itemHeight + PM_FRAME_HEIGHT;

    l->left = l->x - l->width / 2;
    if (l->left < 0) l->left = 0;
    if (l->left + l->width > l->screenWidth) l->left = l->screenWidth - l->width;

    int32_t first = l->current - l->visible / 2;
    if (first < 0) first = 0;
    if (first + l->visible > l->count) first = l->count - l->visible;

    /* Shift the list by whole items until the window lies on the screen.
     * A window that is taller than the screen less one item can fit
     * neither way: the step back would undo the previous one forever, so
     * the shift stops there, with the top edge on the screen. */
    int32_t step = 0;
    for (;;) {
        int64_t top = menu_top(l, first);
        int32_t next = 0;
        if (top < 0)
            next = 1;
        else if (top + l->height > l->screenHeight)
            next = -1;
        if (next == 0) break;
        if (next == -step) {
            if (step < 0) first += 1;
            break;
        }
        step = next;
        first += next;
    }
    l->first = first;
    l->top = (int32_t)menu_top(l, first);
    return 1;
}

int32_t pm_hit_item(int32_t x, int32_t y, int32_t width, int32_t height, int32_t itemHeight, int32_t first,
                    int32_t count, int32_t *direction) {
    *direction = 0;
    if (y - PM_ITEM_TOP < 0) {
        *direction = -1;
        return -1;
    }
    if (y - PM_ITEM_TOP >= height - PM_FRAME_HEIGHT) {
        *direction = 1;
        return -1;
    }
    if (x < 0 || x >= width || itemHeight < 1) return -1;
    int32_t item = (y - PM_ITEM_TOP) / itemHeight + first;
    return item >= 0 && item < count ? item : -1;
}

int32_t pm_scroll_first(int32_t first, int32_t direction, int32_t count, int32_t visible) {
    int32_t next = first + direction;
    if ((next < 0 && next < first) || (next > count - visible && next > first)) return first;
    return next;
}
