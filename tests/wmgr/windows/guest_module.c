/* A second module with its own copy of the library, for the sharing tests:
 * it attaches to the host's WinManager and Display records and opens a
 * window of the host's class, whose messages the host's window procedure
 * hands to this module's callbacks and pointer handler. */
#include <stdio.h>
#include <string.h>

#include "wmgr/display/display.h"
#include "wmgr/windows/pointer.h"
#include "wmgr/windows/window.h"
#include "wmgr/windows/winmgr.h"

#define GUEST_API __declspec(dllexport)

/* The log's address also serves as the window's owner value, which on_key compares with what it is
   handed. These statics hold one window's records, so each guest_open must be followed by
   guest_close_and_detach before the next. */
static char guest_log[1024];
static WmWindow *guest_window;
static WmInput *guest_input;
static WmArea guest_area;
static WmHandler guest_handler;

static void note(const char *text) {
    size_t used = strlen(guest_log);
    /* The size passed is the room left, so a full log cuts the text short and stays terminated. */
    snprintf(guest_log + used, sizeof guest_log - used, "%s%s", used ? " " : "", text);
}

static void QV_CALL on_key(WmWindow *w, void *owner, int32_t key) {
    char b[32];
    /* The low 16 bits are printed in hex, so 'k' gives "key6b"; a "?" follows if the owner is not
       the log. */
    snprintf(b, sizeof b, "key%x%s", (unsigned)(key & 0xFFFF), owner == guest_log ? "" : "?");
    (void)w;
    note(b);
}

static void QV_CALL on_paint(WmWindow *w, void *owner, DrawCtx *ctx, int32_t full) {
    (void)w;
    (void)owner;
    (void)ctx;
    note(full ? "paint" : "refresh");
}

static int32_t QV_CALL hit_all(WmArea *area, int32_t x, int32_t y) {
    (void)area;
    return x >= 0 && y >= 0;
}

static void QV_CALL on_press(WmHandler *h, WmArea *area) {
    char b[48];
    snprintf(b, sizeof b, "press%d@%d,%d", (int)h->button, (int)area->x, (int)area->y);
    note(b);
}

GUEST_API int guest_attach(WinManager *wm, DisplayRecord *ds) {
    int a = wm_attach(wm);
    int b = ds_attach(ds);
    /* The first result counts in hundreds: 7704 and 1 give 770401, and two zeros give 0. */
    return a * 100 + b;
}

GUEST_API WmWindow *guest_open(int x, int y) {
    guest_log[0] = 0;
    guest_input = wm_input_new();
    wm_area_init(&guest_area);
    guest_area.hit = hit_all;
    wm_handler_init(&guest_handler);
    guest_handler.press = on_press;
    wm_input_add_area(guest_input, &guest_area, 0);
    wm_input_add_handler(guest_input, &guest_handler, &guest_area, 0);

    guest_window = wm_window_new(guest_log);
    wm_window_set_title(guest_window, "guest");
    wm_window_set_size(guest_window, 160, 90);
    wm_window_set_pos(guest_window, x, y);
    wm_window_set_key_fn(guest_window, on_key);
    wm_window_set_paint_fn(guest_window, on_paint);
    wm_window_set_input(guest_window, guest_input);
    /* On failure the caller gets null, but guest_window keeps the record so that
       guest_close_and_detach can still free it. */
    return wm_window_open(guest_window) == 1 ? guest_window : NULL;
}

GUEST_API const char *guest_events(void) { return guest_log; }

GUEST_API void guest_close_and_detach(void) {
    /* The window uses guest_input, so it goes first. The handler and area are static records,
       unlinked rather than freed, and the host's records are let go last. */
    wm_window_free(guest_window);
    wm_input_remove_handler(&guest_handler);
    wm_input_remove_area(&guest_area);
    wm_input_free(guest_input);
    guest_window = NULL;
    wm_attach(NULL);
    ds_attach(NULL);
}
