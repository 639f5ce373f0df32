/*
 * Reads a panel's window into rows of RGB bytes and judges what they show. One reader goes through
 * a PNG saved and decoded again, the other cuts the client area out of a picture of the whole X
 * screen; the checks read both the same way, pixel by pixel. Text and mark checks reduce a
 * rectangle to the box around its ink, the pixels unlike the background, and compare that box with
 * measured text widths or with the rectangle's centre. Rectangles are half open: the right column
 * and bottom row named by a RECT lie outside it.
 */
#include "tests/panels/picture_checks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>

#include "tests/support/panel_test_support.h"
#include "tests/support/pictures.h"
#include "tests/support/x_screen.h"
#include "wmgr/display/display.h"
#include "wmgr/display/glyph.h"
#include "wmgr/display/text.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace ptest {

namespace {

std::string describe(const char *what, const RECT &r) {
    char text[120];
    std::snprintf(text, sizeof text, "%s in (%ld, %ld)-(%ld, %ld)", what, (long)r.left, (long)r.top,
                  (long)r.right, (long)r.bottom);
    return text;
}

}  // namespace

COLORREF Picture::at(int x, int y) const {
    // RGB() leaves the top byte zero, so CLR_INVALID equals no real colour: a pixel outside the
    // picture counts as ink against a real background.
    if (x < 0 || y < 0 || x >= width || y >= height) return CLR_INVALID;
    // Rows are packed without padding. In a picture 100 wide, pixel (2, 1) starts at byte (1 * 100
    // + 2) * 3 = 306.
    const unsigned char *p = &rgb[((size_t)y * width + x) * 3];
    return RGB(p[0], p[1], p[2]);
}

std::vector<COLORREF> Picture::region(const RECT &r) const {
    std::vector<COLORREF> px;
    for (LONG y = r.top; y < r.bottom; ++y)
        for (LONG x = r.left; x < r.right; ++x)
            px.push_back(at(x, y));
    return px;
}

COLORREF Picture::background(const Panel *panel) const { return at(4, panel->titleHeight + 4); }

Picture shootPanel(Panel *panel, const std::string &stem) {
    Picture picture;
    // The depth is part of the name, so runs at both depths keep separate pictures.
    std::string path = qvtest::picturePath(stem + (eightBitScreen() ? "-8bit" : "-24bit") + ".png");
    EXPECT_TRUE(saveClientPng(handleOf(panel), path)) << path;
    int n = 0;
    // The final 3 makes stb_image deliver three channels whatever the file holds; n receives the
    // file's own count and is not used.
    unsigned char *data = stbi_load(path.c_str(), &picture.width, &picture.height, &n, 3);
    EXPECT_NE(nullptr, data) << "reading " << path;
    // The ASSERT macros need a void function, hence the expectation followed by a plain return.
    if (!data) return Picture{};
    picture.rgb.assign(data, data + (size_t)picture.width * picture.height * 3);
    stbi_image_free(data);
    return picture;
}

bool readPanelOnScreen(HWND h, const std::string &name, Picture &out, std::string &error) {
    // What a thread painted reaches the screen when the thread next waits
    // for messages: a window of this thread has that wait first.
    if (GetWindowThreadProcessId(h, nullptr) == GetCurrentThreadId())
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_ALLINPUT);
    qvtest::XScreen screen;
    if (!qvtest::readXScreen(name, screen, error)) return false;
    RECT client;
    GetClientRect(h, &client);
    POINT origin = {0, 0};
    ClientToScreen(h, &origin);
    // A client rectangle starts at (0, 0), so its right and bottom are the width and height.
    out.width = client.right;
    out.height = client.bottom;
    out.rgb.clear();
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            COLORREF c = screen.at(origin.x + x, origin.y + y);
            out.rgb.insert(out.rgb.end(), {GetRValue(c), GetGValue(c), GetBValue(c)});
        }
    return true;
}

namespace {

// The box of the pixels of r for which background(x, y) is false.
template <typename Background>
RECT inkBoxWhere(const RECT &r, Background background) {
    // Starts inside out, so that the first ink pixel sets all four sides. For r (0, 0)-(10, 10)
    // the box starts as (10, 10)-(0, 0), and ink at (3, 4) makes it (3, 4)-(4, 5).
    RECT box{r.right, r.bottom, r.left, r.top};
    for (LONG y = r.top; y < r.bottom; ++y)
        for (LONG x = r.left; x < r.right; ++x) {
            if (background(x, y)) continue;
            if (x < box.left) box.left = x;
            if (y < box.top) box.top = y;
            if (x + 1 > box.right) box.right = x + 1;
            if (y + 1 > box.bottom) box.bottom = y + 1;
        }
    // Without ink the box is still inside out; callers rely on left == right instead.
    if (box.left >= box.right) return RECT{r.left, r.top, r.left, r.top};
    return box;
}

// textShown's judgement of the ink found for `text` in r.
// Blanks at either end of a text show no ink: the ink is as wide as the
// text without them and starts after the leading ones.
std::string judgeText(const RECT &r, const RECT &ink, const char *text, TextPlace place) {
    if (ink.left == ink.right) return describe("no ink", r);
    std::string all = text;
    size_t first = all.find_first_not_of(' '), last = all.find_last_not_of(' ');
    // A text of blanks alone has no first inked character, and substr throws for a start beyond
    // the end.
    std::string inked = first == std::string::npos ? "" : all.substr(first, last - first + 1);
    int32_t lead = ds_text_width(all.substr(0, first == std::string::npos ? 0 : first).c_str());
    int32_t trail = ds_text_width(all.c_str()) - lead - ds_text_width(inked.c_str());
    int32_t w = ds_text_width(inked.c_str()), inkW = ink.right - ink.left;
    // Sums of two edges are twice the centre, which avoids halves: a limit of 6 means 3 pixels.
    // Leading blanks push the ink right by half their width. With r from 0 to 100, 8 pixels of
    // leading blanks and 40 of ink, the ink spans 34 to 74, and 108 - 100 - 8 = 0.
    bool placed =
        place == CENTRED
            ? std::abs((ink.left + ink.right) - (r.left + r.right) - (lead - trail)) <= 6
            : ink.left - r.left - lead <= (place == AT_LEFT ? 2 : 6) && ink.left - r.left - lead >= -1;
    // The palette screen shows the lightest smoothing as the background.
    int32_t thinner = eightBitScreen() ? 10 : 4;
    // For a measured width of 40, ink 36 to 40 wide passes, or 30 to 40 on the palette screen.
    if (inkW <= w && inkW >= w - thinner && placed) return "";
    char what[96];
    std::snprintf(what, sizeof what, "ink %d wide for \"%s\" (%d wide)", (int)inkW, text, (int)w);
    return describe(what, ink);
}

}  // namespace

RECT inkBox(const Picture &picture, const RECT &r, COLORREF unlike) {
    return inkBoxWhere(r, [&](LONG x, LONG y) { return picture.at(x, y) == unlike; });
}

int pixelsOf(const Picture &picture, const RECT &r, COLORREF colour) {
    int n = 0;
    for (LONG y = r.top; y < r.bottom; ++y)
        for (LONG x = r.left; x < r.right; ++x)
            n += picture.at(x, y) == colour;
    return n;
}

std::string uniform(const Picture &picture, const RECT &r) {
    COLORREF first = picture.at(r.left, r.top);
    RECT other = inkBox(picture, r, first);
    if (other.left == other.right) return "";
    char text[64];
    std::snprintf(text, sizeof text, "%06lx and %06lx", (unsigned long)first,
                  (unsigned long)picture.at(other.left, other.top));
    return describe(text, other);
}

COLORREF inkColour(const Picture &picture, const RECT &r, COLORREF unlike) {
    // The map is ordered by colour value and the loop below replaces on a greater count, so a tie
    // goes to the lowest COLORREF.
    std::map<COLORREF, int> counts;
    for (LONG y = r.top; y < r.bottom; ++y)
        for (LONG x = r.left; x < r.right; ++x)
            if (picture.at(x, y) != unlike) ++counts[picture.at(x, y)];
    COLORREF most = unlike;
    int n = 0;
    for (const auto &c : counts)
        if (c.second > n) most = c.first, n = c.second;
    return most;
}

std::string markCentred(const Picture &picture, const RECT &r) {
    RECT face = grown(r, -3);
    // The face pattern comes from the corner just inside the bevel, which the mark must leave
    // free.
    RECT ink = inkOnFace(picture, face, POINT{face.left, face.top});
    if (ink.left == ink.right) return describe("no mark", face);
    if (std::abs((ink.left + ink.right) - (r.left + r.right)) <= 4 &&
        std::abs((ink.top + ink.bottom) - (r.top + r.bottom)) <= 4)
        return "";
    return describe("a mark off centre", ink);
}

std::string textShown(const Picture &picture, const RECT &r, const char *text, COLORREF background,
                      TextPlace place) {
    return judgeText(r, inkBox(picture, r, background), text, place);
}

RECT inkOnFace(const Picture &picture, const RECT &r, POINT face) {
    // Indexed by the parity of picture coordinates, so the pattern fits r wherever the face point
    // lies: with face.x = 5, its own column goes to index 1 and the next to 0. Coordinates must
    // not be negative, as % would then give a negative index.
    COLORREF pattern[2][2];
    for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx)
            pattern[(face.y + dy) % 2][(face.x + dx) % 2] = picture.at(face.x + dx, face.y + dy);
    return inkBoxWhere(r, [&](LONG x, LONG y) { return picture.at(x, y) == pattern[y % 2][x % 2]; });
}

std::string textOnFace(const Picture &picture, const RECT &r, const char *text, POINT face, TextPlace place) {
    return judgeText(r, inkOnFace(picture, r, face), text, place);
}

std::string fieldShows(const Picture &picture, Control *c, int i, const char *text) {
    RECT r = fieldRect(c, i);
    return textShown(picture, r, text, picture.at(r.left, r.top), IN_FIELD);
}

RECT textCell(const char *text, int32_t x, int32_t y) {
    return RECT{x, y, x + ds_text_width(text), y + ds_info()->fontHeight};
}

std::string popupShows(const Picture &picture, Control *c, const char *text) {
    RECT r = fieldRect(c, 0);
    int gw = 0, gh = 0;
    ds_glyph_size(DS_GLYPH_UP_DOWN, &gw, &gh);
    LONG w = r.right - r.left, h = r.bottom - r.top;
    POINT face{r.left + 5, r.top + h / 2};  // inside the outline and the highlight
    // For a button (0, 0)-(100, 20) and a glyph 8 x 10 this is (87, 5)-(95, 15).
    RECT arrows{r.right - 5 - gw, r.top + h / 2 - gh / 2, r.right - 5, r.top + h / 2 + gh / 2};
    RECT ink = inkOnFace(picture, arrows, face);
    if (ink.left == ink.right) return describe("no arrows", arrows);
    // The text as drawPopupButton places it, left of the arrows.
    LONG x = r.left + (w - ds_text_width(text) - 10) / 2 + 5;
    // The rectangle ends 2 pixels before the arrows, or they would count as text ink.
    return textOnFace(picture, RECT{x - 1, r.top + 4, r.right - 5 - gw - 2, r.bottom - 4}, text, face);
}

RECT captionCell(Control *c, int32_t lift) {
    ControlBody *b = controlBody(c);
    int32_t f = ds_info()->fontHeight;
    return textCell(b->caption, b->left + 8, b->top + (b->height - f) / 2 - lift);
}

RECT grown(const RECT &r, int n) { return RECT{r.left - n, r.top - n, r.right + n, r.bottom + n}; }

}  // namespace ptest
