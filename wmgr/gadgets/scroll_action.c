/* Scroll-bar arithmetic: line and page steps, thumb positions, top and
 * bottom, and the clamp to the range. */
#include "wmgr/gadgets/scroll_action.h"

int32_t wm_scroll_limit(int32_t total, int32_t visible) { return total > visible ? total - visible : 0; }

static int32_t clamp_wide(int32_t total, int32_t visible, int64_t position) {
    if (position < 0) return 0;
    int32_t limit = wm_scroll_limit(total, visible);
    return position < limit ? (int32_t)position : limit;
}

int32_t wm_scroll_clamp(int32_t total, int32_t visible, int32_t position) {
    return clamp_wide(total, visible, position);
}

int32_t wm_scroll_target(int32_t total, int32_t visible, int32_t position, int32_t code, int32_t thumb) {
    /* Steps are taken in 64 bits: a page from near the top of a huge range
     * must not wrap around. */
    int64_t target = position;
    int64_t page = visible ? visible : 1;
    switch (code) {
    case WM_SCROLL_LINE_UP:
        target -= 1;
        break;
    case WM_SCROLL_LINE_DOWN:
        target += 1;
        break;
    case WM_SCROLL_PAGE_UP:
        target -= page;
        break;
    case WM_SCROLL_PAGE_DOWN:
        target += page;
        break;
    case WM_SCROLL_THUMB_POSITION:
        target = thumb;
        break;
    case WM_SCROLL_TOP:
        target = 0;
        break;
    case WM_SCROLL_BOTTOM:
        target = (int64_t)total - visible;
        break;
    default:
        break;
    }
    return clamp_wide(total, visible, target);
}
