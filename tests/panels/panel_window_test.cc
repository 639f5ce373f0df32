// The panel window with real input: Enter, Escape and other keys, the two
// buttons, activation taken back, repaints after activation changes, and
// the paint order checked in the pixels of a screenshot.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panels/draw_helpers.h"
#include "panels/panel_window.h"
#include "tests/support/panel_test_support.h"
#include "tests/support/pictures.h"
#include "tests/support/real_input.h"
#include "wmgr/display/colour.h"
#include "wmgr/display/display.h"
#include "wmgr/display/text.h"

using namespace ptest;

namespace {

struct Record {
    std::vector<int32_t> keys;
    std::vector<int32_t> buttons;  // pointer codes of onButton
    int activations = 0;
    int fullPaints = 0;
    int refreshes = 0;
};

void QV_CALL recordKey(Panel *, void *data, int32_t key) { ((Record *)data)->keys.push_back(key & 0xFFFF); }
void QV_CALL recordButton(Panel *, void *data, int32_t code, int32_t, int32_t) {
    ((Record *)data)->buttons.push_back(code);
}
void QV_CALL recordActivation(Panel *, void *data) { ++((Record *)data)->activations; }
void QV_CALL recordPaint(Panel *, void *data, int32_t full) {
    ++(full ? ((Record *)data)->fullPaints : ((Record *)data)->refreshes);
}

struct PanelWindow : ::testing::Test {
    const PanelFuncs *f = nullptr;
    Panel *p = nullptr;
    Record rec;
    void SetUp() override {
        f = activate();
        ASSERT_NE(nullptr, f);
    }
    void TearDown() override {
        if (f) f->freePanel(p);
    }
    void make(const char *caption) {
        p = f->newPanel(caption, &rec);
        ASSERT_NE(nullptr, p);
        f->setPanelAttr(p, PT_ON_KEY, (intptr_t)recordKey);
        f->setPanelAttr(p, PT_ON_ACTIVATE, (intptr_t)recordActivation);
        f->setPanelAttr(p, PT_ON_PAINT, (intptr_t)recordPaint);
    }
    // The centre of a button, read once the panel has laid it out.
    static POINT centre(WmGadget *g) {
        int32_t x, y, w, h;
        wm_gadget_get_rect(g, &x, &y, &w, &h);
        return POINT{x + w / 2, y + h / 2};
    }
};

TEST_F(PanelWindow, EnterAcceptsEscapeCancelsOtherKeysReachOnKey) {
    struct Case {
        const char *title;
        std::vector<WORD> keys;
        int32_t result;
        std::vector<int32_t> seen;
    };
    std::vector<Case> cases = {
        {"Keys Enter", {VK_RETURN}, 1, {}},
        {"Keys Escape", {VK_ESCAPE}, 0, {}},
        {"Keys other", {'A', VK_F1, VK_RETURN}, 1, {'a', 0x1001}},
    };
    for (const Case &c : cases) {
        rec = Record();
        make(c.title);
        {
            User user(c.title, [&](HWND h) {
                for (WORD k : c.keys) {
                    keyTap(k);
                    settle(h);
                }
            });
            EXPECT_EQ(c.result, f->openPanel(p, PM_MODAL | PM_CANCEL)) << c.title;
        }
        EXPECT_FALSE(wm_window_is_open(p->window));
        EXPECT_EQ(c.seen, rec.keys) << c.title;
        f->freePanel(p);
        p = nullptr;
        f = activate();
        ASSERT_NE(nullptr, f);
    }
}

// The panel busy (nothing dispatched) while the button goes down on it,
// the pointer leaves the window and the button comes up there: the
// release goes to the window under the pointer.  The next motion over the
// panel, whose button flags show the button up, ends the drag there, and
// the panel takes the next clicks, Ok's included.  A drag whose capture
// another window takes ends as well.
TEST_F(PanelWindow, APressWhoseReleaseWentElsewhereLeavesThePanelTakingClicks) {
    make("Lost Release");
    f->setPanelAttr(p, PT_ON_BUTTON, (intptr_t)recordButton);
    openModeless(f, p);
    HWND h = handleOf(p);
    POINT inside = {p->width / 2, p->titleHeight / 2};  // the caption strip: no gadget there
    RECT r;
    GetWindowRect(h, &r);
    const int32_t press = 0x80 | 0x20, release = 0x20;  // left button, no qualifiers
    auto clicks = [](const std::vector<int32_t> &codes) {
        std::vector<int32_t> buttons;
        for (int32_t c : codes)
            buttons.push_back(c & 0xE0);
        return buttons;
    };
    moveTo(h, inside.x, inside.y);
    pump(p);
    qvtest::mouse_button(1, true);
    qvtest::mouse_move_screen(r.right + 40, r.bottom + 40);
    qvtest::mouse_button(1, false);
    pump(p);
    moveTo(h, inside.x + 10, inside.y);
    pump(p);
    EXPECT_EQ((std::vector<int32_t>{press, release}), clicks(rec.buttons)) << "the motion ended the drag";
    EXPECT_NE(h, GetCapture()) << "no capture waits for the lost release";
    rec.buttons.clear();
    click(h, inside.x, inside.y);
    pump(p);
    EXPECT_EQ((std::vector<int32_t>{press, release}), clicks(rec.buttons))
        << "the next click reaches the panel";
    // A drag whose capture goes to another window ends there.
    rec.buttons.clear();
    moveTo(h, inside.x, inside.y);
    qvtest::mouse_button(1, true);
    pump(p);
    ASSERT_EQ(h, GetCapture()) << "the drag holds the capture";
    HWND other = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, other);
    SetCapture(other);
    pump(p);
    EXPECT_EQ((std::vector<int32_t>{press, release}), clicks(rec.buttons))
        << "the drag ended with the capture";
    ReleaseCapture();
    qvtest::mouse_button(1, false);
    pump(p);
    DestroyWindow(other);
    EXPECT_EQ(2u, rec.buttons.size()) << "its late release is no second one";
    POINT ok = centre(p->okButton);
    click(h, ok.x, ok.y);
    pump(p);
    EXPECT_FALSE(wm_window_is_open(p->window)) << "Ok takes its click";
}

TEST_F(PanelWindow, ButtonsEndThePanelWithTheirResult) {
    for (int32_t which : {1, 0}) {
        const char *title = which ? "Button Ok" : "Button Cancel";
        make(title);
        qvSetPanelInt(f, p, PT_WIDTH, 300);  // room for both buttons side by side
        {
            User user(title, [&](HWND h) {
                POINT c = centre(which ? p->okButton : p->cancelButton);
                click(h, c.x, c.y);
                settle(h);
            });
            EXPECT_EQ(which, f->openPanel(p, PM_MODAL | PM_CANCEL)) << title;
        }
        f->freePanel(p);
        p = nullptr;
        f = activate();
        ASSERT_NE(nullptr, f);
    }
}

TEST_F(PanelWindow, ActivationIsTakenBackAndThePanelKeepsRepainting) {
    make("Activation");
    qvSetPanelInt(f, p, PT_MODE, 2);
    ASSERT_EQ(1, f->openPanel(p, PM_CANCEL));
    pump(p);
    HWND panel = handleOf(p);
    ASSERT_EQ(panel, GetActiveWindow());
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "PanelTestOther";
    RegisterClassA(&wc);
    HWND other = CreateWindowExA(0, "PanelTestOther", "other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 500, 500, 80,
                                 80, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(nullptr, other);
    pump(p);  // its creation took activation, and the panel took it back
    EXPECT_EQ(panel, GetActiveWindow());
    for (int round = 0; round < 3; ++round) {
        rec.activations = 0;
        SetForegroundWindow(other);
        SetActiveWindow(other);
        pump(p);
        EXPECT_EQ(panel, GetActiveWindow()) << "round " << round;
        EXPECT_GE(rec.activations, 2) << "deactivated and activated again, round " << round;
        EXPECT_EQ(0, p->window->paintHold) << "a release without a hold is ignored";
        rec.fullPaints = 0;
        InvalidateRect(panel, nullptr, TRUE);
        UpdateWindow(panel);
        pump(p);
        EXPECT_GE(rec.fullPaints, 1) << "system repaint after activation changes, round " << round;
    }
    // A hold someone else took is released by the next activation change.
    p->window->paintHold = 1;
    SetForegroundWindow(other);
    SetActiveWindow(other);
    pump(p);
    EXPECT_EQ(0, p->window->paintHold);
    DestroyWindow(other);
    rec.refreshes = 0;
    f->redrawPanel(p);
    pump(p);
    EXPECT_GE(rec.refreshes, 1) << "redrawPanel asks for an idle refresh";
}

// Colour of a code as GDI reads it back on the true-colour screen.
COLORREF codeColour(int32_t code) {
    int32_t rgb = ds_colour_rgb(code);
    return (COLORREF)rgb;
}

TEST_F(PanelWindow, ScreenshotShowsFrameCaptionGroovesAndButtons) {
    make("Panel Services");
    ControlDesc d = desc(VAL_INT);
    ASSERT_NE(nullptr, f->makeControl(p, QV_NUM_CONTROL, &d, "Number"));
    d = desc(VAL_REAL3);
    ASSERT_NE(nullptr, f->makeControl(p, QV_FVEC_CONTROL, &d, "Position"));
    d = desc(VAL_TEXT, 12);
    ASSERT_NE(nullptr, f->makeControl(p, QV_INFO_CONTROL, &d, "Info"));
    qvSetPanelInt(f, p, PT_MODE, 2);
    ASSERT_EQ(1, f->openPanel(p, PM_CANCEL));
    pump(p);
    HWND h = handleOf(p);
    int32_t t = p->titleHeight, fh = ds_info()->fontHeight, w = p->width, ht = p->height;
    bool depth8 = eightBitScreen();
    std::string name = std::string(depth8 ? "panel-8bit" : "panel-24bit") + ".png";
    EXPECT_TRUE(saveClientPng(h, qvtest::picturePath(name)));
    COLORREF background = pixel(h, w / 2, t + 4);
    // Frame: a raised bevel, its shaded sides at the right and the bottom.
    EXPECT_NE(background, pixel(h, w - 2, ht / 2));
    EXPECT_NE(background, pixel(h, w / 2, ht - 2));
    // Grooves at the caption strip and the button strip.
    EXPECT_NE(background, pixel(h, 8, t));
    EXPECT_NE(background, pixel(h, 8, ht - t));
    // The caption's face layer lies on top, at ((w - text width) / 2, (T - F) / 2).
    int32_t cx = (w - ds_text_width("Panel Services")) / 2, cy = (t - fh) / 2;
    bool captionDrawn = false;
    for (int y = cy; y < cy + fh && !captionDrawn; ++y)
        for (int x = cx; x < cx + 20 && !captionDrawn; ++x)
            captionDrawn = pixel(h, x, y) != background;
    EXPECT_TRUE(captionDrawn) << "caption layers";
    // Buttons at their computed places: a face unlike the background.
    int32_t bw, bh;
    panelButtonSize(&bw, &bh);
    int32_t by = ht - t / 2 - bh / 2;
    auto edges = [&](int32_t x) {  // both side edges of a button face along its middle row
        return pixel(h, x, by + bh / 2) != background && pixel(h, x + bw - 1, by + bh / 2) != background;
    };
    EXPECT_TRUE(edges(16)) << "Ok button";
    EXPECT_TRUE(edges(w - bw - 16)) << "Cancel button";
    EXPECT_EQ(background, pixel(h, 16 - 2, by + bh / 2)) << "left of the Ok button";
    EXPECT_EQ(background, pixel(h, w / 2, by + bh / 2)) << "between the buttons";
    if (!depth8) {
        EXPECT_EQ(codeColour(COLOUR_BACKGROUND), background);
        bool face = false;
        for (int y = cy; y < cy + fh && !face; ++y)
            for (int x = cx; x < cx + 40 && !face; ++x)
                face = pixel(h, x, y) == codeColour(COLOUR_CAPTION_FACE);
        EXPECT_TRUE(face) << "caption face colour 4100";
    }
}

}  // namespace
