// Pictures of every gadget kind and of open menus, taken from the 24-bit
// screen as pictures (./qv pictures): a window holding an area, an edit, two scroll
// bars, a pop-up and an OpenGL gadget, each gadget cut out on its own, the
// pop-up's menu open with an item highlighted, and a long menu scrolled to
// its end.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <string>
#include <vector>

#include "tests/support/gadget_test_support.h"
#include "wmgr/display/colour.h"
#include "wmgr/display/draw.h"
#include "wmgr/display/glyph.h"

using namespace gadgettest;

namespace {

// Builds one window with six gadgets, lets it paint, and saves the whole client area and cut-outs
// of it as PNG files. The window's painter draws the area and pop-up gadgets from the pointers in
// Scene, while the OpenGL gadget's callback leaves its frame in a GlPicture that is saved from
// memory. The menus are captured by scripts that run_menu_of calls while a menu is open. The
// pictures are only written here, not compared; the checks cover opening the window and the choice
// made from the first menu.
const char *const kShapes[] = {"Sphere", "Cube", "Cone", "Cylinder", "Torus", "Plane"};
int32_t QV_CALL count_shapes(void *) { return 6; }
const char *QV_CALL name_shape(void *, int32_t index) { return kShapes[index]; }

// Filled once and never changed again, so the c_str pointers that name_many hands out stay valid.
// The loop's 80 must match count_many, or an index would run past the end.
std::vector<std::string> &many_names() {
    static std::vector<std::string> names;
    if (names.empty())
        for (int i = 0; i < 80; i++)
            names.push_back("Layer " + std::to_string(i + 1));
    return names;
}
int32_t QV_CALL count_many(void *) { return 80; }
const char *QV_CALL name_many(void *, int32_t index) { return many_names()[index].c_str(); }

// Both pointers are null before the gadgets exist and after they are freed, and the painter skips
// a null one.
struct Scene {
    WmGadget *area, *popup;
};

// What a panel draws under its area and pop-up gadgets.
void QV_CALL paint_scene(WmWindow *, void *owner, DrawCtx *ctx, int32_t) {
    Scene *s = (Scene *)owner;
    ds_text(ctx, "area", DS_MENU_TEXT, DS_NO_COLOUR, 20, 8);
    ds_text(ctx, "edit", DS_MENU_TEXT, DS_NO_COLOUR, 160, 8);
    ds_text(ctx, "pop-up", DS_MENU_TEXT, DS_NO_COLOUR, 160, 64);
    ds_text(ctx, "OpenGL", DS_MENU_TEXT, DS_NO_COLOUR, 20, 112);
    if (s->area) {
        WmGadget *a = s->area;
        ds_fill(ctx, DS_EDIT_BACKGROUND, a->x, a->y, a->width, a->height);
        ds_draw_bevel(ctx, a->x, a->y, a->width, a->height, 1);
        // A diagonal 10 pixels inside the gadget: for the area at 20, 28 sized 120 x 72 it runs
        // from (30, 90) up to (130, 38).
        ds_line(ctx, DS_MENU_TEXT, a->x + 10, a->y + a->height - 10, a->x + a->width - 10, a->y + 10, 0);
    }
    if (s->popup) {
        WmGadget *p = s->popup;
        ds_draw_button(ctx, DS_BUTTON_NORMAL, p->x, p->y, p->width, p->height, 0);
        ds_text(ctx, kShapes[wm_popup_get_choice(p)], DS_MENU_TEXT, DS_NO_COLOUR, p->x + 8,
                p->y + (p->height - 16) / 2);
        // Ten pixels of height are allowed for the glyph and 16 for the text, each centred: in a
        // gadget 22 high at y 84 the text starts at 87 and the glyph at 90.
        ds_draw_glyph(ctx, DS_GLYPH_UP_DOWN, DS_MENU_TEXT, p->x + p->width - 16, p->y + (p->height - 10) / 2);
    }
}

// The triangle as the OpenGL gadget rendered it, read back before the swap
// (Wine here keeps OpenGL output out of screen reads).
struct GlPicture {
    // Stays 0 until the gadget has painted, which the test uses to decide whether there is a
    // picture to save.
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
};

void QV_CALL paint_triangle(WmGadget *g, void *user) {
    glClearColor(0.1f, 0.12f, 0.3f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glBegin(GL_TRIANGLES);
    glColor3f(1, 0.3f, 0.2f);
    glVertex2f(-0.8f, -0.7f);
    glColor3f(0.2f, 1, 0.3f);
    glVertex2f(0.8f, -0.7f);
    glColor3f(0.3f, 0.4f, 1);
    glVertex2f(0, 0.8f);
    glEnd();
    GlPicture *picture = (GlPicture *)user;
    picture->width = g->width;
    picture->height = g->height;
    std::vector<unsigned char> bottomUp((size_t)g->width * g->height * 3);
    // The default alignment of 4 pads each row to a multiple of four bytes; with a width such as
    // 121 the read would then overrun the tightly sized buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, g->width, g->height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    picture->rgb.resize(bottomUp.size());
    size_t row = (size_t)g->width * 3;
    // OpenGL returns the bottom row first and the picture needs the top row first, so with a
    // height of 80 row 0 is taken from row 79.
    for (int y = 0; y < g->height; y++)
        std::copy(bottomUp.begin() + (size_t)(g->height - 1 - y) * row,
                  bottomUp.begin() + (size_t)(g->height - y) * row, picture->rgb.begin() + y * row);
    wm_gl_swap(g);
}

RECT around(const WmGadget *g, int margin) {
    POINT p = gadget_point(g, 0, 0);
    return RECT{p.x - margin, p.y - margin, p.x + g->width + margin, p.y + g->height + margin};
}

TEST(GadgetPictures, EveryKindAndOpenMenus) {
    if (palette_screen()) GTEST_SKIP() << "pictures come from the 24-bit screen";
    wmtest::start_library();
    // The window gets this address as its owner and passes it to paint_scene, so the scene must
    // outlive the window.
    Scene scene = {nullptr, nullptr};
    WmWindow *win = wm_window_new(&scene);
    wm_window_set_title(win, "gadgets");
    wm_window_set_size(win, 380, 230);
    wm_window_set_pos(win, 200, 200);
    wm_window_set_paint_fn(win, paint_scene);
    ASSERT_EQ(wm_window_open(win), 1);
    wmtest::focus(wm_window_handle(win));

    WmGadget *area = wm_gadget_new_area();
    WmGadget *edit = wm_gadget_new_edit();
    WmGadget *vbar = wm_gadget_new_scroller(0);
    WmGadget *hbar = wm_gadget_new_scroller(1);
    WmGadget *popup = wm_gadget_new_popup(count_shapes, name_shape, nullptr, 0);
    GlPicture glPicture;
    WmGadget *gl = wm_gadget_new_gl(nullptr, paint_triangle, &glPicture, 1, 24, 16);
    // Set before the gadgets are placed, so paints from here on can draw them; the choice set
    // below makes the pop-up show "Cube".
    scene.area = area;
    scene.popup = popup;
    wm_edit_set_text(edit, "QuillsOverlap");
    wm_scroller_set_range(vbar, 100, 20);
    wm_scroller_set_pos(vbar, 30);
    wm_scroller_set_range(hbar, 50, 10);
    wm_scroller_set_pos(hbar, 25);
    wm_popup_set_choice(popup, 1);
    place(area, win, 20, 28, 120, 72);
    place(edit, win, 160, 28, 160, 22);
    place(vbar, win, 340, 28, 17, 180);
    place(hbar, win, 160, 190, 160, 17);
    place(popup, win, 160, 84, 120, 22);
    place(gl, win, 20, 130, 120, 80);
    // The window may have painted before the gadgets were in place. This repaints it whole, and
    // the pump lets that finish before the screen is read.
    InvalidateRect(wm_window_handle(win), nullptr, TRUE);
    wmtest::pump();

    RECT client;
    GetClientRect(wm_window_handle(win), &client);
    POINT origin = wmtest::client_to_screen(wm_window_handle(win), 0, 0);
    // The client rectangle starts at 0, 0, so its right and bottom are sizes to add to the screen
    // origin.
    save_screen_png(RECT{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom},
                    "gadget-window.png");
    save_screen_png(around(area, 6), "gadget-area.png");
    save_screen_png(around(edit, 6), "gadget-edit.png");
    POINT h0 = gadget_point(hbar, 0, 0), v1 = gadget_point(vbar, vbar->width, vbar->height);
    POINT v0 = gadget_point(vbar, 0, 0);
    // One cut-out spans both bars: its left edge comes from the horizontal bar, the other three
    // from the vertical one. The edit and pop-up gadgets lie inside it as well.
    save_screen_png(RECT{h0.x - 6, v0.y - 6, v1.x + 6, v1.y + 6}, "gadget-scroll.png");
    save_screen_png(around(popup, 6), "gadget-popup.png");
    if (glPicture.width > 0)
        save_rgb_png(glPicture.rgb.data(), glPicture.width, glPicture.height, "gadget-gl.png");

    // The pop-up's menu, open with the pointer on "Cylinder".
    const int fh = font_height();
    run_menu_of(popup, [&](const RECT &r) {
        POINT p = menu_row_point(r, 3, fh);
        move_to(p.x, p.y);
        save_screen_png(RECT{r.left - 4, r.top - 4, r.right + 4, r.bottom + 4}, "menu-open.png");
    });
    // The script leaves the pointer on row 3, counted from 0, so the menu ends with that item
    // chosen.
    EXPECT_EQ(wm_popup_get_choice(popup), 3);

    // A long list, scrolled down while the pointer rests below it.
    WmGadget *many = wm_gadget_new_popup(count_many, name_many, nullptr, 0);
    place(many, win, 160, 130, 120, 22);
    run_menu_of(many, [&](const RECT &r) {
        move_to(r.left + 20, r.bottom + 30);
        // Waits before the pointer moves back onto the menu, so the picture shows the end of the
        // list and not a moment of scrolling.
        wait_still(r);
        POINT p = menu_row_point(r, 6, fh);
        move_to(p.x, p.y);
        save_screen_png(RECT{r.left - 4, r.top - 4, r.right + 4, r.bottom + 4}, "menu-scrolled.png");
    });

    for (WmGadget *g : {area, edit, vbar, hbar, popup, gl, many})
        wm_gadget_free(g);
    // Cleared before the window closes, so a paint during closing finds null instead of freed
    // gadgets.
    scene = Scene{nullptr, nullptr};
    close_window(win);
}

}  // namespace
