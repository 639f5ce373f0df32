// Shared helpers of the gadget and menu tests: the started library and a
// window to place gadgets in, an event log that gadget callbacks write to,
// input scripts run on a second thread while the test's thread is busy in
// a modal loop, the open menu window, and screen captures saved as PNG.
#ifndef QV_TESTS_GADGET_TEST_SUPPORT_H
#define QV_TESTS_GADGET_TEST_SUPPORT_H

#include <windows.h>

#include <functional>
#include <string>

#include "tests/support/wm_test_support.h"
#include "wmgr/gadgets/gadget.h"
#include "wmgr/menu/menu.h"

namespace gadgettest {

// Gadget events as text: "134", "256:25,36", "768:3", "1024:4".
struct EventLog {
    std::string text;
    void clear() { text.clear(); }
};
void QV_CALL record_event(void *log, void *user2, int32_t code, void *data);
void listen(WmGadget *g, EventLog *log);

// The window most tests place their gadgets in: opened once for the
// process at screen position (100, 100), 420 x 300, and given the focus on
// every call.  (Closing a window costs Wine two seconds without a window
// manager.)
WmWindow *shared_window();
// A window of its own at screen position (x, y) with a client size.
WmWindow *gadget_window(int x, int y, int w, int h);
void close_window(WmWindow *w);

// Opens a gadget at a rectangle of a window and lets it paint.
void place(WmGadget *g, WmWindow *w, int x, int y, int width, int height);

// Real input at screen positions.  Sent from a script's thread, each
// returns once the windows' thread has handled it (and painted); a move is
// sent as the input runner sends it, once the windows' thread has handled
// what came before and so that the display's pointer has moved before that
// thread takes it (host/panels/settled_pointer.h).
void move_to(int x, int y);
void press(int button = 1);
void release(int button = 1);
void click_at(int x, int y, int button = 1);
// The screen position of a point of a gadget (gadget-local coordinates).
POINT gadget_point(const WmGadget *g, int x, int y);

// Runs `script` on a second thread while this thread dispatches messages
// (with `modal` as the modal window) until the script has ended.
void run_script_pumping(const std::function<void()> &script, WmWindow *modal = nullptr);
// Runs `script` on a second thread while `body` runs here, then handles this
// thread's messages (as the modal loop of `modal` would) until the script
// has ended.
void run_script_during(const std::function<void()> &script, const std::function<void()> &body);
void run_script_during(const std::function<void()> &script, const std::function<void()> &body,
                       WmWindow *modal);

// The visible "PopupMenu" window, waited for up to `ms` and painted; null
// when none.
HWND wait_menu(int ms = 3000);
// Waits (up to 8 s) until a screen rectangle stops changing: a menu that
// scrolls while the pointer rests in a margin has reached the list's end.
void wait_still(const RECT &rect);
// Presses on a pop-up gadget with real input, 40 pixels from its left, and
// runs `whileOpen` with the open menu's rectangle (when it opened) before
// the release, where the pointer then is; the windows' thread dispatches
// meanwhile.
void run_menu_of(WmGadget *popup, const std::function<void(const RECT &)> &whileOpen);
// Whether a "PopupMenu" window exists at all.
bool menu_window_exists();
RECT window_rect(HWND hwnd);
// Centre of item `row` (counted from the first visible one) of an open menu
// with items `itemHeight` high.
POINT menu_row_point(const RECT &menu, int row, int itemHeight);

// The UI font's height and the width of a text in it, measured here.
int font_height();
int text_width(const char *text);

// The screen pixel at a position, 0x00BBGGRR.
COLORREF screen_pixel(int x, int y);
bool palette_screen();
// Saves a screen rectangle as the picture <name> (24-bit screen only).
void save_screen_png(const RECT &rect, const char *name);
// Saves rows of RGB bytes, top row first, as the picture <name>.
void save_rgb_png(const unsigned char *rgb, int w, int h, const char *name);

}  // namespace gadgettest

#endif
