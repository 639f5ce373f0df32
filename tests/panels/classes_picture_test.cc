// Pictures of the slider, colour, palette, text, area, OpenGL and item-list
// classes as a user sees them, on whichever screen the test runs, and what
// each picture must show: captions, field texts, letters, knobs, swatches
// in their colours, the palette grid, the lines of text, the client's
// drawing and the list entries.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>

#include "host/model/scene.h"
#include "host/services/scene_services.h"
#include "panels/colour_convert.h"
#include "panels/knob.h"
#include "tests/panels/picture_checks.h"
#include "tests/support/panel_test_support.h"
#include "tests/support/static_colours.h"
#include "wmgr/display/display.h"
#include "wmgr/display/glyph.h"
#include "wmgr/display/text.h"
#include "wmgr/gadgets/gadget.h"

using namespace ptest;

namespace {

void *QV_CALL pictureLookup(const char *name, int32_t) {
    if (std::string(name) == QV_SERVICE_ITEM_INFO) return item_info_service();
    if (std::string(name) == QV_SERVICE_IMAGE_LIST) return image_list_service();
    return nullptr;
}

struct ClassPictures : ::testing::Test {
    const PanelFuncs *f = nullptr;
    Panel *p = nullptr;
    void SetUp() override {
        f = activate();
        ASSERT_NE(nullptr, f);
    }
    void TearDown() override {
        if (f && p) f->freePanel(p);
    }
    Control *make(const char *cls, const char *caption, intptr_t w0 = 0, intptr_t w1 = 0, intptr_t w2 = 0) {
        ControlDesc d = desc(VAL_INT, w0);
        d.words[1] = w1;
        d.words[2] = w2;
        return f->makeControl(p, cls, &d, caption);
    }
    static void store3(Control *c, int32_t a, int32_t b, int32_t d) {
        ControlValue v{};
        v.kind = VAL_INT3;
        qvSetIntElement(&v, 0, a);
        qvSetIntElement(&v, 1, b);
        qvSetIntElement(&v, 2, d);
        c->store(c, CT_VALUE, &v);
    }
    static void store(Control *c, intptr_t n) {
        ControlValue v{};
        v.kind = VAL_INT;
        v.a.word = n;
        c->store(c, CT_VALUE, &v);
    }
    Picture shoot(const char *family) {
        qvSetPanelInt(f, p, PT_MODE, 2);
        EXPECT_EQ(1, f->openPanel(p, PM_CANCEL));
        pump(p);
        return shootPanel(p, std::string("controls-") + family);
    }
};

// The swatch of a colour control: the RGB control's tall one left of its
// bars, the others' left of their letters.
RECT swatchOf(Control *c) {
    ControlBody *b = controlBody(c);
    int32_t fx = field(c, 0)->x, t = 0;
    wm_scroller_metrics(1, nullptr, &t);
    if (std::string(b->kindName) == QV_RGB_CONTROL)
        return RECT{fx - 40, b->top + 10, fx - 8, b->top + b->height - t - 12};
    int32_t w = ds_layout_width(std::string(b->kindName) == QV_RGB_VEC_CONTROL ? "@4" : "@5") + 4;
    int32_t x = fx - w / 2 - w - 8;
    return RECT{x, b->top + 10, x + w, b->top + 26};
}

RECT knobOf(Control *c, int i) {
    const KnobArea &k = controlBody(c)->knobs[i];
    return RECT{k.knobX, k.knobY, k.knobX + k.knobW, k.knobY + k.knobH};
}

// The swatch filled with the control's colour inside its inset bevel: on
// the true-colour screen that colour itself, on the palette screen the
// pattern of static colours it shows as (the host's palette holds the
// exact colour in the swatch's entry).
void expectSwatch(const Picture &pic, Control *c, int32_t r, int32_t g, int32_t b, COLORREF background) {
    RECT s = swatchOf(c);
    EXPECT_NE(background, pic.at(s.left - 2, (s.top + s.bottom) / 2)) << "its bevel";
    if (eightBitScreen()) {
        EXPECT_EQ("", qvtest::showsThroughStatics(pic.region(s), RGB(r, g, b))) << "the swatch in its colour";
        return;
    }
    EXPECT_EQ("", uniform(pic, s)) << "the swatch is filled";
    EXPECT_EQ(RGB(r, g, b), pic.at(s.left, s.top)) << "in its colour";
}

// Three components, each in its field.
void expectComponents(const Picture &pic, Control *c, int first, int step, const char *const (&texts)[3]) {
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ("", fieldShows(pic, c, first + k * step, texts[k])) << "component " << k;
}

// The letters over the fields of the vector and mini classes.
void expectLetters(const Picture &pic, Control *c, const char *letters, int32_t offset, COLORREF background) {
    for (int k = 0; k < 3; ++k) {
        char letter[2] = {letters[k], 0};
        RECT cell = textCell(letter, field(c, k)->x + offset, controlBody(c)->top + 10);
        EXPECT_EQ("", textShown(pic, cell, letter, background)) << "letter " << letter;
    }
}

TEST_F(ClassPictures, PictureOfSlidersAndColourControls) {
    p = f->newPanel("Sliders and Colours", nullptr);
    Control *slider = make(QV_SLIDER_CONTROL, "Quality", 160, 0, 100);
    Control *mini = make(QV_MINI_SLIDER_CONTROL, "Turn", 0, -180, 180);
    Control *rgb = make(QV_RGB_CONTROL, "Colour");
    Control *vec = make(QV_RGB_VEC_CONTROL, "Tint");
    Control *miniRgb = make(QV_MINI_RGB_CONTROL, "Light");
    Control *hsv = make(QV_MINI_HSV_CONTROL, "Hue");
    ASSERT_TRUE(slider && mini && rgb && vec && miniRgb && hsv);
    store(slider, 70);
    store(mini, 45);
    store3(rgb, 255, 128, 0);
    store3(vec, 40, 120, 220);
    store3(miniRgb, 250, 230, 180);
    store3(hsv, 85, 200, 230);
    Picture pic = shoot("sliders-colours");
    ASSERT_GT(pic.width, 0);
    COLORREF bg = pic.background(p);
    // Captions: centred in the sliders and mini classes, 8 pixels higher in
    // the RGB and vector controls.
    for (Control *c : {slider, mini, miniRgb, hsv})
        EXPECT_EQ("", textShown(pic, captionCell(c), controlBody(c)->caption, bg)) << controlBody(c)->caption;
    for (Control *c : {rgb, vec})
        EXPECT_EQ("", textShown(pic, captionCell(c, 8), controlBody(c)->caption, bg))
            << controlBody(c)->caption;
    // Sliders: the bar and the number; the mini slider's knob.
    EXPECT_NE("", uniform(pic, fieldRect(slider, 0))) << "the scroll bar";
    EXPECT_EQ("", fieldShows(pic, slider, 1, "70"));
    EXPECT_EQ("", fieldShows(pic, mini, 0, "45"));
    EXPECT_EQ("", markCentred(pic, knobOf(mini, 0))) << "the knob's arrows";
    // Colour controls: bars, fields, letters, knobs and swatches.
    for (int k = 0; k < 3; ++k)
        EXPECT_NE("", uniform(pic, fieldRect(rgb, 2 * k))) << "scroll bar " << k;
    expectComponents(pic, rgb, 1, 2, {"255", "128", "0"});
    expectComponents(pic, vec, 0, 1, {"40", "120", "220"});
    expectComponents(pic, miniRgb, 0, 1, {"250", "230", "180"});
    expectComponents(pic, hsv, 0, 1, {"85", "200", "230"});
    int32_t a4 = ds_layout_width("@4"), a5 = ds_layout_width("@5");
    expectLetters(pic, vec, "RGB", -(a4 + 4) / 2, bg);
    expectLetters(pic, miniRgb, "RGB", -(a5 + 4) / 2 + 4, bg);
    expectLetters(pic, hsv, "HSV", -(a5 + 4) / 2 + 4, bg);
    for (Control *c : {miniRgb, hsv})
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ("", markCentred(pic, knobOf(c, k))) << "knob " << k;
    int32_t converted[3];
    hsvToRgb(85, 200, 230, converted);
    expectSwatch(pic, rgb, 255, 128, 0, bg);
    expectSwatch(pic, vec, 40, 120, 220, bg);
    expectSwatch(pic, miniRgb, 250, 230, 180, bg);
    expectSwatch(pic, hsv, converted[0], converted[1], converted[2], bg);
}

void QV_CALL drawArea(Panel *panel, void *data, int32_t) {
    Control *area = (Control *)data;
    const PanelFuncs *f = (const PanelFuncs *)getPanelAttr(panel, PT_FUNCS, nullptr);
    ControlValue x{}, y{};
    area->fetch(area, CT_FIELD_LEFT, &x);
    area->fetch(area, CT_FIELD_TOP, &y);
    f->drawing->fillRgbBox(panel, 30, 60, 90, (int32_t)x.a.word, (int32_t)y.a.word, 120, 50);
    f->drawing->drawSegment(panel, 4101, (int32_t)x.a.word, (int32_t)y.a.word, (int32_t)x.a.word + 119,
                            (int32_t)y.a.word + 49);
    f->drawing->writeText(panel, "client", 4100, (int32_t)x.a.word + 8, (int32_t)y.a.word + 4);
}

void QV_CALL drawView(Control *, void *) {
    glClearColor(0.1f, 0.2f, 0.4f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glBegin(GL_TRIANGLES);
    glColor3f(1, 0.3f, 0.2f);
    glVertex2f(-0.6f, -0.6f);
    glColor3f(0.2f, 1, 0.3f);
    glVertex2f(0.6f, -0.6f);
    glColor3f(0.3f, 0.4f, 1);
    glVertex2f(0, 0.7f);
    glEnd();
}

TEST_F(ClassPictures, PictureOfPaletteTextAreaOpenGLAndItemLists) {
    Scene scene;
    scene_add_item(scene, ITEM_OBJECT, "Ball");
    scene_add_item(scene, ITEM_LIGHT, "Key Light");
    scene_services_serve(&scene);
    p = f->newPanel("Palette, Text, Area, OpenGL, Lists", nullptr);
    static const char *lines[] = {"Static lines of text,", "one under the other.", nullptr};
    Control *text = make(QV_TEXT_CONTROL, "Notes:", (intptr_t)lines);
    Control *palette = make(QV_PALETTE_CONTROL, "Palette", 192, 96);
    Control *area = make(QV_AREA_CONTROL, "Area", 120, 50);
    Control *view = make(QV_OPENGL_CONTROL, "View", 120, 80);
    Control *list = make(QV_LIST_CONTROL, "Item", (intptr_t)pictureLookup, 5);
    Control *images = make(QV_LIST_CONTROL, "Image", (intptr_t)pictureLookup, 4);
    ASSERT_TRUE(text && palette && area && view && list && images);
    ControlValue v{};
    v.a.word = (intptr_t)drawView;
    view->store(view, CT_ON_CHANGE, &v);
    store(palette, 3);
    store(list, scene_find_item(scene, "Key Light")->id);
    f->setPanelAttr(p, PT_ON_PAINT, (intptr_t)drawArea);
    f->setPanelAttr(p, PT_CLIENT_DATA, (intptr_t)area);
    Picture pic = shoot("palette-content-lists");
    scene_services_serve(nullptr);
    ASSERT_GT(pic.width, 0);
    COLORREF bg = pic.background(p);
    int32_t fh = ds_info()->fontHeight;
    // The text: the caption level with the first line, the lines F + 4 apart.
    ControlBody *tb = controlBody(text);
    EXPECT_EQ("", textShown(pic, textCell("Notes:", 8, tb->top + 8), "Notes:", bg));
    int32_t column = ds_text_width("Notes:") + 16;
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ("", textShown(pic, textCell(lines[i], column, tb->top + 8 + i * (fh + 4)), lines[i], bg))
            << i;
    for (Control *c : {palette, area, view, list, images})
        EXPECT_EQ("", textShown(pic, captionCell(c), controlBody(c)->caption, bg)) << controlBody(c)->caption;
    // The palette grid: 16 cells of 12 x 6 pixels to a row, entry 3 framed;
    // a display without palette shows no grid.
    RECT grid = fieldRect(palette, 0);
    if (ds_info()->bitsPerPixel == 8) {
        auto cell = [&](int i) {
            LONG x = grid.left + (i % 16) * 12, y = grid.top + (i / 16) * 6;
            return RECT{x, y, x + 12, y + 6};
        };
        // Each plain cell shows its entry of the host's palette as the
        // screen shows colours, through the static colours.
        PALETTEENTRY entries[16] = {};
        ASSERT_EQ(16u, GetPaletteEntries(ds_current()->palette, 0, 16, entries));
        for (int i : {1, 2, 9, 12}) {
            const PALETTEENTRY &e = entries[i];
            EXPECT_EQ("", qvtest::showsThroughStatics(pic.region(cell(i)), RGB(e.peRed, e.peGreen, e.peBlue)))
                << "cell " << i;
        }
        EXPECT_NE(pic.region(cell(1)), pic.region(cell(2))) << "neighbouring entries look unlike";
        EXPECT_NE("", uniform(pic, cell(3))) << "the framed cell";
        EXPECT_EQ(pic.at(cell(3).left, cell(3).top), pic.at(cell(3).right - 1, cell(3).bottom - 1))
            << "its frame";
        EXPECT_NE(bg, pic.at(grid.right + 1, grid.top + 20)) << "the grid's bevel";
    } else {
        EXPECT_EQ("", uniform(pic, grid)) << "no grid";
        EXPECT_EQ(bg, pic.at(grid.left, grid.top));
    }
    // The area: its bevel and the client's drawing in it.
    RECT inside = fieldRect(area, 0);
    EXPECT_NE(bg, pic.at(inside.left - 1, inside.top + 25)) << "the area's bevel";
    if (eightBitScreen()) {
        RECT fill{inside.left + 100, inside.top + 10, inside.left + 112, inside.top + 18};
        EXPECT_EQ("", qvtest::showsThroughStatics(pic.region(fill), RGB(30, 60, 90))) << "the client's fill";
    } else {
        EXPECT_EQ(RGB(30, 60, 90), pic.at(inside.left + 100, inside.top + 10)) << "the client's fill";
    }
    EXPECT_NE("", uniform(pic, RECT{inside.left + 8, inside.top + 4, inside.left + 60, inside.top + 4 + fh}))
        << "the client's text";
    RECT gl = fieldRect(view, 0);
    EXPECT_NE(bg, pic.at(gl.left - 1, gl.top + 40)) << "the view's bevel";
    // The lists show their entries: the stored light, and " (none) ".
    EXPECT_EQ("", popupShows(pic, list, "Key Light"));
    EXPECT_EQ("", popupShows(pic, images, " (none) "));
}

}  // namespace
