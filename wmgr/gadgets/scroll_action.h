/* Scroll-bar arithmetic: the position a scroll action leads to, kept within
 * the range.  No Win32 in it, so that it also builds natively. */
#ifndef QV_WMGR_SCROLL_ACTION_H
#define QV_WMGR_SCROLL_ACTION_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Scroll codes, as the native scroll bar sends them (the SB_ values). */
enum {
    WM_SCROLL_LINE_UP = 0,
    WM_SCROLL_LINE_DOWN = 1,
    WM_SCROLL_PAGE_UP = 2,
    WM_SCROLL_PAGE_DOWN = 3,
    WM_SCROLL_THUMB_POSITION = 4,
    WM_SCROLL_THUMB_TRACK = 5,
    WM_SCROLL_TOP = 6,
    WM_SCROLL_BOTTOM = 7
};

/* Largest position: total - visible, and 0 when the visible part is larger
 * than the total. */
int32_t wm_scroll_limit(int32_t total, int32_t visible);
/* The position kept within 0 .. wm_scroll_limit. */
int32_t wm_scroll_clamp(int32_t total, int32_t visible, int32_t position);
/* The clamped position that scroll code `code` leads to from `position`
 * (`thumb`: the position a thumb code carries).  A thumb track, like any
 * code not listed above, keeps the position. */
int32_t wm_scroll_target(int32_t total, int32_t visible, int32_t position, int32_t code, int32_t thumb);

#ifdef __cplusplus
}
#endif

#endif
