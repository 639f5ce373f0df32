// Panel operations: defaults, attribute tags, caption widening, opening
// non-modally, pumping, closing, screen fitting and the removal of the
// Cancel button.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "panels/panel_window.h"
#include "tests/support/panel_test_support.h"
#include "wmgr/display/display.h"
#include "wmgr/display/text.h"

using namespace ptest;

namespace {

// The panel is left to each test, since captions and client data differ. TearDown passes a null
// panel on as well, because freePanel is also what ends the activation.
struct PanelFixture : ::testing::Test {
    const PanelFuncs *f = nullptr;
    Panel *p = nullptr;
    void SetUp() override {
        f = activate();
        ASSERT_NE(nullptr, f) << "activation failed";
    }
    void TearDown() override {
        if (f) f->freePanel(p);
    }
    // Returns the call's result, not the word written. The odd start value shows up in a failure
    // when the call wrote nothing.
    intptr_t get(int32_t tag) {
        intptr_t w = 0x5A5A;
        return f->getPanelAttr(p, tag, &w);
    }
    // Mode 2 makes openPanel return at once instead of running the panel until it ends. The mode
    // argument is a separate thing: its PM_CANCEL bit decides whether the Cancel button stays.
    void openModeless(int32_t mode = PM_CANCEL) {
        qvSetPanelInt(f, p, PT_MODE, 2);
        ASSERT_EQ(1, f->openPanel(p, mode));
        pump(p);
    }
};

using PanelOps = PanelFixture;

TEST_F(PanelOps, NewPanelDefaults) {
    int data = 0;
    p = f->newPanel(nullptr, &data);
    ASSERT_NE(nullptr, p);
    EXPECT_STREQ("", (const char *)get(PT_CAPTION));
    EXPECT_EQ(80, get(PT_WIDTH));
    EXPECT_EQ(80, get(PT_HEIGHT));
    EXPECT_EQ(1, get(PT_LEFT));
    EXPECT_EQ(2, get(PT_TOP));
    EXPECT_EQ(PM_MODAL, get(PT_MODE));
    EXPECT_EQ((intptr_t)&data, get(PT_CLIENT_DATA));
    EXPECT_EQ((intptr_t)f, get(PT_FUNCS));
    EXPECT_EQ(2 * ds_info()->fontHeight, p->titleHeight);
    EXPECT_EQ(1, p->result);
    EXPECT_NE(nullptr, p->okButton);
    EXPECT_NE(nullptr, p->cancelButton);
    EXPECT_EQ(nullptr, f->followingControl(p, nullptr));
    EXPECT_EQ(-1, f->pumpPanel(p)) << "a panel never opened";
}

TEST_F(PanelOps, TagsStoreAndReturnTheirWords) {
    static const char caption[] = "Tags";
    p = f->newPanel(caption, nullptr);
    ASSERT_NE(nullptr, p);
    intptr_t w = 0;
    EXPECT_EQ((intptr_t)caption, f->getPanelAttr(p, PT_CAPTION, &w));
    EXPECT_EQ((intptr_t)caption, w);
    for (int32_t tag : {(int)PT_SPARE_A, (int)PT_SPARE_B, (int)PT_SPARE_C, (int)PT_CLIENT_DATA}) {
        // A different value for each tag would expose two tags that share a place.
        f->setPanelAttr(p, tag, 1000 + tag);
        EXPECT_EQ(1000 + tag, get(tag)) << "tag " << tag;
    }
    qvSetPanelInt(f, p, PT_MODE, 0x102);
    EXPECT_EQ(2, get(PT_MODE)) << "bit 8 is cleared";
    qvSetPanelInt(f, p, PT_LEFT, 40);
    qvSetPanelInt(f, p, PT_TOP, 50);
    EXPECT_EQ(40, p->window->x);
    EXPECT_EQ(50, p->window->y);
    // Outside the table: get writes 0, set changes nothing.
    w = 77;
    // Starting from 77 proves that the zero was really written.
    EXPECT_EQ(0, f->getPanelAttr(p, 18, &w));
    EXPECT_EQ(0, w);
    // A byte copy of the whole panel, so a refused store that touched another field would be
    // noticed too. PT_FUNCS can be read but not set.
    Panel before = *p;
    qvSetPanelInt(f, p, PT_POINTER_X, 999);
    f->setPanelAttr(p, 18, 5);
    f->setPanelAttr(p, PT_FUNCS, 0);
    f->setPanelAttr(p, PT_WIDTH, 0);  // an int tag without its integer
    EXPECT_EQ(0, std::memcmp(&before, p, sizeof before));
    // A null panel: nothing is written, the place's content comes back.
    w = 1234;
    EXPECT_EQ(1234, f->getPanelAttr(nullptr, PT_WIDTH, &w));
    EXPECT_EQ(1234, w);
    f->setPanelAttr(nullptr, PT_SPARE_A, 1);
}

TEST_F(PanelOps, CaptionWidensThePanel) {
    std::string caption;
    // Grows the caption past the default width of 80, so that the width can only come from the
    // text.
    while (ds_text_width(caption.c_str()) < 200)
        caption += "W";
    int32_t wide = ds_text_width(caption.c_str());
    p = f->newPanel(caption.c_str(), nullptr);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(wide + 16, get(PT_WIDTH));
    std::string longer = caption + "WWWW";
    f->setPanelAttr(p, PT_CAPTION, (intptr_t)longer.c_str());
    EXPECT_EQ(ds_text_width(longer.c_str()) + 16, get(PT_WIDTH));
    // This compares addresses: the window uses the caller's string itself, so the string must live
    // as long as it is the caption.
    EXPECT_EQ(longer.c_str(), p->window->title);
    // A shorter caption never narrows it; a null caption counts as width 0.
    f->setPanelAttr(p, PT_CAPTION, (intptr_t) "x");
    EXPECT_EQ(ds_text_width(longer.c_str()) + 16, get(PT_WIDTH));
    f->setPanelAttr(p, PT_CAPTION, 0);
    EXPECT_EQ(0, get(PT_CAPTION));
}

TEST_F(PanelOps, ModelessPanelRunsThroughPumpPanel) {
    p = f->newPanel("Modeless", nullptr);
    ASSERT_NE(nullptr, p);
    qvSetPanelInt(f, p, PT_MODE, 2);
    EXPECT_EQ(1, f->openPanel(p, PM_CANCEL)) << "returns at once";
    EXPECT_TRUE(IsWindowVisible(handleOf(p)));
    EXPECT_EQ(0, f->pumpPanel(p));
    EXPECT_EQ(1, f->openPanel(p, PM_CANCEL)) << "opening an open panel changes nothing";
    f->closePanel(p);
    EXPECT_FALSE(wm_window_is_open(p->window));
    EXPECT_EQ(-1, f->pumpPanel(p));
    EXPECT_EQ(-1, f->pumpPanel(nullptr));
    // A closed panel opens again.
    EXPECT_EQ(1, f->openPanel(p, PM_CANCEL));
    EXPECT_TRUE(wm_window_is_open(p->window));
}

TEST_F(PanelOps, CancelRemovedForGoodAndOkCentred) {
    p = f->newPanel("One button", nullptr);
    ASSERT_NE(nullptr, p);
    // Opening without PM_CANCEL is what removes the button; newPanel had created both.
    openModeless(PM_MODAL);
    EXPECT_EQ(nullptr, p->cancelButton);
    int32_t bw, bh, x, y, w, h;
    panelButtonSize(&bw, &bh);
    wm_gadget_get_rect(p->okButton, &x, &y, &w, &h);
    EXPECT_EQ((p->width - bw) >> 1, x);
    EXPECT_EQ(bw, w);
    EXPECT_EQ(bh, h);
    // The button is centred on the middle of the bottom strip, which is as high as the caption
    // strip. With F = 16 the strip is 32 and the button 20 high, so y is height - 16 - 10.
    EXPECT_EQ(p->height - p->titleHeight / 2 - bh / 2, y);
    f->closePanel(p);
    openModeless(PM_MODAL | PM_CANCEL);
    EXPECT_EQ(nullptr, p->cancelButton) << "does not come back";
}

TEST_F(PanelOps, ButtonsSitInTheButtonStrip) {
    p = f->newPanel("Two buttons", nullptr);
    ASSERT_NE(nullptr, p);
    qvSetPanelInt(f, p, PT_WIDTH, 300);
    qvSetPanelInt(f, p, PT_HEIGHT, 200);
    openModeless(PM_MODAL | PM_CANCEL);
    int32_t f16 = ds_info()->fontHeight, bw, bh, x, y, w, h;
    panelButtonSize(&bw, &bh);
    // Both buttons share one size, taken from the text "Cancel".
    EXPECT_EQ(ds_text_width("Cancel") + 48, bw);
    EXPECT_EQ(f16 + 4, bh);
    wm_gadget_get_rect(p->okButton, &x, &y, &w, &h);
    EXPECT_EQ(16, x);
    EXPECT_EQ(200 - f16 - (f16 + 4) / 2, y) << "with F = 16: 200 - 16 - 10";
    wm_gadget_get_rect(p->cancelButton, &x, &y, &w, &h);
    EXPECT_EQ(300 - bw - 16, x);
}

TEST_F(PanelOps, PanelsAreFittedOnTheScreen) {
    const DisplayInfo *info = ds_info();
    p = f->newPanel("Fitting", nullptr);
    ASSERT_NE(nullptr, p);
    qvSetPanelInt(f, p, PT_HEIGHT, 200);
    // A panel 200 high that starts 100 above the lower edge overhangs by 100, so its top is
    // computed anew: on a screen 1080 high it becomes 440. Each direction is fitted by itself,
    // which is why the left edge stays at 30.
    qvSetPanelInt(f, p, PT_TOP, info->screenHeight - 100);
    qvSetPanelInt(f, p, PT_LEFT, 30);
    openModeless();
    EXPECT_EQ((info->screenHeight - 200) / 2, get(PT_TOP)) << "centred vertically";
    EXPECT_EQ(30, get(PT_LEFT)) << "fits across: kept";
    RECT r;
    // The real window is asked as well, since the attributes alone could be right while the window
    // sits elsewhere.
    GetWindowRect(handleOf(p), &r);
    EXPECT_EQ(30, r.left);
    EXPECT_EQ((info->screenHeight - 200) / 2, r.top);
    f->closePanel(p);
    // Larger than the screen: cut to it and placed at 0.
    qvSetPanelInt(f, p, PT_WIDTH, info->screenWidth + 50);
    openModeless();
    EXPECT_EQ(info->screenWidth, get(PT_WIDTH));
    EXPECT_EQ(0, get(PT_LEFT));
}

// While the window is open, reading a size takes it from the window and not from the value just
// set. The test sets one dimension, reads the other, and checks that the pending one survives; the
// new sizes reach the window at the next opening.
TEST_F(PanelOps, ReadingOneDimensionKeepsTheOtherJustSet) {
    p = f->newPanel("Sizes", nullptr);
    ASSERT_NE(nullptr, p);
    openModeless();
    int32_t width = get(PT_WIDTH);
    qvSetPanelInt(f, p, PT_HEIGHT, 250);
    EXPECT_EQ(width, get(PT_WIDTH)) << "the open window's width";
    qvSetPanelInt(f, p, PT_WIDTH, 310);
    EXPECT_EQ(80, get(PT_HEIGHT)) << "the open window's height, read back";
    // Set again because the read above gave the window's 80 in place of the pending 250.
    qvSetPanelInt(f, p, PT_HEIGHT, 250);
    EXPECT_EQ(310, p->width) << "reading the height leaves the width set";
    get(PT_WIDTH);
    EXPECT_EQ(250, p->height) << "reading the width leaves the height set";
    f->closePanel(p);
    // The width was read while the window was open, so it is set once more before reopening; the
    // height is left alone, as it is what the test is after.
    qvSetPanelInt(f, p, PT_WIDTH, 310);
    openModeless();
    RECT r;
    GetClientRect(handleOf(p), &r);
    EXPECT_EQ(310, r.right);
    EXPECT_EQ(250, r.bottom) << "the height set before reading the width";
}

TEST_F(PanelOps, OpenPanelWithoutPanelOpensNothing) {
    EXPECT_EQ(0, f->openPanel(nullptr, PM_MODAL));
    f->redrawPanel(nullptr);
    f->closePanel(nullptr);
}

// Uses no fixture, because SetUp would already hold the activation and the first activate() here
// would return null.
TEST(PanelActivation, FreePanelOfNullStillDetaches) {
    const PanelFuncs *f = activate();
    ASSERT_NE(nullptr, f);
    EXPECT_EQ(nullptr, activate()) << "still attached";
    f->freePanel(nullptr);
    f = activate();
    ASSERT_NE(nullptr, f) << "attached again after freePanel(null)";
    f->freePanel(nullptr);
}

}  // namespace
