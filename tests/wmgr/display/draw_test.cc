// Drawing primitives, read back pixel by pixel from a DIB section: fills,
// pixels, direct colours, lines with their end points and styles, text,
// glyphs, and the pen, brush and selection caches.
#include <cstdlib>
#include <set>
#include <utility>

#include "display_fixture.h"
#include "wmgr/display/colour.h"
#include "wmgr/display/draw.h"
#include "wmgr/display/glyph.h"
#include "wmgr/display/text.h"

namespace {

using Point = std::pair<int, int>;

// Matches the exact colour only, so a blended shade is not collected. Comparing the result with a
// rect() set checks both ways: a missing pixel and one painted outside the area each make the sets
// differ.
std::set<Point> pixelsOf(const Canvas &c, COLORREF colour) {
    std::set<Point> set;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
            if (c.at(x, y) == colour) set.insert({x, y});
    return set;
}

// Both corners are inclusive, unlike a Win32 RECT: rect(2, 2, 4, 4) holds nine points.
std::set<Point> rect(int l, int t, int r, int b) {
    std::set<Point> set;
    for (int y = t; y <= b; ++y)
        for (int x = l; x <= r; ++x)
            set.insert({x, y});
    return set;
}

using Fill = DisplayTest;

// The first four numbers are the call, the last four the inclusive corners it must cover. The
// start pixel belongs to the area in either direction, so x 10 with width -5 covers columns 6 to
// 10, not 5 to 9.
TEST_F(Fill, NegativeSizesExtendLeftAndUp) {
    struct Case {
        int x, y, w, h;
        int l, t, r, b;
    } cases[] = {
        {10, 0, -5, 1, 6, 0, 10, 0}, {2, 3, 4, 2, 2, 3, 5, 4}, {5, 9, 3, -3, 5, 7, 7, 9},
        {9, 9, -2, -2, 8, 8, 9, 9},  {0, 0, 1, 1, 0, 0, 0, 0},
    };
    // Larger than the furthest case needs, so a fill one pixel too wide or too tall on the right
    // or bottom still lands on the canvas and is seen.
    Canvas canvas(16, 16);
    for (const Case &c : cases) {
        canvas.clear(kWhite);
        ds_fill(canvas.ctx(), 4, c.x, c.y, c.w, c.h);
        EXPECT_EQ(rect(c.l, c.t, c.r, c.b), pixelsOf(canvas, systemColour(4)))
            << c.x << "," << c.y << " " << c.w << "x" << c.h;
    }
    // The empty fill and the corner fill use different colours, so one canvas can show both
    // results. The corners are inclusive: 2,2 to 4,3 is three pixels by two.
    canvas.clear(kWhite);
    ds_fill(canvas.ctx(), 4, 3, 3, 0, 5);
    ds_fill_corners(canvas.ctx(), 1, 2, 2, 4, 3);
    EXPECT_EQ(rect(2, 2, 4, 3), pixelsOf(canvas, systemColour(1)));
    EXPECT_TRUE(pixelsOf(canvas, systemColour(4)).empty()) << "width 0 paints nothing";
}

// Code 4096 stands for no colour and 4097 for inversion. The canvas is not cleared first, so the
// count of 64 also relies on a new canvas starting white.
TEST_F(Fill, NoColourDrawsNothingAndInvertInverts) {
    Canvas canvas(8, 8);
    ds_fill(canvas.ctx(), 4096, 0, 0, 8, 8);
    ds_plot(canvas.ctx(), 4096, 1, 1);
    ds_line(canvas.ctx(), 4096, 0, 0, 7, 7, 0);
    ds_text(canvas.ctx(), "x", 4096, 0, 0, 0);
    EXPECT_EQ(64, canvas.count(kWhite));
    ds_fill(canvas.ctx(), 4097, 2, 2, 3, 3);
    EXPECT_EQ(rect(2, 2, 4, 4), pixelsOf(canvas, kBlack));
    ds_invert_pair(canvas.ctx(), 0, 4096, 0, 0, 8, 8);
    ds_invert_pair(canvas.ctx(), 4096, 0, 0, 0, 8, 8);
    EXPECT_EQ(rect(2, 2, 4, 4), pixelsOf(canvas, kBlack)) << "a pair with 4096 inverts nothing";
    // From 3,3 a size of -2 by -2 covers columns and rows 2 to 3, which is four of the nine black
    // pixels. They swap back to white and five stay black.
    ds_invert_pair(canvas.ctx(), 0, 19, 3, 3, -2, -2);
    EXPECT_EQ(9 - 4, (int)pixelsOf(canvas, kBlack).size());
    EXPECT_EQ(kWhite, canvas.at(2, 2));
}

TEST_F(Fill, NamedColoursDrawTheDefaultPalettesSystemColours) {
    Canvas canvas(4, 4);
    for (int32_t code = 4098; code <= 4120; ++code) {
        ds_fill(canvas.ctx(), code, 0, 0, 4, 4);
        EXPECT_EQ(systemColour(ds_colour_index(code)), canvas.at(1, 1)) << "code " << code;
    }
    // The loop takes its expected colours from systemColour, so these checks tie that helper to
    // fixed values.
    EXPECT_EQ(kWhite, systemColour(19));
    EXPECT_EQ(kGrey, systemColour(12));
    EXPECT_EQ(kLightGrey, systemColour(7));
}

// The bytes run red, blue, green from the high end: 0x00123456 has red 0x12, blue 0x34 and green
// 0x56, while RGB() takes green before blue. The negative size works as in ds_fill, so 6,6 with -3
// by -2 covers 4,5 to 6,6.
TEST_F(Fill, DirectColoursArePackedRedBlueGreen) {
    Canvas canvas(8, 8);
    ds_fill_rgb(canvas.ctx(), 0x00123456, 6, 6, -3, -2);
    EXPECT_EQ(rect(4, 5, 6, 6), pixelsOf(canvas, RGB(0x12, 0x56, 0x34)));
    ds_plot_rgb(canvas.ctx(), 0x00FF0080, 0, 0);
    EXPECT_EQ(RGB(255, 0x80, 0), canvas.at(0, 0));
    EXPECT_EQ(nullptr, record()->cacheBrush) << "the direct fill bypasses the cache";
    // A new device context holds the stock white brush. Finding it here shows that the direct fill
    // selected its own brush only for the duration of the call.
    HBRUSH selected = (HBRUSH)GetCurrentObject(canvas.dc(), OBJ_BRUSH);
    EXPECT_EQ(GetStockObject(WHITE_BRUSH), selected) << "the previous brush is back";
}

TEST_F(Fill, PlotUsesTheCopyMixAtEveryLevel) {
    for (int level : {DS_LEVEL_WIN32S, DS_LEVEL_WIN95, DS_LEVEL_NT}) {
        record()->systemLevel = level;
        Canvas canvas(4, 4);
        // Leaves the inverting mix selected, so the plot has to change it. A plot that kept R2_NOT
        // would turn the white pixel black instead of giving it colour 1.
        ds_select(canvas.dc(), nullptr, nullptr, R2_NOT);
        ds_plot(canvas.ctx(), 1, 2, 1);
        EXPECT_EQ((std::set<Point>{{2, 1}}), pixelsOf(canvas, systemColour(1))) << "level " << level;
        EXPECT_EQ(R2_COPYPEN, GetROP2(canvas.dc()));
    }
}

using Line = DisplayTest;

// GDI's LineTo leaves out the last pixel, so the end point needs care in each direction. The cases
// cover both axes, the diagonals, shallow and steep slopes, and lines of only two pixels, each
// with its reverse except the last two.
TEST_F(Line, IncludesBothEndPointsInEveryDirection) {
    struct Case {
        int x1, y1, x2, y2;
    } cases[] = {
        {0, 5, 10, 5},  {10, 5, 0, 5},  {5, 0, 5, 10},  {5, 10, 5, 0}, {0, 0, 10, 10},
        {10, 10, 0, 0}, {0, 10, 10, 0}, {10, 0, 0, 10}, {1, 2, 11, 6}, {11, 6, 1, 2},
        {3, 1, 6, 11},  {6, 11, 3, 1},  {2, 2, 3, 3},   {2, 2, 3, 2},
    };
    Canvas canvas(14, 14);
    for (const Case &c : cases) {
        canvas.clear(kWhite);
        ds_line(canvas.ctx(), 4, c.x1, c.y1, c.x2, c.y2, DS_LINE_SOLID);
        std::set<Point> drawn = pixelsOf(canvas, systemColour(4));
        // A one-pixel line has one pixel for each step along its longer axis, plus the first. From
        // 1,2 to 11,6 that is max(10, 4) + 1 = 11 pixels, which also rules out an end point that
        // was added twice in different places.
        int steps = std::max(abs(c.x2 - c.x1), abs(c.y2 - c.y1));
        std::string where = std::to_string(c.x1) + "," + std::to_string(c.y1) + " to " +
                            std::to_string(c.x2) + "," + std::to_string(c.y2);
        EXPECT_EQ(1u, drawn.count({c.x1, c.y1})) << where;
        EXPECT_EQ(1u, drawn.count({c.x2, c.y2})) << where;
        EXPECT_EQ(steps + 1, (int)drawn.size()) << where;
        // The count alone would accept a pixel beyond an end in exchange for a gap, so each pixel
        // must also lie in the box spanned by the end points.
        for (const Point &p : drawn) {
            EXPECT_GE(p.first, std::min(c.x1, c.x2)) << where;
            EXPECT_LE(p.first, std::max(c.x1, c.x2)) << where;
            EXPECT_GE(p.second, std::min(c.y1, c.y2)) << where;
            EXPECT_LE(p.second, std::max(c.y1, c.y2)) << where;
        }
    }
    canvas.clear(kWhite);
    ds_line(canvas.ctx(), 4, 0, 0, 10, 0, DS_LINE_SOLID);
    EXPECT_EQ(rect(0, 0, 10, 0), pixelsOf(canvas, systemColour(4)));
    canvas.clear(kWhite);
    ds_line(canvas.ctx(), 4, 10, 0, 0, 0, DS_LINE_SOLID);
    EXPECT_EQ(rect(0, 0, 10, 0), pixelsOf(canvas, systemColour(4))) << "the reverse is the same";
}

TEST_F(Line, InvertDrawsWithTheNotMix) {
    Canvas canvas(12, 3);
    // Blackens the left half, so that the line crosses both colours and the inversion shows in
    // each direction: black turns white and white turns black.
    ds_fill(canvas.ctx(), 0, 0, 0, 6, 3);
    ds_line(canvas.ctx(), 4097, 0, 1, 11, 1, DS_LINE_SOLID);
    const std::vector<std::string> expected = {"######......", "......######", "######......"};
    EXPECT_EQ(expected, canvas.art(0, 0, 12, 3, {{kBlack, '#'}, {kWhite, '.'}}));
    EXPECT_EQ(R2_NOT, record()->cacheMix);
}

// Row 0 of a 48-pixel horizontal line in a style, '#' for the pen's pixels.
std::string stylePattern(Canvas &canvas, int style) {
    // The callers reuse one canvas, and without clearing it the dashes of an earlier style would
    // fill the gaps of this one.
    canvas.clear(kWhite);
    ds_line(canvas.ctx(), 0, 0, 0, 47, 0, style);
    std::string row;
    for (int x = 0; x < 48; ++x)
        row += canvas.at(x, 0) == kBlack ? '#' : '.';
    return row;
}

// Lengths of the first dash and the first gap of a pattern.
std::pair<size_t, size_t> dashAndGap(const std::string &row) {
    // Expects a row that starts with a dash and has a gap followed by another dash. For
    // "###...###" the first '.' is at 3 and the next '#' at 6, giving a dash of 3 and a gap of 3.
    size_t dash = row.find('.');
    size_t gap = row.find('#', dash) - dash;
    return {dash, gap};
}

TEST_F(Line, StylesOnNtAreCosmeticPensWithTheirDashes) {
    // Set before this test asks for its first pen, because a pen is kept for its style and colour
    // once it has been made.
    record()->systemLevel = DS_LEVEL_NT;
    Canvas canvas(48, 1);
    EXPECT_EQ(std::string(48, '#'), stylePattern(canvas, DS_LINE_SOLID));
    std::string alternate;
    for (int i = 0; i < 24; ++i)
        alternate += "#.";
    EXPECT_EQ(alternate, stylePattern(canvas, DS_LINE_ALTERNATE));
    // The dash unit of user styles is the device's; the proportions are ours.
    std::pair<size_t, size_t> dash = dashAndGap(stylePattern(canvas, DS_LINE_DASH));
    EXPECT_EQ(dash.first, dash.second) << stylePattern(canvas, DS_LINE_DASH);
    std::pair<size_t, size_t> dot = dashAndGap(stylePattern(canvas, DS_LINE_DASH_DOT));
    // The entries 1, 3 make the gap three times the dash: a device unit of 3 pixels would give 3
    // on and 9 off.
    EXPECT_EQ(3 * dot.first, dot.second) << stylePattern(canvas, DS_LINE_DASH_DOT);

    struct Case {
        int style;
        DWORD penStyle, entries, dashes[4];
    } cases[] = {{DS_LINE_SOLID, 0x1200, 0, {0}},
                 {DS_LINE_ALTERNATE, 0x1208, 0, {0}},
                 {DS_LINE_DASH, 0x1207, 4, {1, 1, 1, 1}},
                 {DS_LINE_DASH_DOT, 0x1207, 4, {1, 3, 1, 3}}};
    for (const Case &c : cases) {
        DsPen *pen = ds_pen(c.style, 0x01000002);
        ASSERT_NE(nullptr, pen);
        // EXTLOGPEN declares space for a single style entry, but GetObjectA writes all of them
        // behind the header. The union adds room for four entries and keeps the alignment of the
        // structure.
        union {
            EXTLOGPEN pen;
            char room[sizeof(EXTLOGPEN) + 4 * sizeof(DWORD)];
        } info;
        // The size returned for an extended pen varies with its number of entries, so only success
        // is checked, before any field is read.
        ASSERT_GT(GetObjectA(pen->pen, sizeof info, &info), 0) << "style " << c.style;
        EXPECT_EQ(c.penStyle, info.pen.elpPenStyle) << "style " << c.style;
        EXPECT_EQ(1u, info.pen.elpWidth);
        EXPECT_EQ(0x01000002u, info.pen.elpColor);
        EXPECT_EQ(c.entries, info.pen.elpNumEntries) << "style " << c.style;
        for (DWORD i = 0; i < c.entries; ++i)
            EXPECT_EQ(c.dashes[i], info.pen.elpStyleEntry[i]);
    }
}

TEST_F(Line, StylesBelowNtAreClassicPens) {
    for (int level : {DS_LEVEL_WIN32S, DS_LEVEL_WIN95}) {
        record()->systemLevel = level;
        ds_attach(nullptr);  // new pens for the new level
        // An attached module gets DS_ATTACH_ALREADY, so the null attachment has to come before
        // this one.
        ds_attach(ds_record());
        Canvas canvas(48, 1);
        EXPECT_EQ(std::string(48, '#'), stylePattern(canvas, DS_LINE_SOLID));
        // Indexed by the line style, so the order here must follow the numeric values from
        // DS_LINE_SOLID to DS_LINE_DASH_DOT.
        const UINT classic[] = {PS_SOLID, PS_DOT, PS_DASH, PS_DASHDOTDOT};
        for (int style = DS_LINE_SOLID; style <= DS_LINE_DASH_DOT; ++style) {
            std::string row = stylePattern(canvas, style);
            // Dash lengths are not compared for classic pens. A styled row must only begin with
            // ink and contain a gap somewhere.
            if (style != DS_LINE_SOLID) {
                EXPECT_EQ('#', row[0]) << "style " << style << ": " << row;
                EXPECT_NE(std::string::npos, row.find('.')) << "style " << style << ": " << row;
            }
            LOGPEN lp;
            // A LOGPEN has a fixed size, so here the returned size can be compared exactly.
            ASSERT_EQ((int)sizeof lp, GetObjectA(ds_pen(style, 0x01000000)->pen, sizeof lp, &lp));
            EXPECT_EQ(classic[style], lp.lopnStyle) << "level " << level << " style " << style;
            // Width 0 gives a one-pixel pen under any mapping, and GDI honours the dashed classic
            // styles only at widths of one or less.
            EXPECT_EQ(0, lp.lopnWidth.x);
        }
    }
}

using Caches = DisplayTest;

TEST_F(Caches, PensAndBrushesAreMadeOncePerColourAndStyle) {
    int64_t before = ck_live_bytes();
    DsPen *a = ds_pen(DS_LINE_DASH, 0x01000004);
    ASSERT_NE(nullptr, a);
    // Taken after one pen and before any other object, so that it serves twice: the repeated
    // request must not change it, and its distance from the first reading is the cost of a single
    // pen record, 20 bytes.
    int64_t afterOne = ck_live_bytes();
    EXPECT_EQ(a, ds_pen(DS_LINE_DASH, 0x01000004));
    EXPECT_EQ(afterOne, ck_live_bytes()) << "a second request made a new record";
    // Style and colour both belong to the key: changing either one gives another record.
    EXPECT_NE(a, ds_pen(DS_LINE_SOLID, 0x01000004));
    EXPECT_NE(a, ds_pen(DS_LINE_DASH, 0x01000005));
    DsBrush *b = ds_brush(0x01000004);
    EXPECT_EQ(b, ds_brush(0x01000004));
    EXPECT_NE(b, ds_brush(0x01000005));
    EXPECT_EQ(afterOne - before, 20);
}

TEST_F(Caches, CreationFailuresReturnNullWithoutUnwindingTheCaller) {
    int64_t before = ck_live_bytes();
    for (int n = 1; n <= 2; ++n) {
        ck_fault_fail_at(n);
        EXPECT_EQ(nullptr, ds_pen(DS_LINE_SOLID, 0x01000009)) << "failure point " << n;
        // Set again so that the brush request meets the same failure point as the pen request did.
        ck_fault_fail_at(n);
        EXPECT_EQ(nullptr, ds_brush(0x01000009)) << "failure point " << n;
        // Switches the failures off before the checks and the next round. The error must read 1,
        // and the live bytes must be back at their starting value, so a partly built record has
        // been freed.
        ck_fault_fail_at(0);
        EXPECT_EQ(1, ck_error());
        EXPECT_EQ(before, ck_live_bytes());
        EXPECT_EQ(-1, ck_depth());
    }
    EXPECT_NE(nullptr, ds_pen(DS_LINE_SOLID, 0x01000009)) << "nothing half-made was cached";
}

TEST_F(Caches, SelectionCacheSkipsWhatIsSelectedAlready) {
    HDC a = CreateCompatibleDC(NULL), b = CreateCompatibleDC(NULL);
    DsPen *pen = ds_pen(DS_LINE_SOLID, 0x01000001);
    DsBrush *brush = ds_brush(0x01000002);
    ds_select(a, pen, brush, R2_NOT);
    EXPECT_EQ(a, record()->cacheDc);
    EXPECT_EQ(pen, record()->cachePen);
    EXPECT_EQ(brush, record()->cacheBrush);
    EXPECT_EQ(R2_NOT, record()->cacheMix);
    EXPECT_EQ(pen->pen, GetCurrentObject(a, OBJ_PEN));
    EXPECT_EQ(brush->brush, GetCurrentObject(a, OBJ_BRUSH));
    // Selected behind the cache's back: the cache believes it is still there.
    SelectObject(a, GetStockObject(BLACK_BRUSH));
    ds_select(a, nullptr, brush, DS_MIX_NONE);
    // The context and brush match the cached ones, so nothing is selected and the black brush
    // stays. Code that selects objects directly therefore leaves the cache out of step with the
    // context.
    EXPECT_EQ(GetStockObject(BLACK_BRUSH), GetCurrentObject(a, OBJ_BRUSH));
    // A new context takes every value, nulls and -1 included.
    ds_select(b, nullptr, brush, DS_MIX_NONE);
    EXPECT_EQ(b, record()->cacheDc);
    EXPECT_EQ(nullptr, record()->cachePen);
    EXPECT_EQ(DS_MIX_NONE, record()->cacheMix);
    // The cached brush was already this one, yet it had to be selected again: it was in a, and b
    // still held its default brush.
    EXPECT_EQ(brush->brush, GetCurrentObject(b, OBJ_BRUSH));
    // A null context forgets the context only.
    ds_select(nullptr, pen, nullptr, R2_COPYPEN);
    EXPECT_EQ(nullptr, record()->cacheDc);
    EXPECT_EQ(brush, record()->cacheBrush);
    // Takes the cached objects out of the contexts before these are deleted. Context a still holds
    // the cached pen, its brush having been replaced above, and b holds only the cached brush.
    SelectObject(a, GetStockObject(BLACK_PEN));
    SelectObject(b, GetStockObject(WHITE_BRUSH));
    DeleteDC(a);
    DeleteDC(b);
}

TEST_F(Caches, WindowContextsAreObtainedAndReleased) {
    HWND w = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 20, 20, NULL, NULL, NULL, NULL);
    ASSERT_NE(nullptr, w);
    DrawCtx ctx;
    // With no device context passed in, one is obtained for the window, and the shared font and
    // transparent mode are set on it. The matching ds_drawctx_done gives it up and clears the
    // field.
    ds_drawctx_init(&ctx, nullptr, w, 0);
    ASSERT_EQ(0, ck_error());
    EXPECT_NE(nullptr, ctx.dc);
    EXPECT_EQ(w, ctx.window);
    EXPECT_EQ(ds_font(), GetCurrentObject(ctx.dc, OBJ_FONT));
    EXPECT_EQ(TRANSPARENT, GetBkMode(ctx.dc));
    ds_drawctx_done(&ctx);
    EXPECT_EQ(nullptr, ctx.dc);
    DestroyWindow(w);
    // The handle w is stale by now. The failure is read from ck_error, and no ds_drawctx_done
    // follows because no context was obtained.
    DrawCtx gone = {};
    ds_drawctx_init(&gone, nullptr, w, 0);
    EXPECT_EQ(6664, ck_error()) << "a destroyed window has no device context";
}

using Text = DisplayTest;

// Text is drawn with the system's smoothing, so strokes may hold shades
// between ink and background; what the tests hold to is where the text
// cell is and whether its background was painted.
// Also on a context left in opaque mode, as a client may leave the one it
// was handed.
TEST_F(Text, TransparentTextLeavesTheBackgroundAroundTheStrokes) {
    for (int mode : {TRANSPARENT, OPAQUE}) {
        Canvas canvas(40, 24);
        ds_fill(canvas.ctx(), 7, 0, 0, 40, 24);
        // An opaque mode left in force would paint a white box, which differs from the light grey
        // ground and so would fail the count of ground pixels in the cell.
        SetBkMode(canvas.dc(), mode);
        SetBkColor(canvas.dc(), RGB(255, 255, 255));
        // Measured rather than fixed, so the cell follows the system's font. It has to fit on the
        // canvas, because the count of pixels outside it is taken as 960 minus its size.
        int w = ds_text_width("Hg"), h = ds_line_height();
        ds_text(canvas.ctx(), "Hg", 0, 4096, 3, 2);
        std::set<Point> cell = rect(3, 2, 3 + w - 1, 2 + h - 1);
        std::set<Point> ground = pixelsOf(canvas, kLightGrey), ink = pixelsOf(canvas, kBlack);
        // Smoothed edges are not pure black and are not counted as ink, hence the low threshold.
        EXPECT_GT(ink.size(), 10u) << "mode " << mode;
        for (const Point &p : ink)
            EXPECT_EQ(1u, cell.count(p)) << p.first << "," << p.second;
        size_t groundInCell = 0;
        for (const Point &p : cell)
            groundInCell += ground.count(p);
        EXPECT_GT(groundInCell, cell.size() / 2) << "the cell kept its background; mode " << mode;
        EXPECT_EQ(40u * 24 - cell.size(), ground.size() - groundInCell) << "outside the cell untouched";
        EXPECT_EQ(TRANSPARENT, GetBkMode(canvas.dc()));
    }
}

TEST_F(Text, OpaqueTextPaintsExactlyItsCellFromItsTopLeft) {
    Canvas canvas(40, 24);
    ds_fill(canvas.ctx(), 7, 0, 0, 40, 24);
    int w = ds_text_width("Hg"), h = ds_line_height();
    ds_text(canvas.ctx(), "Hg", 0, 4, 3, 2);
    std::set<Point> cell = rect(3, 2, 3 + w - 1, 2 + h - 1);
    std::set<Point> ground = pixelsOf(canvas, kLightGrey), ink = pixelsOf(canvas, kBlack);
    std::set<Point> painted = pixelsOf(canvas, systemColour(4));
    EXPECT_FALSE(ink.empty());
    // Each pixel of the cell must have lost the ground colour, whether to ink, to the background
    // or to a shade between them. With none left inside, the total count of ground pixels below
    // speaks for the outside alone.
    for (const Point &p : cell)
        EXPECT_EQ(0u, ground.count(p)) << p.first << "," << p.second;
    EXPECT_EQ(40u * 24 - cell.size(), ground.size()) << "outside the cell untouched";
    EXPECT_GT(painted.size(), cell.size() / 2);
    EXPECT_EQ(TRANSPARENT, GetBkMode(canvas.dc())) << "the mode is set back";
    EXPECT_EQ(R2_COPYPEN, record()->cacheMix);
}

TEST_F(Text, CountedTextDrawsOnlyItsCharacters) {
    Canvas a(40, 20), b(40, 20);
    // Reading on to the terminator would add the ink of XYZ and make the two canvases differ.
    ds_text_n(a.ctx(), "HgXYZ", 2, 0, 4096, 0, 0);
    ds_text(b.ctx(), "Hg", 0, 4096, 0, 0);
    EXPECT_EQ(pixelsOf(b, kBlack), pixelsOf(a, kBlack));
    ds_text(a.ctx(), "x", 4097, 4096, 20, 0);
    EXPECT_EQ(R2_NOT, record()->cacheMix);
}

using GlyphDraw = DisplayTest;

TEST_F(GlyphDraw, PlotsExactlyTheSetBits) {
    Canvas canvas(20, 12);
    // Drawn at 2,1, so the picture has a margin of two columns and one row in which a shifted
    // glyph would show.
    ds_draw_glyph(canvas.ctx(), DS_GLYPH_CHECK, 0, 2, 1);
    const std::vector<std::string> check = {
        "..................", "............###...", "...........###....", "....#.....###.....",
        "...###...###......", "..#####.###.......", "...#######........", "....#####.........",
        ".....###..........", "......#...........", "..................",
    };
    EXPECT_EQ(check, canvas.art(0, 0, 18, 11, {{kBlack, '#'}, {kWhite, '.'}}));
    for (uint32_t id = 1; id <= 7; ++id) {
        canvas.clear(kWhite);
        ds_draw_glyph(canvas.ctx(), id, 4, 3, 2);
        const Glyph *g = ds_glyph_find(id);
        int set = 0;
        for (int r = 0; r < g->height; ++r)
            for (int c = 0; c < g->width; ++c) {
                bool on = ds_glyph_bit(g, c, r);
                set += on;
                // Checks the clear bits as well as the set ones, so a glyph that painted its
                // background would fail.
                EXPECT_EQ(on ? systemColour(4) : kWhite, canvas.at(3 + c, 2 + r))
                    << "glyph " << id << " " << c << "," << r;
            }
        // The loop looks only inside the glyph's box. The equal total shows that this colour
        // appears nowhere else on the canvas.
        EXPECT_EQ(set, canvas.count(systemColour(4))) << "glyph " << id;
    }
    canvas.clear(kWhite);
    // Ids 99 and 0 name no glyph and must leave all 240 pixels white.
    ds_draw_glyph(canvas.ctx(), 99, 0, 0, 0);
    ds_draw_glyph(canvas.ctx(), 0, 0, 0, 0);
    EXPECT_EQ(20 * 12, canvas.count(kWhite));
}

}  // namespace
