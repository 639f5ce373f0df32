// Shared helpers of the panel tests: the library started as a host would
// start it, the activation of the panel services against it, message
// pumping, real input through SendInput (from the test thread, or from a
// driver thread while a modal panel runs), pixels and pictures.
#ifndef QV_TESTS_PANELS_PANEL_TEST_SUPPORT_H
#define QV_TESTS_PANELS_PANEL_TEST_SUPPORT_H

#include <windows.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "panels/control.h"
#include "panels/panel.h"

namespace ptest {

// The host side: this process's own copy of the library, started and then
// detached, so that the activation attaches to its records as ctrlpad
// attaches to a host's.
void startHost();
// The shared palette as qvhost defines it when its display starts
// (host/services/winmgr_sync.cc): on a palette screen the library's default
// palette, the interface colours pointed at their places in it and kept
// out of the colour controls' swatch entries, so that panels show the
// colours they show in the host.  Also for a test that
// defined a palette of its own, to leave the host's in place again.
void defineHostPalette();
// The entries of that palette as it was defined, without allocating (so
// also inside a fault sweep): a swatch of an earlier test leaves its colour
// in its entry, and the next panel would show it where the host shows an
// interface colour.
void resetHostPalette();
// While it lives, the host side's own copy is attached to its records, as a
// host's is while a module works with them (for tests of built modules).
struct HostAttached {
    bool ok;
    HostAttached();
    ~HostAttached();
};
// What the host lookup answers; counts the lookups of each sync record.
struct HostAnswers {
    bool winManager = true;
    bool display = true;
    int winManagerLookups = 0;
    int displayLookups = 0;
    void *fileRequest = nullptr;  // the "File Request" service, null: none
};
HostAnswers &hostAnswers();
void *QV_CALL hostLookup(const char *name, int32_t mode);

// Activates the panel services (version 1, "QVPanelServices") with the
// host's palette's entries as they are when the host starts
// (resetHostPalette); null when the activation did not return ACT_OK.
const PanelFuncs *activate();

// Dispatches the waiting messages (as the panel's modal loop would) until
// this thread has handled the input sent so far and painted.
void pump(Panel *panel);
HWND handleOf(Panel *panel);

// Real input.  Client positions are in the given window.
void keyTap(WORD vk);
void keyCombo(WORD modifier, WORD vk);
void typeText(const char *text);
void moveTo(HWND hwnd, int x, int y);
void click(HWND hwnd, int x, int y, int button = 1);

// The user of a modal panel: on a thread of its own, waits until the window
// titled `title` is the foreground window and runs `script` on it with
// real input; if the window is still open 3 s later, closes it, so that a
// failing case cannot hang the modal loop.  Joined by the destructor.
class User {
  public:
    User(const char *title, std::function<void(HWND)> script);
    ~User() { thread_.join(); }

  private:
    std::thread thread_;
};
// For the user thread: waits until a visible window with this title is the
// foreground window (5 s at most) and its thread has handled what came
// before; its handle or null.
HWND waitForWindow(const char *title);
// For the user thread: waits until the thread of the window has handled the
// input sent so far (or the input closed the window).
void settle(HWND hwnd);

// Pixels of a window's client area, read back through GDI as 0x00BBGGRR.
COLORREF pixel(HWND hwnd, int x, int y);
// The client area as a PNG file; false when it could not be written.
bool saveClientPng(HWND hwnd, const std::string &path);
bool eightBitScreen();

// Stored value of a control (its ControlBody).
inline const ControlValue &storedValue(Control *c) { return controlBody(c)->value; }
inline WmGadget *field(Control *c, int i) { return controlBody(c)->fields[i]; }
std::string fieldText(Control *c, int i);

// A descriptor of a kind with its first class word.
ControlDesc desc(int32_t kind, intptr_t word0 = 0);

// A control's integer value, and its attributes, through fetch and store.
int32_t intValue(Control *c);
void storeInt(Control *c, int32_t n);
intptr_t attrOf(Control *c, int32_t tag);
void setAttrOf(Control *c, int32_t tag, intptr_t word);

// Opens the panel non-modally (with the Cancel button) and lets it paint.
void openModeless(const PanelFuncs *f, Panel *p);
// Field i's rectangle; the pixels of a rectangle of a window, row by row;
// a click with a mouse button on the centre of field i, then pumping.
RECT fieldRect(Control *c, int i);
std::vector<COLORREF> pixels(HWND hwnd, const RECT &r);
void pressField(Panel *p, Control *c, int i, int button = 1);

}  // namespace ptest

#endif
