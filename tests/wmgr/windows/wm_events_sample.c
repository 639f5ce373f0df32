/* A library window to try by hand: move the pointer over it, click, drag
 * (the framed box holds the pointer while dragged), type into it; every
 * event it receives is printed.  "--seconds N" closes it after N seconds. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "wmgr/display/colour.h"
#include "wmgr/display/draw.h"
#include "wmgr/windows/events.h"
#include "wmgr/windows/pointer.h"
#include "wmgr/windows/window.h"
#include "wmgr/windows/winmgr.h"

static WmArea client_area, box_area;
static WmHandler client_handler, box_handler;
/* In client coordinates, 140 wide and 80 high. The paint and the hit test both use it, so what is
   drawn and what reacts stay the same. */
static const RECT box = {20, 60, 160, 140};

/* Each format gets three values; printf ignores those it has no place for. The flush shows an
   event at once even when the output goes to a pipe. */
static void say(const char *format, int a, int b, int c) {
    printf(format, a, b, c);
    fflush(stdout);
}

static void QV_CALL on_key(WmWindow *w, void *owner, int32_t key) {
    (void)w;
    (void)owner;
    int code = key & 0xFFFF;
    /* Only codes 32 to 126 are printed as a character as well; control and special keys would
       upset the terminal output. */
    say(code >= 32 && code < 127 ? "key down 0x%04x '%c'\n" : "key down 0x%04x\n", code, code, 0);
}

static void QV_CALL on_key_up(WmWindow *w, void *owner, int32_t key) {
    (void)w;
    (void)owner;
    say("key up   0x%04x\n", key & 0xFFFF, 0, 0);
}

static void QV_CALL on_activate(WmWindow *w, void *owner, int32_t active) {
    (void)w;
    (void)owner;
    say(active ? "activated\n" : "deactivated\n", 0, 0, 0);
}

static void QV_CALL on_resize(WmWindow *w, void *owner, int32_t width, int32_t height) {
    (void)w;
    (void)owner;
    say("client size %d x %d\n", width, height, 0);
}

static int32_t QV_CALL on_close(WmWindow *w, void *owner) {
    (void)w;
    (void)owner;
    say("close requested\n", 0, 0, 0);
    return 1;
}

/* Draws the same content for a full paint and for one of dirty hooks; the flag only changes the
   line printed. */
static void QV_CALL on_paint(WmWindow *w, void *owner, DrawCtx *ctx, int32_t full) {
    (void)w;
    (void)owner;
    ds_fill(ctx, DS_BUTTON_FACE, box.left, box.top, box.right - box.left, box.bottom - box.top);
    ds_draw_bevel(ctx, box.left, box.top, box.right - box.left, box.bottom - box.top, 0);
    ds_text(ctx, "drag here", 0, DS_NO_COLOUR, box.left + 10, box.top + 10);
    ds_text(ctx, "type, click, hover", 0, DS_NO_COLOUR, 20, 20);
    say(full ? "paint (full)\n" : "paint (dirty hooks)\n", 0, 0, 0);
}

/* Has no right or bottom limit, and also accepts the points inside the box. */
static int32_t QV_CALL hit_client(WmArea *a, int32_t x, int32_t y) {
    (void)a;
    return x >= 0 && y >= 0;
}

/* The right and bottom edges are outside: x 159 hits and 160 does not. */
static int32_t QV_CALL hit_box(WmArea *a, int32_t x, int32_t y) {
    (void)a;
    return x >= box.left && x < box.right && y >= box.top && y < box.bottom;
}

static const char *name_of(WmHandler *h) { return h == &box_handler ? "box" : "window"; }

/* Makes one callback per event, named on_ plus the event, which init_handler relies on. The
   position is printed without a line end; the format passed to say finishes the line and its flush
   sends out both parts. The "\n" formats leave button and modifiers unprinted. */
#define REPORT(event, format)                                                      \
    static void QV_CALL on_##event(WmHandler *h, WmArea *a) {                      \
        printf("%-7s %-6s at %4d, %4d", #event, name_of(h), (int)a->x, (int)a->y); \
        say(format, (int)h->button, (int)h->modifiers, 0);                         \
    }
REPORT(press, "  button %d, modifiers %d\n")
REPORT(drag, "  button %d, modifiers %d\n")
REPORT(release, "  button %d, modifiers %d\n")
REPORT(enter, "\n")
REPORT(leave, "\n")
REPORT(hover, "\n")

static void QV_CALL on_timer(void *window, WPARAM wp, LPARAM lp) {
    (void)wp;
    (void)lp;
    say("time is up\n", 0, 0, 0);
    /* The first argument is the window the hook was added to. Closing it makes wm_dispatch return
       a negative value, which ends the loop in main. */
    wm_window_close((WmWindow *)window);
}

static void init_handler(WmHandler *h, int32_t flags) {
    /* The defaults come first, so the flags and callbacks set below are not overwritten. */
    wm_handler_init(h);
    h->flags = flags;
    h->press = on_press;
    h->drag = on_drag;
    h->release = on_release;
    h->enter = on_enter;
    h->leave = on_leave;
    h->hover = on_hover;
}

int main(int argc, char **argv) {
    /* The option counts only with exactly two arguments. atoi gives 0 for text that is not a
       number, and then no timer is set. */
    int seconds = argc == 3 && strcmp(argv[1], "--seconds") == 0 ? atoi(argv[2]) : 0;
    wm_configure(GetModuleHandleA(NULL), SW_SHOWNORMAL, 0);
    int error = wm_start();
    if (error) {
        fprintf(stderr, "wm_events_sample: the window library did not start (%d)\n", error);
        return 1;
    }
    WmInput *input = wm_input_new();
    wm_area_init(&client_area);
    client_area.hit = hit_client;
    wm_area_init(&box_area);
    box_area.hit = hit_box;
    /* The two areas overlap, as hit_client accepts the box too. The box gets 0 and the window 1,
       for the areas and the handlers alike. */
    wm_input_add_area(input, &box_area, 0);
    wm_input_add_area(input, &client_area, 1);
    init_handler(&box_handler, WM_HANDLER_HOVER | WM_HANDLER_HOLD);
    init_handler(&client_handler, WM_HANDLER_HOVER);
    wm_input_add_handler(input, &box_handler, &box_area, 0);
    wm_input_add_handler(input, &client_handler, &client_area, 1);

    WmWindow *w = wm_window_new(NULL);
    wm_window_set_title(w, "Library events");
    wm_window_set_size(w, 360, 200);
    wm_window_set_min_size(w, 200, 160);
    wm_window_set_max_size(w, -1, -1);
    wm_window_set_key_fn(w, on_key);
    wm_window_set_keyup_fn(w, on_key_up);
    wm_window_set_activate_fn(w, on_activate);
    wm_window_set_resize_fn(w, on_resize);
    wm_window_set_close_fn(w, on_close);
    wm_window_set_paint_fn(w, on_paint);
    wm_window_set_input(w, input);
    if (wm_window_open(w) != 1) {
        fprintf(stderr, "wm_events_sample: the window did not open\n");
        return 1;
    }
    if (seconds > 0) {
        /* This comes after the open because SetTimer needs the window handle. "--seconds 5" gives
           5000 ms. */
        wm_window_add_timer_hook(w, on_timer);
        SetTimer(wm_window_handle(w), 1, (UINT)seconds * 1000, NULL);
    }
    /* Waits for each message and runs until the window is closed, whether by the user or by the
       timer. */
    while (wm_dispatch(w, 1) >= 0) {
    }
    say("closed\n", 0, 0, 0);
    /* Taken down in the reverse order: the window that uses the input first, then the handlers,
       the areas they refer to, and the input itself, all before the library stops. */
    wm_window_free(w);
    wm_input_remove_handler(&box_handler);
    wm_input_remove_handler(&client_handler);
    wm_input_remove_area(&box_area);
    wm_input_remove_area(&client_area);
    wm_input_free(input);
    wm_stop();
    return 0;
}
