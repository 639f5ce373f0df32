// Windows opened wholly over other windows of the program, as a user meets
// them: a panel over the host's window, a second panel over the first, and
// the pop-up menu of a pop-up gadget on the second panel, opened by a real
// click.  Each shows its content on the X server's picture of the screen.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/gadget_test_support.h"
#include "tests/support/x_screen.h"
#include "wmgr/display/colour.h"

using namespace gadgettest;

namespace {

const char *const kShapes[] = {"Cube", "Sphere", "Cone"};
int32_t QV_CALL three_shapes(void *) { return 3; }
const char *QV_CALL shape_name(void *, int32_t index) { return kShapes[index]; }

RECT client_on_screen(HWND hwnd) {
    RECT r;
    GetClientRect(hwnd, &r);
    POINT origin = wmtest::client_to_screen(hwnd, 0, 0);
    OffsetRect(&r, origin.x, origin.y);
    return r;
}

RECT inset(RECT r, int by) {
    InflateRect(&r, -by, -by);
    return r;
}

int area(const RECT &r) { return (r.right - r.left) * (r.bottom - r.top); }

std::string hex(COLORREF c) {
    std::ostringstream s;
    s << std::hex << c;
    return s.str();
}

TEST(OverlapScreen, PanelsAndAMenuOverOtherWindowsShowTheirContent) {
    WmWindow *host = shared_window();
    RECT hostClient = client_on_screen(wm_window_handle(host));
    // The first panel wholly over the host's window, the second wholly
    // over the first.
    WmWindow *panel = gadget_window(hostClient.left + 40, hostClient.top + 30, 320, 220);
    RECT panelClient = client_on_screen(wm_window_handle(panel));
    WmWindow *second = gadget_window(panelClient.left + 30, panelClient.top + 20, 220, 150);
    RECT secondClient = client_on_screen(wm_window_handle(second));
    WmGadget *popup = wm_gadget_new_popup(three_shapes, shape_name, nullptr, 0);
    place(popup, second, 20, 20, 120, 22);
    wmtest::focus(wm_window_handle(second));

    qvtest::XScreen screen;
    std::string error;
    RECT menu = {};
    bool read = false;
    run_menu_of(popup, [&](const RECT &r) {
        menu = r;
        read = qvtest::readXScreen("overlapping-windows", screen, error);
        move_to(menu.right + 40, menu.bottom + 40);
    });
    wm_gadget_free(popup);
    close_window(second);
    close_window(panel);
    ASSERT_TRUE(menu.right > menu.left) << "no menu opened";
    ASSERT_TRUE(read) << error;

    // The windows' background, seen on the host's window beside the panels.
    COLORREF background = screen.at(hostClient.left + 10, hostClient.bottom - 10);
    EXPECT_EQ(background, (COLORREF)ds_colour_rgb(DS_WINDOW_BACKGROUND));
    // The panels' bands clear of the inner windows, the gadget and the menu.
    const RECT panelBand = {panelClient.left + 4, secondClient.bottom + 8, panelClient.right - 4,
                            panelClient.bottom - 4};
    const RECT secondBand = {menu.right + 4, secondClient.top + 4, secondClient.right - 4,
                             secondClient.bottom - 4};
    ASSERT_GT(area(secondBand), 40 * 100) << "the menu covers the second panel";
    EXPECT_EQ(area(panelBand), screen.count(panelBand, background))
        << "the first panel shows " << hex(screen.at(panelBand.left + 20, panelBand.top + 5));
    EXPECT_EQ(area(secondBand), screen.count(secondBand, background))
        << "the second panel shows " << hex(screen.at(secondBand.left + 20, secondBand.top + 20));
    // The menu over both: its face, and its items' letters in the menu's
    // text colour.  On a palette screen the face shows as a pattern of the
    // static colours nearest to it.
    RECT items = inset(menu, 4);
    COLORREF text = (COLORREF)ds_colour_rgb(DS_MENU_TEXT);
    EXPECT_GT(area(items) - screen.count(items, RGB(0, 0, 0)), area(items) / 2)
        << "the menu shows " << hex(screen.at(items.left + 2, items.top + 2));
    if (!palette_screen()) {
        EXPECT_GT(screen.count(items, (COLORREF)ds_colour_rgb(DS_BUTTON_FACE)), area(items) / 2);
    }
    EXPECT_GT(screen.count(items, text), 3 * 20) << "the letters of the three items";
}

}  // namespace
