// A sheet of everything the display library draws (colour codes, the
// palette, framed shapes, line styles, text, glyphs, stencils), drawn into
// a bitmap of the screen's kind with the default palette realised, and
// saved as a picture (./qv pictures) so that people can see the results on
// each screen depth (and, on the old-system run, the older pens).
#include <stb_image_write.h>

#include <cstdio>
#include <string>

#include "display_fixture.h"
#include "tests/support/pictures.h"
#include "wmgr/display/bitmap.h"
#include "wmgr/display/colour.h"
#include "wmgr/display/draw.h"
#include "wmgr/display/glyph.h"
#include "wmgr/display/palette.h"
#include "wmgr/display/text.h"

namespace {

// Paints samples of the drawing calls into one off-screen bitmap, reads it back as 32-bit pixels
// and writes them, enlarged by kScale, to a PNG of 1200 by 720. The drawing helpers work down the
// sheet: each takes the top of its band and returns the top for the next, so a taller band pushes
// the later ones down. The default palette comes last, since making it changes how colours are
// resolved from then on. Two pixels are asserted at the end; the rest is for the eye.
const int kWidth = 600, kHeight = 360, kScale = 2;

void label(DrawCtx *c, int x, int y, const char *text) { ds_text(c, text, 0, 4096, x, y); }

int drawColourCodes(DrawCtx *c, int y) {
    label(c, 8, y, "Colour codes 4098-4120");
    y += 18;
    for (int32_t code = 4098; code <= 4120; ++code) {
        // Twelve swatches to a row, 48 pixels apart: code 4109 ends the first row at x 536 and
        // 4110 starts the second at x 8, 38 pixels lower.
        int i = code - 4098, x = 8 + (i % 12) * 48, row = y + (i / 12) * 38;
        // The outline is a fill one pixel larger on each side that the swatch then covers, so it
        // has to be drawn first.
        ds_fill(c, 0, x - 1, row - 1, 42, 20);
        ds_fill(c, code, x, row, 40, 18);
        char text[8];
        std::snprintf(text, sizeof text, "%d", (int)code);
        label(c, x + 4, row + 19, text);
    }
    return y + 2 * 38;
}

// Palette indices 0-255 through the default palette, realised into the
// sheet last so that everything else shows the codes without a palette.
void drawDefaultPalette(DrawCtx *c, int x, int y) {
    label(c, x, y, "Default palette");
    ds_palette_make_default();
    ds_drawctx_realize(c);
    for (int i = 0; i < 256; ++i)
        ds_fill(c, i, x + (i % 16) * 8, y + 18 + (i / 16) * 8, 8, 8);
}

int drawShapes(DrawCtx *c, int y) {
    label(c, 8, y, "Bevels, groove, buttons (normal, selected, disabled; cut and squared)");
    y += 20;
    ds_fill(c, 4114, 8, y, 40, 24);
    ds_draw_bevel(c, 10, y + 2, 36, 20, 0);
    ds_fill(c, 4114, 56, y, 40, 24);
    ds_draw_bevel(c, 58, y + 2, 36, 20, 1);
    ds_draw_groove(c, y + 12, 104, 60);
    for (int state = 0; state < 3; ++state)
        for (int corners = 0; corners < 2; ++corners) {
            // Places cut and squared versions side by side for each state: x runs from 172 to 172
            // + 5 * 38 = 362.
            int x = 172 + (state * 2 + corners) * 38;
            ds_draw_button(c, state, x, y, 34, 24, corners ? 15 : 0);
            ds_draw_square_button(c, state, x, y + 30, 34, 24, corners ? 15 : 0);
        }
    return y + 60;
}

int drawLines(DrawCtx *c, int y) {
    label(c, 8, y, "Lines: solid, alternate, dash, dash-dot; inverted");
    y += 20;
    for (int style = 0; style < 4; ++style) {
        int cx = 40 + style * 80, cy = y + 30;
        // Sixteen rays of length 28, a sixteenth of a turn apart, try each style at many slopes;
        // the tables hold the rounded offsets, such as 26, 11 for the second ray.
        for (int a = 0; a < 16; ++a) {
            static const int dx[16] = {28, 26, 20, 11, 0, -11, -20, -26, -28, -26, -20, -11, 0, 11, 20, 26};
            static const int dy[16] = {0, 11, 20, 26, 28, 26, 20, 11, 0, -11, -20, -26, -28, -26, -20, -11};
            static const int32_t colour[4] = {4, 5, 6, 1};
            ds_line(c, colour[style], cx, cy, cx + dx[a], cy + dy[a], style);
        }
    }
    // The lines run from 330 to 390 across a bar from 340 to 380, so each crosses both the bar and
    // the bare sheet on either side.
    ds_fill(c, 0, 340, y, 40, 60);
    for (int i = 0; i < 6; ++i)
        ds_line(c, 4097, 330, y + 5 + i * 10, 390, y + 5 + i * 10, 0);
    return y + 64;
}

int drawTextAndGlyphs(DrawCtx *c, int y) {
    ds_fill(c, 4114, 8, y, 584, 20);
    ds_text(c, "Transparent", 0, 4096, 12, y + 2);
    ds_text(c, "Opaque", 19, 4, 120, y + 2);
    // The count stops the text after \"Counted\".
    ds_text_n(c, "Counted text", 7, 13, 4096, 200, y + 2);
    ds_fill(c, 0, 290, y, 80, 20);
    ds_text(c, "Inverted", 4097, 4096, 296, y + 2);
    for (uint32_t id = 1; id <= 7; ++id)
        ds_draw_glyph(c, id, 0, 390 + (id - 1) * 28, y + 5);
    return y + 28;
}

int drawStencils(DrawCtx *c, int y) {
    label(c, 8, y, "Stencils: ink only, ink on background, injected into the light half");
    y += 20;
    BitmapCtx *s = ds_bitmap_new(60, 30, 1);
    // Without the bitmap this band is left out and the rest of the sheet is still drawn.
    if (!s) return y;
    ds_fill(&s->ctx, 0, 0, 0, 60, 30);
    ds_text(&s->ctx, "Ink", 1, 4096, 4, 2);
    // The bar spans columns 40 to 53 of the stencil, which puts it over the right half in the last
    // sample, the one filled with 12 and not with 4114.
    ds_fill(&s->ctx, 1, 40, 4, 14, 22);
    ds_fill(c, 4114, 8, y, 60, 30);
    ds_stencil(s, 4, 4096, 0, 0, c, 8, y, 60, 30);
    ds_stencil(s, 19, 13, 0, 0, c, 80, y, 60, 30);
    ds_fill(c, 4114, 152, y, 30, 30);
    ds_fill(c, 12, 182, y, 30, 30);
    ds_inject(s, 4, 4114, 0, 0, c, 152, y, 60, 30);
    ds_bitmap_free(s);
    return y + 34;
}

std::string sheetPath() {
    HDC screen = GetDC(NULL);
    // Any palette device counts as 8 and everything else as 24, so runs on the two kinds of screen
    // write separate pictures.
    int depth = (GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE) ? 8 : 24;
    ReleaseDC(NULL, screen);
    return qvtest::picturePath("display-sheet-" + std::to_string(depth) + (oldSystemRun() ? "-win95" : "") +
                               ".png");
}

using Sheet = DisplayTest;

TEST_F(Sheet, DrawsEveryShapeGlyphAndColourCodeIntoAPicture) {
    BitmapCtx *sheet = ds_bitmap_new(kWidth, kHeight, 0);
    ASSERT_NE(nullptr, sheet);
    DrawCtx *c = &sheet->ctx;
    ds_fill(c, 4098, 0, 0, kWidth, kHeight);
    int y = drawColourCodes(c, 6);
    y = drawShapes(c, y);
    y = drawLines(c, y);
    y = drawTextAndGlyphs(c, y);
    drawStencils(c, y + 4);
    // y is 292 here, so the label goes at 114 and the 128-pixel square fills rows 132 to 259,
    // beside the shapes and lines and clear of the text band at 264.
    drawDefaultPalette(c, 440, y - 178);

    // Read the bitmap back as 32-bit pixels (the palette maps 8-bit ones).
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = kWidth;
    // A negative height asks for rows from the top down, so bgra[0] is the top left pixel.
    info.bmiHeader.biHeight = -kHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<uint32_t> bgra(kWidth * kHeight);
    SelectObject(c->dc, GetStockObject(DEFAULT_PALETTE));
    // GetDIBits needs the bitmap not to be selected in a device context, so a 1 by 1 bitmap stands
    // in during the read. The sheet's own goes back before the spare is deleted.
    HBITMAP spare = CreateCompatibleBitmap(c->dc, 1, 1);
    SelectObject(c->dc, spare);
    ASSERT_EQ(kHeight,
              GetDIBits(c->dc, sheet->bitmap->bitmap, 0, kHeight, bgra.data(), &info, DIB_RGB_COLORS));
    SelectObject(c->dc, sheet->bitmap->bitmap);
    DeleteObject(spare);

    std::vector<unsigned char> rgb(kWidth * kScale * kHeight * kScale * 3);
    for (int y2 = 0; y2 < kHeight * kScale; ++y2)
        for (int x2 = 0; x2 < kWidth * kScale; ++x2) {
            // Integer division repeats each source pixel: output rows 2 and 3 both read row 1.
            uint32_t p = bgra[(y2 / kScale) * kWidth + x2 / kScale];
            unsigned char *o = &rgb[(y2 * kWidth * kScale + x2) * 3];
            // A 32-bit BI_RGB pixel has red in bits 16 to 23 and blue lowest, while the PNG writer
            // wants the bytes as red, green, blue.
            o[0] = (p >> 16) & 255, o[1] = (p >> 8) & 255, o[2] = p & 255;
        }
    std::string path = sheetPath();
    EXPECT_NE(0, stbi_write_png(path.c_str(), kWidth * kScale, kHeight * kScale, 3, rgb.data(),
                                kWidth * kScale * 3))
        << path;
    // The sheet's background and the black outline of the first swatch.
    EXPECT_EQ(0xFFFFFFu, bgra[0] & 0xFFFFFF);
    // The first swatch starts at 8, 24, so its outline has a corner at 7, 23.
    EXPECT_EQ(0u, bgra[(24 - 1) * kWidth + 8 - 1] & 0xFFFFFF);
    ds_bitmap_free(sheet);
}

}  // namespace
