// The pictures the panel tests take, read back from their files, and the
// checks of what they must show: texts in their cells, uniform fills, the
// ink in a rectangle.  Colours are 0x00BBGGRR, as GDI gives them.
#ifndef QV_TESTS_PANELS_PICTURE_CHECKS_H
#define QV_TESTS_PANELS_PICTURE_CHECKS_H

#include <windows.h>

#include <string>
#include <vector>

#include "panels/control.h"
#include "panels/panel.h"

namespace ptest {

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    // The colour at x, y; CLR_INVALID outside the picture.
    COLORREF at(int x, int y) const;
    // The pixels of r, row by row.
    std::vector<COLORREF> region(const RECT &r) const;
    // The panel background, beside the frame under the caption strip.
    COLORREF background(const Panel *panel) const;
};

// Saves the open panel's client area as STEM-24bit.png or STEM-8bit.png
// among the tests' pictures and reads the file back; an empty picture
// (and a test failure) when either fails.
Picture shootPanel(Panel *panel, const std::string &stem);

// The window's client area cut from the X server's picture of the screen
// (kept as NAME among the X screen pictures): what reached the screen.
// False, with `error` saying why, when the screen could not be read.
bool readPanelOnScreen(HWND h, const std::string &name, Picture &out, std::string &error);

// The smallest rectangle holding every pixel of r unlike `unlike`; empty
// (left == right) when there is none.
RECT inkBox(const Picture &picture, const RECT &r, COLORREF unlike);
// The same on a button face: the face's 2 x 2 pattern taken at `face`
// counts as background (the palette screen dithers some faces).
RECT inkOnFace(const Picture &picture, const RECT &r, POINT face);
// How many pixels of r have exactly this colour.
int pixelsOf(const Picture &picture, const RECT &r, COLORREF colour);
// "" when every pixel of r has the colour of its first, else where not.
std::string uniform(const Picture &picture, const RECT &r);
// The most frequent colour of r other than `unlike` (the full ink of a
// smoothed text); `unlike` when there is none.
COLORREF inkColour(const Picture &picture, const RECT &r, COLORREF unlike);
// "" when a button face r (its bevel 3 pixels wide at most) shows a mark
// centred within 2 pixels on the face, else what it shows.
std::string markCentred(const Picture &picture, const RECT &r);

// Where a text lies in its rectangle: at its left edge (a text cell), a
// few pixels in (an edit field's margin), or centred.
enum TextPlace { AT_LEFT, IN_FIELD, CENTRED };
// "" when `text` is shown in r on `background`: ink as wide as the text
// (side bearings and smoothing may take up to 4 pixels, on the palette
// screen 10), placed as said;
// else what the picture shows instead.
std::string textShown(const Picture &picture, const RECT &r, const char *text, COLORREF background,
                      TextPlace place = AT_LEFT);
// Like textShown on a button face, which the palette screen shows as a
// dither of two colours: the face's 2 x 2 pattern is taken at `face`
// (a point of the face outside the text) and counts as background.
std::string textOnFace(const Picture &picture, const RECT &r, const char *text, POINT face,
                       TextPlace place = AT_LEFT);
// Like textShown for an edit field's own text: anywhere in the field, on
// the field's own background (its corner pixel).
std::string fieldShows(const Picture &picture, Control *c, int field, const char *text);

// "" when a pop-up button (field 0 of c) shows `text` where the button
// draws it and its up and down arrows at its right, else what it shows.
std::string popupShows(const Picture &picture, Control *c, const char *text);

// The text cell (text width x font height) of `text` with its top left at
// x, y; the cell of a control's caption centred in its height at
// left + 8, raised by `lift`.
RECT textCell(const char *text, int32_t x, int32_t y);
RECT captionCell(Control *c, int32_t lift = 0);
// A rectangle grown by n pixels on every side (shrunk for negative n).
RECT grown(const RECT &r, int n);

}  // namespace ptest

#endif
