// The palette grid, text lines, client-drawn areas and OpenGL views under
// real input: presses mapped to palette entries on both screens, a ghosted
// press resetting the palette, text rows, area presses with every button,
// and an OpenGL client whose drawing is checked in the pixels it reads back.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panels/content_controls.h"
#include "panels/palette_control.h"
#include "tests/support/panel_test_support.h"
#include "wmgr/display/display.h"
#include "wmgr/display/palette.h"
#include "wmgr/display/text.h"

using namespace ptest;

namespace {

// Filled by recordValue, which gets no pointer to the fixture; SetUp empties it so that each test
// counts its own calls only.
std::vector<int32_t> changes;

// Each test gets a fresh activation and one panel. TearDown frees the panel even when it is null,
// because freePanel also detaches the services; without that the next test's activate() would
// return null.
struct Content : ::testing::Test {
    const PanelFuncs *f = nullptr;
    Panel *p = nullptr;
    void SetUp() override {
        f = activate();
        ASSERT_NE(nullptr, f);
        p = f->newPanel("Content", nullptr);
        ASSERT_NE(nullptr, p);
        changes.clear();
    }
    void TearDown() override {
        if (f) f->freePanel(p);
    }
    // w0 and w1 become the first two words of the descriptor; what they mean depends on the class,
    // such as a width and height for the palette or a line array for the text control. A refused
    // control comes back as null, so callers must check it.
    Control *make(const char *cls, intptr_t w0, intptr_t w1, const char *caption, ControlChangeFn fn) {
        ControlDesc d = desc(VAL_INT, w0);
        d.words[1] = w1;
        Control *c = f->makeControl(p, cls, &d, caption);
        if (c && fn) {
            setAttrOf(c, CT_ON_CHANGE, (intptr_t)fn);
        }
        return c;
    }
    void open() { ptest::openModeless(f, p); }
    static int32_t value(Control *c) {
        ControlValue v{};
        c->fetch(c, CT_VALUE, &v);
        return v.a.integer;
    }
    // dx and dy count from the top left corner of the control's first field, not from the panel.
    // The pump lets the panel handle the press before the caller looks at the result.
    void pressAt(Control *c, int dx, int dy, int button = 1) {
        click(handleOf(p), field(c, 0)->x + dx, field(c, 0)->y + dy, button);
        pump(p);
    }
};

void QV_CALL recordValue(Control *c, void *) { changes.push_back(Content::value(c)); }

TEST_F(Content, PalettePressesMapToEntriesFromTheFieldsCorner) {
    Control *grid = make(QV_PALETTE_CONTROL, 160, 160, "Palette", recordValue);
    // Asks for less than the smallest grid, 20 by 10, to see both sides raised.
    Control *small = make(QV_PALETTE_CONTROL, 20, 10, "", nullptr);
    ASSERT_TRUE(grid && small);
    EXPECT_EQ(32, field(small, 0)->width) << "raised to 32";
    EXPECT_EQ(32, field(small, 0)->height);
    EXPECT_EQ(ds_text_width("Palette") + 160 + 32, controlBody(grid)->width);
    open();
    bool palette = ds_info()->bitsPerPixel == 8;
    // The 160 pixel grid has 16 columns of 10 pixels. On an 8-bit screen it also has 16 rows, so
    // (25, 37) is column 2, row 3, entry 2 + 16 * 3 = 50. On a true-colour screen there is a
    // single row and only the column counts: entry 2.
    const struct {
        int dx, dy;
        int32_t on8bit, onTrueColour;
    } presses[] = {
        {25, 37, 2 + 16 * 3, 2}, {5, 5, 0, 0}, {159, 159, 255, 15}, {81, 12, 8 + 16, 8}, {1, 150, 16 * 15, 0},
    };
    std::vector<int32_t> expected;
    for (const auto &k : presses) {
        SCOPED_TRACE(std::to_string(k.dx) + "," + std::to_string(k.dy));
        pressAt(grid, k.dx, k.dy);
        int32_t want = palette ? k.on8bit : k.onTrueColour;
        EXPECT_EQ(want, value(grid));
        expected.push_back(want);
    }
    EXPECT_EQ(expected, changes) << "every press calls the client";
    // Stores inside the palette only.
    int32_t entries = palette ? 256 : 1;
    // A refused store keeps the entry of the last press. The limit for stores is tighter than for
    // presses on a true-colour screen: a press can give 15 there, while a store of 1 is already
    // refused.
    for (int32_t n : {-1, entries, entries + 5}) {
        ControlValue v{};
        v.a.integer = n;
        grid->store(grid, CT_VALUE, &v);
        EXPECT_EQ(expected.back(), value(grid)) << n;
    }
    ControlValue v{};
    v.a.integer = entries - 1;
    grid->store(grid, CT_VALUE, &v);
    EXPECT_EQ(entries - 1, value(grid));
    EXPECT_EQ(expected.size(), changes.size()) << "stores call nobody";
}

// Checks the arithmetic without a window. The column is x * 16 / width and the row is y * rows /
// height, with entries / 16 rows but at least one. So (5, 31) in a 32 by 32 grid of 512 entries is
// column 2 of row 31, index 498, and a grid of one entry still yields columns: 79 * 16 / 160 = 7.
TEST_F(Content, PaletteIndexMappingTable) {
    const struct {
        int32_t x, y, gw, gh, entries, index;
    } cases[] = {
        {25, 37, 160, 160, 256, 50}, {31, 31, 32, 32, 256, 15 + 16 * 15}, {100, 150, 160, 160, 16, 10},
        {79, 0, 160, 32, 1, 7},      {5, 31, 32, 32, 512, 2 + 16 * 31},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.index, paletteIndexAt(c.x, c.y, 0, 0, c.gw, c.gh, c.entries));
}

TEST_F(Content, AGhostedPalettePressResetsThePaletteAndChangesNothing) {
    Control *grid = make(QV_PALETTE_CONTROL, 160, 64, "Palette", recordValue);
    ASSERT_NE(nullptr, grid);
    open();
    // With the palette gone beforehand, a current palette after the press can only have come from
    // the press itself.
    ds_palette_free();
    grid->paint(grid, DM_GHOST);
    pressAt(grid, 40, 10);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(0, value(grid));
    ASSERT_NE(nullptr, ds_current()->palette) << "the default palette was built and made current";
    PALETTEENTRY defaults[DS_DEFAULT_PALETTE_SIZE], now{};
    ds_palette_default_entries(defaults);
    // Entry 40 stands as a sample for the whole default palette.
    ASSERT_EQ(1u, GetPaletteEntries(ds_current()->palette, 40, 1, &now));
    EXPECT_EQ(defaults[40].peRed, now.peRed);
    EXPECT_EQ(defaults[40].peGreen, now.peGreen);
    EXPECT_EQ(defaults[40].peBlue, now.peBlue);
    // Painting in the normal mode makes the control take presses again, so the same point now
    // calls the client once.
    grid->paint(grid, DM_NORMAL);
    pressAt(grid, 40, 10);
    EXPECT_EQ(1u, changes.size());
    defineHostPalette();
}

TEST_F(Content, TextLinesStartBesideTheCaptionAndKeepTheirRows) {
    // The control keeps the address of the array, as the stored value below shows, so the lines
    // have to outlive it. The null pointer ends the list; the empty string is a row of its own,
    // which gives three rows. With F = 16 that is 20 * 3 + 16 = 76 pixels.
    static const char *lines[] = {"First line", "", "Third", nullptr};
    static const char *other[] = {"Other", nullptr};
    Control *t = make(QV_TEXT_CONTROL, (intptr_t)lines, 0, "Notes:", nullptr);
    ASSERT_NE(nullptr, t);
    int32_t fh = ds_info()->fontHeight, capW = ds_text_width("Notes:");
    EXPECT_EQ(capW + ds_text_width("First line") + 16, controlBody(t)->width);
    EXPECT_EQ((fh + 4) * 3 + 16, controlBody(t)->height);
    EXPECT_EQ((intptr_t)lines, storedValue(t).a.word);
    open();
    HWND h = handleOf(p);
    int32_t top = controlBody(t)->top + 8, x = capW + 16;
    // The background is sampled at x = 3, left of the text, at the middle of the same row. One
    // differing pixel within the first 40 columns counts as ink.
    auto rowInk = [&](int32_t row) {
        COLORREF bg = pixel(h, 3, top + row * (fh + 4) + fh / 2);
        for (int32_t y = top + row * (fh + 4); y < top + row * (fh + 4) + fh; ++y)
            for (int32_t xx = x; xx < x + 40; ++xx)
                if (pixel(h, xx, y) != bg) return true;
        return false;
    };
    EXPECT_TRUE(rowInk(0));
    EXPECT_FALSE(rowInk(1)) << "the empty line leaves its row blank";
    EXPECT_TRUE(rowInk(2)) << "spacing kept";
    // The new list has one line, so row 2 would turn blank if the display followed the store.
    ControlValue v{};
    v.a.word = (intptr_t)other;
    t->store(t, CT_VALUE, &v);
    pump(p);
    ControlValue back{};
    t->fetch(t, CT_VALUE, &back);
    EXPECT_EQ((intptr_t)other, back.a.word);
    EXPECT_TRUE(rowInk(2)) << "what is shown stays the descriptor's lines";
}

TEST_F(Content, AreaPressesWithEveryButtonReachTheClient) {
    struct Seen {
        int32_t x, y;
    };
    // Static because the callback must convert to a plain function pointer and so cannot capture;
    // it keeps its content between runs and is cleared first.
    static std::vector<Seen> seen;
    seen.clear();
    // The pointer position is fetched during the call, and it is relative to the area's own
    // corner: a press at (10, 20) reads back as 10 and 20.
    Control *area = make(QV_AREA_CONTROL, 120, 60, "Area", [](Control *c, void *) {
        ControlValue vx{}, vy{};
        c->fetch(c, CT_POINTER_X, &vx);
        c->fetch(c, CT_POINTER_Y, &vy);
        seen.push_back({(int32_t)vx.a.word, (int32_t)vy.a.word});
    });
    ASSERT_NE(nullptr, area);
    EXPECT_EQ(ds_text_width("Area") + 120 + 32, controlBody(area)->width);
    EXPECT_EQ(76, controlBody(area)->height);
    ControlValue span{};
    area->fetch(area, CT_LABEL_SPAN, &span);
    EXPECT_EQ(ds_text_width("Area") + 24, span.a.word);
    open();
    pressAt(area, 10, 20, 1);
    pressAt(area, 50, 30, 3);
    pressAt(area, 100, 5, 2);
    ASSERT_EQ(3u, seen.size());
    EXPECT_EQ(10, seen[0].x);
    EXPECT_EQ(20, seen[0].y);
    EXPECT_EQ(50, seen[1].x);
    EXPECT_EQ(100, seen[2].x);
    area->paint(area, DM_GHOST);
    pressAt(area, 10, 10);
    EXPECT_EQ(3u, seen.size()) << "a ghosted area reports nothing";
}

// The client clears to a known colour and draws a known square, then reads
// its own pixels back inside the paint.
struct GlSeen {
    int paints = 0;
    GLint colourBits = 0, depthBits = 0;
    std::vector<unsigned char> centre, corner;
};
// Written by renderScene and read by the test, which resets it before the view exists.
GlSeen gl;

void QV_CALL renderScene(Control *, void *) {
    ++gl.paints;
    glGetIntegerv(GL_RED_BITS, &gl.colourBits);
    glGetIntegerv(GL_DEPTH_BITS, &gl.depthBits);
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // With both matrices at identity the square spans half the viewport each way. In a 96 by 64
    // viewport it covers x 24 to 72 and y 16 to 48, so the centre is yellow and (2, 2), counted
    // from the bottom left, keeps the blue clear colour.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor3f(1.0f, 1.0f, 0.0f);
    glBegin(GL_QUADS);
    glVertex2f(-0.5f, -0.5f);
    glVertex2f(0.5f, -0.5f);
    glVertex2f(0.5f, 0.5f);
    glVertex2f(-0.5f, 0.5f);
    glEnd();
    glFinish();
    GLint vp[4];
    glGetIntegerv(GL_VIEWPORT, vp);
    // glReadPixels writes four bytes for one RGBA pixel straight into the vector, which must have
    // that size beforehand.
    gl.centre.assign(4, 0);
    gl.corner.assign(4, 0);
    glReadPixels(vp[2] / 2, vp[3] / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, gl.centre.data());
    glReadPixels(2, 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, gl.corner.data());
}

TEST_F(Content, AnOpenGLClientDrawsIntoItsViewOnEveryRepaint) {
    if (eightBitScreen())
        GTEST_SKIP() << "a palette screen gets a colour-index view, without RGBA pixels to read back";
    gl = GlSeen{};
    Control *view = make(QV_OPENGL_CONTROL, 96, 64, "View", renderScene);
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(80, controlBody(view)->height);
    open();
    pump(p);
    // Opening may paint more than once, so only a lower bound holds here; the exact count is
    // checked later, from a settled state.
    ASSERT_GE(gl.paints, 1) << "the view asked the client to render";
    EXPECT_EQ((std::vector<unsigned char>{255, 255, 0, 255}), gl.centre) << "the square";
    EXPECT_EQ((std::vector<unsigned char>{0, 0, 255, 255}), gl.corner) << "the clear colour";
    EXPECT_GT(gl.depthBits, 0) << "a depth buffer as asked";
    int before = gl.paints;
    view->paint(view, DM_NORMAL);
    pump(p);
    EXPECT_EQ(before + 1, gl.paints) << "one client call per repaint";
}

}  // namespace
