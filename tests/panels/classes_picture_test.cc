// Pictures of the slider, colour, palette, text, area, OpenGL and item-list
// classes as a user sees them, on whichever screen the test runs.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>

#include "host/model/scene.h"
#include "host/services/scene_services.h"
#include "tests/support/panel_test_support.h"
#include "tests/support/pictures.h"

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
    void shoot(const char *family) {
        qvSetPanelInt(f, p, PT_MODE, 2);
        ASSERT_EQ(1, f->openPanel(p, PM_CANCEL));
        pump(p);
        std::string name =
            std::string("controls-") + family + "-" + (eightBitScreen() ? "8bit" : "24bit") + ".png";
        EXPECT_TRUE(saveClientPng(handleOf(p), qvtest::picturePath(name)));
    }
};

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
    shoot("sliders-colours");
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
    shoot("palette-content-lists");
    scene_services_serve(nullptr);
}

}  // namespace
