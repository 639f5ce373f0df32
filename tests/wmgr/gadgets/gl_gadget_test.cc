// OpenGL gadgets under Wine: the paint callback renders a known colour that
// is read back from the gadget's buffer and seen on the X server's picture, the viewport and the resize
// callback follow the gadget's size, the buffers asked for exist, the context is current only while open, the
// paint callback runs also without a current context, and mouse input reaches the parent window's
// pointer-input manager.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include "tests/support/gadget_test_support.h"
#include "tests/support/x_screen.h"
#include "wmgr/windows/pointer.h"

using namespace gadgettest;

namespace {

struct GlSeen {
    int paints = 0;
    GLint viewport[4] = {};
    GLint depthBits = 0;
    int resizedWidth = 0, resizedHeight = 0;
    COLORREF centre = 0, corner = 0;
};

COLORREF read_pixel(int x, int y) {
    unsigned char px[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    return RGB(px[0], px[1], px[2]);
}

void QV_CALL gl_paint(WmGadget *g, void *user) {
    GlSeen *seen = (GlSeen *)user;
    seen->paints++;
    glGetIntegerv(GL_VIEWPORT, seen->viewport);
    glGetIntegerv(GL_DEPTH_BITS, &seen->depthBits);
    glClearColor(0.2f, 0.6f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    seen->centre = read_pixel(seen->viewport[2] / 2, seen->viewport[3] / 2);
    seen->corner = read_pixel(seen->viewport[2] - 1, seen->viewport[3] - 1);
    wm_gl_swap(g);
}

void QV_CALL gl_resize(WmGadget *, void *user, int32_t width, int32_t height) {
    GlSeen *seen = (GlSeen *)user;
    seen->resizedWidth = width;
    seen->resizedHeight = height;
}

int g_presses = 0;
void QV_CALL count_press(WmHandler *, WmArea *) { g_presses++; }
int32_t QV_CALL hit_all(WmArea *, int32_t, int32_t) { return 1; }

TEST(GlGadget, PaintsAKnownColourAndFollowsItsSize) {
    wmtest::start_library();
    WmInput *input = wm_input_new();
    WmArea area;
    wm_area_init(&area);
    area.hit = hit_all;
    WmHandler handler;
    wm_handler_init(&handler);
    handler.press = count_press;
    wm_input_add_area(input, &area, 0);
    wm_input_add_handler(input, &handler, &area, 0);

    WmWindow *win = wm_window_new(nullptr);
    wm_window_set_title(win, "gl");
    wm_window_set_size(win, 300, 200);
    // Clear of the window the other gadget cases share: Wine leaves a new
    // window that overlaps another open one black on the X screen.
    wm_window_set_pos(win, 560, 150);
    wm_window_set_input(win, input);
    ASSERT_EQ(wm_window_open(win), 1);
    wmtest::focus(wm_window_handle(win));

    GlSeen seen;
    WmGadget *g = wm_gadget_new_gl(gl_resize, gl_paint, &seen, 1, 24, 16);
    ASSERT_NE(g, nullptr);
    place(g, win, 20, 30, 120, 80);
    WmGlData *d = (WmGlData *)g->data;
    if (!d->context && palette_screen()) {
        wm_gadget_free(g);
        close_window(win);
        wm_input_free(input);
        GTEST_SKIP() << "no OpenGL pixel format on the palette screen";
    }
    ASSERT_NE(d->context, nullptr) << "no rendering context on the true-colour screen";
    EXPECT_EQ(d->colourBits, 24);
    EXPECT_EQ(d->depthBits, 16);
    EXPECT_EQ(seen.resizedWidth, 120);
    EXPECT_EQ(seen.resizedHeight, 80);
    ASSERT_GT(seen.paints, 0);
    EXPECT_EQ(seen.viewport[2], 120);
    EXPECT_EQ(seen.viewport[3], 80);
    EXPECT_GE(seen.depthBits, 16) << "the depth buffer asked for";
    // The colour the callback rendered, read back from the gadget's
    // drawing buffer: Wine on this machine shows neither GDI nor the front
    // buffer what OpenGL put on screen, so the read-back happens inside the
    // callback, before its swap.
    EXPECT_EQ(seen.centre, RGB(51, 153, 255));
    EXPECT_EQ(seen.corner, RGB(51, 153, 255));
    // And what the X server shows there: the colour over the whole view.
    wmtest::pump();
    RECT view;
    GetWindowRect(g->hwnd, &view);
    qvtest::XScreen screen;
    std::string error;
    ASSERT_TRUE(qvtest::readXScreen("gl-gadget", screen, error)) << error;
    EXPECT_EQ(120 * 80, screen.count(view, RGB(51, 153, 255)))
        << "the view on the screen shows " << std::hex << screen.at(view.left + 60, view.top + 40);

    wm_gadget_move(g, 20, 30, 60, 40);
    wmtest::pump();
    EXPECT_EQ(seen.resizedWidth, 60);
    EXPECT_EQ(seen.resizedHeight, 40);
    EXPECT_EQ(seen.viewport[2], 60);
    EXPECT_EQ(seen.viewport[3], 40);

    // A press on the gadget goes to the parent's handlers.
    POINT inside = gadget_point(g, 10, 10);
    click_at(inside.x, inside.y);
    wmtest::pump();
    EXPECT_EQ(g_presses, 1);

    // A paint that cannot make the context current still reaches the
    // callback.
    HGLRC context = d->context;
    d->context = nullptr;
    int paints = seen.paints;
    wm_gadget_redraw(g);
    wmtest::pump();
    d->context = context;
    EXPECT_GT(seen.paints, paints);

    EXPECT_EQ(wm_gl_make_current(g), 1);
    wm_gadget_close(g);
    EXPECT_EQ(wm_gl_make_current(g), 0);
    EXPECT_EQ(d->context, nullptr);

    wm_gadget_free(g);
    wm_window_close(win);
    wm_window_free(win);
    wm_input_free(input);
    wmtest::pump();
}

}  // namespace
