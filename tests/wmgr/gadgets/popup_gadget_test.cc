// Pop-up choice gadgets under Wine: a press on the gadget opens its menu on
// the pointer (or, with the centre flag, on the gadget's centre, wherever
// the press was), a release on an item reports it as 1024 and makes it the
// choice, a release elsewhere reports nothing, an inactive gadget reports
// 134 and opens no menu, and the data value and item drawing reach the
// menu.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/gadget_test_support.h"
#include "wmgr/display/draw.h"

using namespace gadgettest;

namespace {

const char *const kFruit[] = {"Apple", "Banana", "Cherry", "Damson", "Elder"};
const char *const kLong[] = {"Supercalifragilistic", "Short"};

struct Choices {
    const char *const *names;
    int count;
};
Choices fruit = {kFruit, 5};
Choices longer = {kLong, 2};

int32_t QV_CALL count_choices(void *data) { return ((Choices *)data)->count; }
const char *QV_CALL name_choice(void *data, int32_t index) { return ((Choices *)data)->names[index]; }

class PopupGadget : public ::testing::Test {
  protected:
    void SetUp() override {
        win = shared_window();
        fh = font_height();
    }
    void TearDown() override {
        wm_gadget_free(g);
        EXPECT_FALSE(menu_window_exists());
    }
    void make(int centre) {
        g = wm_gadget_new_popup(count_choices, name_choice, &fruit, centre);
        ASSERT_NE(g, nullptr);
        listen(g, &log);
        place(g, win, 40, 40, 160, 20);
    }
    // Presses on the gadget at (x, y), then runs `script` on the open menu
    // (null rectangle when none opened) and releases.
    void press_gadget(int x, int y, const std::function<void(const RECT *)> &script) {
        POINT p = gadget_point(g, x, y);
        run_script_pumping([&] {
            move_to(p.x, p.y);
            press();
            HWND h = wait_menu(800);
            if (h) {
                rect = window_rect(h);
                script(&rect);
            } else {
                script(nullptr);
            }
            release();
        });
    }
    int menu_width(const char *const *names, int count) {
        int w = 0;
        for (int i = 0; i < count; i++)
            w = std::max(w, text_width(names[i]));
        return w + 20;
    }
    WmWindow *win = nullptr;
    WmGadget *g = nullptr;
    EventLog log;
    RECT rect = {};
    int fh = 0;
};

TEST_F(PopupGadget, ReleaseOnAnItemIsTheNewChoice) {
    make(0);
    bool opened = false;
    press_gadget(30, 10, [&](const RECT *r) {
        opened = r != nullptr;
        if (!r) return;
        POINT p = menu_row_point(*r, 3, fh);
        move_to(p.x, p.y);
    });
    ASSERT_TRUE(opened);
    EXPECT_EQ(log.text, "1024:3");
    EXPECT_EQ(wm_popup_get_choice(g), 3);
    // Opened on the press with the old choice (0) under the pointer.
    POINT at = gadget_point(g, 30, 10);
    int width = menu_width(kFruit, 5);
    EXPECT_EQ(rect.left, at.x - width / 2);
    EXPECT_EQ(rect.top, at.y - fh / 2 - 11);

    // Next time the current choice opens under the pointer.
    log.clear();
    press_gadget(30, 10, [&](const RECT *r) {
        if (!r) return;
        POINT p = menu_row_point(*r, 1, fh);
        move_to(p.x, p.y);
    });
    EXPECT_EQ(rect.top, at.y - fh / 2 - 11 - 3 * fh);
    EXPECT_EQ(log.text, "1024:1");
}

TEST_F(PopupGadget, ReleaseOutsideKeepsTheChoice) {
    make(0);
    wm_popup_set_choice(g, 2);
    press_gadget(30, 10, [&](const RECT *r) {
        if (r) move_to(r->right + 30, r->top + 20);
    });
    EXPECT_EQ(log.text, "");
    EXPECT_EQ(wm_popup_get_choice(g), 2);
}

TEST_F(PopupGadget, CentreFlagOpensOnTheGadgetsCentre) {
    make(1);
    wm_popup_set_choice(g, 2);
    POINT centre = gadget_point(g, 80, 10);
    int width = menu_width(kFruit, 5);
    for (POINT press : {POINT{2, 2}, POINT{150, 17}}) {
        log.clear();
        press_gadget(press.x, press.y, [&](const RECT *r) {
            if (!r) return;
            POINT p = menu_row_point(*r, 4, fh);
            move_to(p.x, p.y);
        });
        EXPECT_EQ(rect.left, centre.x - width / 2) << "press at " << press.x;
        EXPECT_EQ(rect.top, centre.y - fh / 2 - 11 - 2 * fh) << "press at " << press.x;
        EXPECT_EQ(log.text, "1024:4");
        wm_popup_set_choice(g, 2);
    }
}

TEST_F(PopupGadget, InactiveGadgetReports134AndOpensNoMenu) {
    make(0);
    wm_gadget_set_active(g, 0);
    bool opened = true;
    press_gadget(30, 10, [&](const RECT *r) { opened = r != nullptr; });
    EXPECT_FALSE(opened);
    EXPECT_EQ(log.text, "134");
}

TEST_F(PopupGadget, DataValueReachesTheMenu) {
    make(0);
    wm_popup_set_data(g, &longer);
    press_gadget(30, 10, [&](const RECT *r) {
        if (!r) return;
        POINT p = menu_row_point(*r, 1, fh);
        move_to(p.x, p.y);
    });
    EXPECT_EQ(rect.right - rect.left, menu_width(kLong, 2));
    EXPECT_EQ(rect.bottom - rect.top, 2 * fh + 22);
    EXPECT_EQ(log.text, "1024:1");
}

// A replaced item drawing: 24-pixel rows, drawn with the data value.
void *g_drawn_with = nullptr;
void QV_CALL tall_measure(void *, int32_t *w, int32_t *h) {
    *w = 90;
    *h = 24;
}
void QV_CALL block_draw(void *value, int32_t, DrawCtx *ctx, int32_t x, int32_t y, int32_t w, int32_t h,
                        int32_t state) {
    g_drawn_with = value;
    ds_fill(ctx, state == 1 ? 4115 : 4114, x, y, w, h);
}

TEST_F(PopupGadget, ReplacedItemDrawing) {
    make(0);
    wm_popup_set_drawing(g, block_draw, tall_measure);
    press_gadget(30, 10, [&](const RECT *r) {
        if (!r) return;
        POINT p = menu_row_point(*r, 2, 24);
        move_to(p.x, p.y);
    });
    EXPECT_EQ(rect.right - rect.left, 110);
    EXPECT_EQ(rect.bottom - rect.top, 5 * 24 + 22);
    EXPECT_EQ(g_drawn_with, &fruit);
    EXPECT_EQ(log.text, "1024:2");
}

}  // namespace
