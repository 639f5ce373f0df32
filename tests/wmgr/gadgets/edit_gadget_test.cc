// Edit gadgets under Wine with real typing: the text open and closed,
// Enter, Tab and Shift+Tab as events, presses on an inactive gadget, the
// edit colours the parent hands out, and text kept when the parent window
// is destroyed first.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/gadget_test_support.h"
#include "wmgr/display/colour.h"

using namespace gadgettest;

namespace {

// Drives one edit gadget through real clicks and key taps and compares the text it stores, the
// text its native control holds and the events it reports to log. SetUp makes the gadget closed
// and attaches log; a test opens it with place, and TearDown frees it in whatever state the test
// left it. The parent is the shared window, so focus can carry over from test to test, and tests
// that type first settle where the focus is.
class EditGadget : public ::testing::Test {
  protected:
    void SetUp() override {
        win = shared_window();
        g = wm_gadget_new_edit();
        ASSERT_NE(g, nullptr);
        listen(g, &log);
    }
    void TearDown() override { wm_gadget_free(g); }
    // Reads at most 255 characters, so long texts have to be compared through wm_edit_get_text
    // instead.
    std::string native_text() {
        char text[256] = "";
        GetWindowTextA(g->hwnd, text, sizeof text);
        return text;
    }
    void click_edit() {
        POINT p = gadget_point(g, 10, 10);
        click_at(p.x, p.y);
        wmtest::pump();
    }
    // Virtual-key codes of letters equal their upper-case ASCII codes, hence toupper. No Shift is
    // sent, so "ab" goes out as keys A and B and arrives as "ab". The keys reach whichever window
    // has the focus.
    void type(const char *letters) {
        for (const char *c = letters; *c; c++)
            wmtest::key_tap((WORD)toupper(*c));
        wmtest::pump();
    }
    WmWindow *win = nullptr;
    WmGadget *g = nullptr;
    EventLog log;
};

TEST_F(EditGadget, TextSetWhileClosedIsShownAndTypedTextIsKeptWhenClosed) {
    EXPECT_EQ(wm_edit_get_text(g), nullptr) << "never set";
    wm_edit_set_text(g, "preset");
    EXPECT_STREQ(wm_edit_get_text(g), "preset");
    place(g, win, 20, 20, 200, 24);
    EXPECT_EQ(native_text(), "preset");

    click_edit();
    EXPECT_EQ(GetFocus(), g->hwnd);
    wm_edit_focus(g);  // selects everything: typing replaces it
    type("quills");
    EXPECT_STREQ(wm_edit_get_text(g), "quills");

    wm_gadget_close(g);
    // Holds whether close leaves the old handle in place or clears it, since IsWindow is false for
    // null too.
    EXPECT_FALSE(IsWindow(g->hwnd));
    EXPECT_STREQ(wm_edit_get_text(g), "quills");
    wm_gadget_open(g, win);
    wmtest::pump();
    EXPECT_EQ(native_text(), "quills");
    EXPECT_EQ(log.text, "");
}

TEST_F(EditGadget, LongTextsGrowTheBuffer) {
    std::string closed(3000, 'x');
    wm_edit_set_text(g, closed.c_str());
    EXPECT_EQ(wm_edit_get_text(g), closed);
    place(g, win, 20, 20, 200, 24);
    // Longer than the first text and of another letter, so a buffer that failed to grow or kept
    // old contents would show in the comparison.
    std::string open(5000, 'y');
    wm_edit_set_text(g, open.c_str());
    EXPECT_EQ(wm_edit_get_text(g), open);
    wm_gadget_close(g);
    EXPECT_EQ(wm_edit_get_text(g), open);
}

TEST_F(EditGadget, TabShiftTabAndEnterBecomeEventsAndGiveTheFocusBack) {
    place(g, win, 20, 20, 200, 24);
    HWND parent = wm_window_handle(win);
    struct Case {
        bool shift;
        WORD vk;
        const char *event;
    } cases[] = {{false, VK_TAB, "512"}, {true, VK_TAB, "513"}, {false, VK_RETURN, "514"}};
    for (const Case &c : cases) {
        log.clear();
        click_edit();
        // Selects the "ab" left by the round before; without this the second round would end with
        // "abab".
        wm_edit_focus(g);
        type("ab");
        if (c.shift) wmtest::key_down(VK_SHIFT);
        wmtest::key_tap(c.vk);
        if (c.shift) wmtest::key_up(VK_SHIFT);
        wmtest::pump();
        EXPECT_EQ(log.text, c.event);
        EXPECT_EQ(GetFocus(), parent) << c.event;
        EXPECT_STREQ(wm_edit_get_text(g), "ab") << "the key is swallowed: " << c.event;
    }
}

TEST_F(EditGadget, PressesOnAnInactiveGadgetGiveOnly134) {
    wm_edit_set_text(g, "still");
    place(g, win, 20, 20, 200, 24);
    wm_gadget_set_active(g, 0);
    // Starts with the focus on the parent, so the check below can tell whether a press moved it.
    SetFocus(wm_window_handle(win));
    for (int button : {1, 3, 2}) {
        log.clear();
        POINT p = gadget_point(g, 10, 10);
        click_at(p.x, p.y, button);
        wmtest::pump();
        EXPECT_EQ(log.text, "134") << "button " << button;
        EXPECT_NE(GetFocus(), g->hwnd) << "button " << button;
        // "#32768" is the window class of Windows menus, such as the one a native edit control
        // opens on a right click.
        EXPECT_EQ(FindWindowA("#32768", nullptr), nullptr) << "no context menu, button " << button;
    }
    type("zz");
    EXPECT_STREQ(wm_edit_get_text(g), "still");

    wm_gadget_set_active(g, 1);
    log.clear();
    click_edit();
    EXPECT_EQ(log.text, "");
    EXPECT_EQ(GetFocus(), g->hwnd);
}

TEST_F(EditGadget, ParentHandsOutTheEditColours) {
    place(g, win, 20, 20, 200, 24);
    HDC dc = CreateCompatibleDC(nullptr);
    for (int active : {1, 0}) {
        wm_gadget_set_active(g, active);
        // Both values are spoiled in each round, so the checks pass only if the parent's handler
        // sets them itself.
        SetBkMode(dc, OPAQUE);
        SetTextColor(dc, RGB(1, 2, 3));
        LRESULT brush = SendMessageA(wm_window_handle(win), WM_CTLCOLOREDIT, (WPARAM)dc, (LPARAM)g->hwnd);
        EXPECT_EQ((HBRUSH)brush, win->editBrush) << "active " << active;
        EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
        int32_t code = active ? DS_EDIT_TEXT_ACTIVE : DS_EDIT_TEXT_INACTIVE;
        EXPECT_EQ(GetTextColor(dc), ds_colour_ref(code, nullptr)) << "active " << active;
    }
    DeleteDC(dc);
}

TEST_F(EditGadget, TextSurvivesTheParentWindowClosingFirst) {
    // Uses a window of its own, because the shared one must stay open for other tests.
    WmWindow *own = gadget_window(100, 450, 300, 100);
    place(g, own, 20, 20, 200, 24);
    click_edit();
    wm_edit_focus(g);
    type("kept");
    wm_window_close(own);
    wmtest::pump();
    EXPECT_TRUE(wm_gadget_is_open(g)) << "until the gadget is closed";
    EXPECT_STREQ(wm_edit_get_text(g), "kept");
    // Closing after the native control has gone must not replace the kept text with an empty one.
    wm_gadget_close(g);
    EXPECT_STREQ(wm_edit_get_text(g), "kept");
    wm_window_free(own);
}

TEST_F(EditGadget, FreeingAnOpenGadgetTakesItsWindowAlong) {
    WmGadget *open = wm_gadget_new_edit();
    place(open, win, 20, 60, 100, 24);
    // Copied first, because the gadget can't be read once it is freed.
    HWND hwnd = open->hwnd;
    wm_gadget_free(open);
    EXPECT_FALSE(IsWindow(hwnd));
}

}  // namespace
