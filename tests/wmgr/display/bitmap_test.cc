// Off-screen bitmaps: creation and its failures, blits onto a window,
// stencils with and without a background, injection, ink plotting.  The
// stencil path follows the system (MaskBlt on NT, two blits below it); the
// old-system run of this executable covers the second.
#include "wmgr/display/bitmap.h"

#include "display_fixture.h"
#include "tests/support/fault_sweep.h"
#include "wmgr/core/trace.h"
#include "wmgr/display/colour.h"
#include "wmgr/display/draw.h"
#include "wmgr/display/palette.h"

namespace {

std::vector<std::string> traced;
void collectTrace(const char *line) { traced.push_back(line); }

using Art = std::vector<std::string>;

// Whether MaskBlt paints a one-bit source in the destination's text colour,
// as the system does.  Wine's MaskBlt converts the source through a context
// of its own, so the ink of the NT path reads black there.
bool maskBltTakesTextColour() {
    HDC dest = CreateCompatibleDC(NULL), src = CreateCompatibleDC(NULL);
    HBITMAP pixel = CreateCompatibleBitmap(GetDC(NULL), 1, 1), mask = CreateBitmap(1, 1, 1, 1, NULL);
    SelectObject(dest, pixel);
    SelectObject(src, mask);
    // Black is bit 0 in a one-bit bitmap, the value GDI turns into the text colour when it
    // converts to colour. Red text on a white background therefore shows whether that rule was
    // followed.
    PatBlt(src, 0, 0, 1, 1, BLACKNESS);
    SetTextColor(dest, RGB(255, 0, 0));
    SetBkColor(dest, RGB(255, 255, 255));
    MaskBlt(dest, 0, 0, 1, 1, src, 0, 0, mask, 0, 0, 0xCCAA0000);
    bool coloured = GetPixel(dest, 0, 0) == RGB(255, 0, 0);
    // The contexts go first, because GDI does not delete a bitmap that is still selected into one.
    DeleteDC(dest);
    DeleteDC(src);
    DeleteObject(pixel);
    DeleteObject(mask);
    return coloured;
}

// The colour the transparent-background paths give the ink of code 4.
COLORREF inkWithoutBackground() {
    // Below NT the stencil takes the other path, so the probe only matters on an NT run.
    return oldSystemRun() || maskBltTakesTextColour() ? systemColour(4) : kBlack;
}

const std::map<COLORREF, char> &legend() {
    // Built on the first call, when the default palette is read, and shared by all later ones.
    static const std::map<COLORREF, char> l = {
        {systemColour(9), '.'}, {systemColour(4), 'i'}, {systemColour(13), 'b'}};
    return l;
}

// The same, with the ink colour of the transparent-background paths.
const std::map<COLORREF, char> &inkLegend() {
    // The key for the ink comes from the probe, which therefore runs at most once for this map.
    static const std::map<COLORREF, char> l = {
        {systemColour(9), '.'}, {inkWithoutBackground(), 'i'}, {systemColour(13), 'b'}};
    return l;
}

class Bitmaps : public DisplayTest {
  protected:
    // A stencil with ink in the rectangle (2, 1, 3, 2) of an 8 x 4 bitmap.
    BitmapCtx *stencil() {
        // The caller frees the result.
        BitmapCtx *s = ds_bitmap_new(8, 4, 1);
        EXPECT_NE(nullptr, s);
        // In a monochrome context code 0 is drawn white and code 1 black, so this clears the
        // stencil and the next fill lays down the ink.
        ds_fill(&s->ctx, 0, 0, 0, 8, 4);
        ds_fill(&s->ctx, 1, 2, 1, 3, 2);
        return s;
    }
    // Reads the stencil's own pixels through its context, with '#' for ink. This is how the tests
    // see whether a call changed the stencil itself.
    Art stencilArt(BitmapCtx *s) {
        Art rows;
        for (int y = 0; y < s->bitmap->height; ++y) {
            std::string row;
            for (int x = 0; x < s->bitmap->width; ++x)
                row += GetPixel(s->ctx.dc, x, y) == kBlack ? '#' : '.';
            rows.push_back(row);
        }
        return rows;
    }
};

TEST_F(Bitmaps, NewBitmapsAreDrawingContextsOfTheirKind) {
    BitmapCtx *colour = ds_bitmap_new(30, 20, 0);
    ASSERT_NE(nullptr, colour);
    EXPECT_EQ(DS_BITMAP_TAG, colour->tag);
    EXPECT_EQ(30, colour->bitmap->width);
    EXPECT_EQ(20, colour->bitmap->height);
    // The drawing context borrows the bitmap's device context instead of having one of its own,
    // and there is no window behind it.
    EXPECT_EQ(colour->bitmap->dc, colour->ctx.dc);
    EXPECT_EQ(nullptr, colour->ctx.window);
    EXPECT_EQ(colour->bitmap->bitmap, GetCurrentObject(colour->ctx.dc, OBJ_BITMAP));
    BITMAP info;
    GetObjectA(colour->bitmap->bitmap, sizeof info, &info);
    HDC screen = GetDC(NULL);
    // A colour bitmap takes the depth of the screen, so the expected value has to be asked for at
    // run time.
    EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), info.bmBitsPixel);
    ReleaseDC(NULL, screen);
    BitmapCtx *mono = ds_bitmap_new(9, 5, 1);
    ASSERT_NE(nullptr, mono);
    GetObjectA(mono->bitmap->bitmap, sizeof info, &info);
    EXPECT_EQ(1, info.bmBitsPixel);
    EXPECT_EQ(1, mono->ctx.mono);
    BitmapCtx *like = ds_bitmap_like(mono);
    ASSERT_NE(nullptr, like);
    EXPECT_EQ(9, like->bitmap->width);
    EXPECT_EQ(5, like->bitmap->height);
    EXPECT_EQ(1, like->bitmap->mono);
    // Copied out first, since the record that holds the handle is gone after the free. A type of 0
    // then means that the handle no longer names a GDI object.
    HBITMAP handle = like->bitmap->bitmap;
    ds_bitmap_free(like);
    EXPECT_EQ(0u, GetObjectType(handle));
    ds_bitmap_free(mono);
    ds_bitmap_free(colour);
}

TEST_F(Bitmaps, ColourBitmapsRealiseTheSharedPalette) {
    ds_palette_make_default();
    BitmapCtx *colour = ds_bitmap_new(4, 4, 0);
    BitmapCtx *mono = ds_bitmap_new(4, 4, 1);
    EXPECT_EQ(record()->palette, GetCurrentObject(colour->ctx.dc, OBJ_PAL));
    // A one-bit bitmap has no use for the palette, so its context keeps another one.
    EXPECT_NE(record()->palette, GetCurrentObject(mono->ctx.dc, OBJ_PAL));
    ds_bitmap_free(mono);
    ds_bitmap_free(colour);
}

TEST_F(Bitmaps, EveryCreationFailureUnwindsAndGivesBack) {
    int64_t before = ck_live_bytes();
    for (int mono = 0; mono <= 1; ++mono) {
        // The clean run makes the bitmap (and frees it); a failed one gives
        // null with error code 1.
        FaultSweepResult r = faultSweep(mono ? "monochrome bitmap" : "colour bitmap", [mono](int32_t n) {
            // The sweep passes n = 0 for the run without a failure and other values for runs in
            // which one is injected.
            BitmapCtx *b = ds_bitmap_new(16, 16, mono);
            if (n == 0) {
                ds_bitmap_free(b);
                return b != nullptr;
            }
            return b == nullptr && ck_error() == 1;
        });
        EXPECT_TRUE(r.cleanRunHeld);
        // A sweep that found hardly any failure points would prove little, so a minimum is asked
        // for.
        EXPECT_GE(r.points, 4);
        EXPECT_EQ(r.points, r.survived);
        EXPECT_EQ(0, r.leaked);
    }
    // Here no failure is injected: the system itself refuses the size, and the result must look
    // the same as in the sweep.
    EXPECT_EQ(nullptr, ds_bitmap_new(100000, 100000, 0)) << "a bitmap that cannot be made";
    EXPECT_EQ(1, ck_error());
    EXPECT_EQ(before, ck_live_bytes());
}

TEST_F(Bitmaps, BlitCopiesPixelsOntoAWindowUnchanged) {
    // Topmost and at the screen's origin, because pixels covered by another window could not be
    // read back.
    HWND w = CreateWindowExA(WS_EX_TOPMOST, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 40, 30, NULL, NULL,
                             NULL, NULL);
    ASSERT_NE(nullptr, w);
    MSG msg;
    // Pending paint messages are handled before the blit, or the control could paint over the
    // copied pixels later.
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    BitmapCtx *b = ds_bitmap_new(40, 30, 0);
    ASSERT_NE(nullptr, b);
    // The picture mixes a plain fill, a square, a button and a slanted line, so that a shift or a
    // changed colour shows up in the comparison.
    ds_fill(&b->ctx, 4098, 0, 0, 40, 30);
    ds_fill(&b->ctx, 4, 5, 5, 10, 10);
    ds_draw_button(&b->ctx, 0, 18, 4, 20, 16, 0);
    ds_line(&b->ctx, 13, 0, 29, 39, 22, 0);
    DrawCtx window;
    ds_drawctx_init(&window, nullptr, w, 0);
    ds_blit(b, 0, 0, &window, 0, 0, 40, 30);
    // GDI may hold drawing calls back in a batch, so they are flushed before pixels are read.
    GdiFlush();
    int differ = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            differ += GetPixel(window.dc, x, y) != GetPixel(b->ctx.dc, x, y);
    EXPECT_EQ(0, differ);
    EXPECT_EQ(GetPixel(b->ctx.dc, 6, 6), GetPixel(window.dc, 6, 6));
    // Guards against two blank pictures passing as equal: (1, 1) lies outside the square that
    // starts at (5, 5), and (6, 6) inside it.
    EXPECT_NE(GetPixel(window.dc, 1, 1), GetPixel(window.dc, 6, 6));
    ds_drawctx_done(&window);
    ds_bitmap_free(b);
    DestroyWindow(w);
}

TEST_F(Bitmaps, StencilPaintsInkOnlyOrInkAndBackground) {
    BitmapCtx *s = stencil();
    Canvas canvas(8, 4);
    canvas.clear(systemColour(9));
    // Code 4096 has no colour, so as background it leaves the canvas showing around the ink.
    ds_stencil(s, 4, 4096, 0, 0, canvas.ctx(), 0, 0, 8, 4);
    EXPECT_EQ((Art{"........", "..iii...", "..iii...", "........"}), canvas.art(0, 0, 8, 4, inkLegend()));
    canvas.clear(systemColour(9));
    // The source starts at (1, 1), so ink at (2, 1) lands at (1, 0). The 6 x 3 area leaves columns
    // 6 and 7 and row 3 alone. With a background given, the ink has its true colour on every path,
    // hence the plain legend.
    ds_stencil(s, 4, 13, 1, 1, canvas.ctx(), 0, 0, 6, 3);
    EXPECT_EQ((Art{"biiibb..", "biiibb..", "bbbbbb..", "........"}), canvas.art(0, 0, 8, 4, legend()));
    EXPECT_EQ(TRANSPARENT, GetBkMode(canvas.dc()));
    canvas.clear(systemColour(9));
    ds_stencil(s, 4096, 13, 0, 0, canvas.ctx(), 0, 0, 8, 4);
    // The background is left out too, although code 13 does have a colour.
    EXPECT_EQ(8 * 4, canvas.count(systemColour(9))) << "an ink without colour paints nothing";
    ds_bitmap_free(s);
}

TEST_F(Bitmaps, InjectPaintsInkWhereTheDestinationShowsTheBackground) {
    BitmapCtx *s = stencil();
    Canvas canvas(8, 4);
    canvas.clear(systemColour(9));
    // The background colour fills columns 0 to 2 and the ink covers columns 2 to 4, so they meet
    // only in column 2, rows 1 and 2.
    ds_fill(canvas.ctx(), 13, 0, 0, 3, 4);
    // This call also cuts the stencil down to the ink it painted, so the stencil cannot be used
    // again as it was.
    ds_inject(s, 4, 13, 0, 0, canvas.ctx(), 0, 0, 8, 4);
    EXPECT_EQ((Art{"bbb.....", "bbi.....", "bbi.....", "bbb....."}), canvas.art(0, 0, 8, 4, inkLegend()));
    EXPECT_EQ((Art{"........", "..#.....", "..#.....", "........"}), stencilArt(s))
        << "the stencil keeps its ink only over the background";
    // Without a background colour there is nothing to match, and the picture stays as it was.
    ds_inject(s, 4, 4096, 0, 0, canvas.ctx(), 0, 0, 8, 4);
    EXPECT_EQ((Art{"bbb.....", "bbi.....", "bbi.....", "bbb....."}), canvas.art(0, 0, 8, 4, inkLegend()));
    ds_bitmap_free(s);
}

TEST_F(Bitmaps, ColourBitmapsAreNoStencils) {
    traced.clear();
    ck_set_trace_sink(collectTrace);
    ck_set_trace(1);
    BitmapCtx *colour = ds_bitmap_new(8, 4, 0);
    ds_fill(&colour->ctx, 0, 0, 0, 8, 4);
    Canvas canvas(8, 4);
    canvas.clear(systemColour(9));
    // Both calls must leave the canvas alone and report the misuse through the trace, one line for
    // each.
    ds_stencil(colour, 4, 13, 0, 0, canvas.ctx(), 0, 0, 8, 4);
    ds_inject(colour, 4, 13, 0, 0, canvas.ctx(), 0, 0, 8, 4);
    ck_set_trace(0);
    ck_set_trace_sink(nullptr);
    EXPECT_EQ(8 * 4, canvas.count(systemColour(9)));
    EXPECT_EQ((std::vector<std::string>{"attempt to stencil a color bitmap.\n",
                                        "attempt to inject a color bitmap.\n"}),
              traced);
    ds_bitmap_free(colour);
}

TEST_F(Bitmaps, PlotInkSetsOnePixel) {
    BitmapCtx *s = ds_bitmap_new(4, 3, 1);
    ds_fill(&s->ctx, 0, 0, 0, 4, 3);
    ds_bitmap_plot_ink(s, 2, 1);
    EXPECT_EQ((Art{"....", "..#.", "...."}), stencilArt(s));
    // The ink brush survives a new attachment (its cache was emptied).
    ds_attach(nullptr);
    // Attaching the own record again restores drawing for the fixture, which also needs it at its
    // stop.
    ds_attach(ds_record());
    ds_bitmap_plot_ink(s, 0, 0);
    // The pixel plotted before the detachment is still there, so only the brush was dropped, not
    // the bitmap's contents.
    EXPECT_EQ((Art{"#...", "..#.", "...."}), stencilArt(s));
    ds_bitmap_free(s);
}

}  // namespace
