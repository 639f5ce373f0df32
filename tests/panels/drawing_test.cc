// The client drawing operations, pixel-checked in the panel window: from
// onPaint (the paint's context) and from onButton (the window's own); and a
// failure inside the client's onPaint, which stops at the call.
#include <gtest/gtest.h>

#include "tests/support/panel_test_support.h"
#include "wmgr/core/checkpoint.h"
#include "wmgr/core/memory.h"
#include "wmgr/display/bitmap.h"
#include "wmgr/display/display.h"
#include "wmgr/display/text.h"

using namespace ptest;

namespace {

const COLORREF kRed = RGB(255, 0, 0), kBlack = RGB(0, 0, 0), kBlue = RGB(0, 0, 255);

struct Drawn {
    const DrawFuncs *d = nullptr;
    int32_t nullTextHeight = -1;
    int presses = 0, releases = 0;
    int32_t pressCode = 0, releaseCode = 0;
};

void QV_CALL paintOps(Panel *p, void *data, int32_t) {
    Drawn *s = (Drawn *)data;
    const DrawFuncs *d = s->d;
    d->plotRgbPixel(p, 255, 0, 0, 20, 50);
    d->fillRgbBox(p, 255, 0, 0, 30, 50, 10, 10);
    d->fillRgbBox(p, 256, 0, 0, 45, 50, 10, 10);  // components taken modulo 256: black
    d->fillRgbBox(p, 255, 0, 0, 60, 50, 10, 10);
    d->fillBox(p, QV_COLOUR_NONE, 60, 50, 10, 10);  // nothing
    d->fillRgbBox(p, 255, 0, 0, 75, 50, 10, 10);
    d->fillBox(p, QV_COLOUR_INVERT, 75, 50, 10, 10);  // red inverted: cyan
    d->drawSegment(p, 4101, 20, 70, 40, 70);
    d->drawFrame(p, 0, 20, 80, 60, 0);  // a groove along row 80
    d->drawFrame(p, 1, 20, 90, 60, 1);  // a bevel
    s->nullTextHeight = d->writeText(p, nullptr, 4101, 0, 0);
}

void QV_CALL pointerOps(Panel *p, void *data, int32_t code, int32_t x, int32_t y) {
    Drawn *s = (Drawn *)data;
    if (code & PC_PRESS) {
        ++s->presses;
        s->pressCode = code;
        s->d->fillRgbBox(p, 0, 0, 255, x - 2, y - 2, 5, 5);
    } else {
        ++s->releases;
        s->releaseCode = code;
    }
}

TEST(ClientDrawing, OperationsDrawWhatTheySay) {
    const PanelFuncs *f = activate();
    ASSERT_NE(nullptr, f);
    Drawn s;
    s.d = f->drawing;
    ASSERT_NE(nullptr, s.d);
    EXPECT_EQ(nullptr, s.d->reserved);
    Panel *p = f->newPanel("Drawing", &s);
    ASSERT_NE(nullptr, p);
    qvSetPanelInt(f, p, PT_WIDTH, 200);
    qvSetPanelInt(f, p, PT_HEIGHT, 200);
    f->setPanelAttr(p, PT_ON_PAINT, (intptr_t)paintOps);
    f->setPanelAttr(p, PT_ON_BUTTON, (intptr_t)pointerOps);
    qvSetPanelInt(f, p, PT_MODE, 2);
    ASSERT_EQ(1, f->openPanel(p, PM_CANCEL));
    pump(p);
    HWND h = handleOf(p);
    EXPECT_EQ(kRed, pixel(h, 20, 50));
    EXPECT_EQ(kRed, pixel(h, 35, 55));
    EXPECT_EQ(kBlack, pixel(h, 50, 55));
    EXPECT_EQ(kRed, pixel(h, 65, 55)) << "colour 4096 draws nothing";
    if (eightBitScreen())  // inverts palette indexes
        EXPECT_NE(kRed, pixel(h, 80, 55)) << "colour 4097 inverts";
    else
        EXPECT_EQ(RGB(0, 255, 255), pixel(h, 80, 55)) << "colour 4097 inverts";
    COLORREF bg = pixel(h, 150, 120);
    EXPECT_NE(bg, pixel(h, 20, 70)) << "segment start";
    EXPECT_NE(bg, pixel(h, 40, 70)) << "segment end included";
    EXPECT_EQ(bg, pixel(h, 41, 70));
    EXPECT_NE(bg, pixel(h, 50, 80)) << "groove";
    EXPECT_EQ(bg, pixel(h, 50, 90 + 1 + 2)) << "a bevel of height 1 is no groove";
    EXPECT_EQ(ds_info()->fontHeight, s.nullTextHeight);
    EXPECT_EQ(ds_text_width("Hello"), s.d->measureText(nullptr, "Hello"));
    EXPECT_EQ(0, s.d->measureText(p, nullptr));
    const PanelDisplayInfo *info = s.d->displayInfo();
    ASSERT_NE(nullptr, info);
    EXPECT_EQ(ds_info()->screenWidth, info->screenWidth);
    EXPECT_EQ(ds_info()->fontHeight, info->fontHeight);
    // Drawing from onButton, outside any paint, lands in the window.
    click(h, 120, 150);
    pump(p);
    EXPECT_EQ(1, s.presses);
    EXPECT_EQ(1, s.releases);
    EXPECT_EQ(1, PC_BUTTON(s.pressCode));
    EXPECT_EQ(1, PC_BUTTON(s.releaseCode));
    EXPECT_EQ(0, s.releaseCode & PC_PRESS);
    EXPECT_EQ(kBlue, pixel(h, 120, 150));
    f->freePanel(p);
}

// Work of the client's that fails inside its onPaint: a bitmap whose first
// allocation fails, which passes the failure on to the paint's checkpoint.
void QV_CALL failingPaint(Panel *, void *data, int32_t) {
    ++*(int *)data;
    ck_fault_fail_at(1);
    ds_bitmap_free(ds_bitmap_new(8, 8, 0));
}

// The failure stops at the call of onPaint: the panel goes on with its own
// drawing context (not the finished paint's), and drawing outside a paint
// still lands in the window.
TEST(ClientDrawing, AFailureInsideOnPaintStopsAtTheCall) {
    const PanelFuncs *f = activate();
    ASSERT_NE(nullptr, f);
    int paints = 0;
    Panel *p = f->newPanel("Failing paint", &paints);
    ASSERT_NE(nullptr, p);
    qvSetPanelInt(f, p, PT_WIDTH, 200);
    qvSetPanelInt(f, p, PT_HEIGHT, 200);
    f->setPanelAttr(p, PT_ON_PAINT, (intptr_t)failingPaint);
    qvSetPanelInt(f, p, PT_MODE, 2);
    ASSERT_EQ(1, f->openPanel(p, PM_CANCEL));
    pump(p);
    ck_fault_fail_at(0);
    EXPECT_GT(paints, 0);
    EXPECT_EQ(wm_window_drawctx(p->window), p->drawctx) << "the paint's context outlived the paint";
    EXPECT_EQ(-1, ck_depth());
    EXPECT_EQ(0, ck_error());
    f->drawing->fillRgbBox(p, 0, 0, 255, 100, 100, 10, 10);
    EXPECT_EQ(kBlue, pixel(handleOf(p), 105, 105));
    f->freePanel(p);
}

// A press callback whose work fails (as failingPaint's does), counting the
// presses and releases it is given.
void QV_CALL failingPress(Panel *, void *data, int32_t code, int32_t, int32_t) {
    Drawn *s = (Drawn *)data;
    if (!(code & PC_PRESS)) {
        ++s->releases;
        return;
    }
    ++s->presses;
    ck_fault_fail_at(1);
    ds_bitmap_free(ds_bitmap_new(8, 8, 0));
}

// The failure stops at the call of onButton: the pointer input goes on,
// the release still arrives, and so does the next click.
TEST(ClientDrawing, AFailureInsideOnButtonStopsAtTheCall) {
    const PanelFuncs *f = activate();
    ASSERT_NE(nullptr, f);
    Drawn s;
    Panel *p = f->newPanel("Failing press", &s);
    ASSERT_NE(nullptr, p);
    qvSetPanelInt(f, p, PT_WIDTH, 200);
    qvSetPanelInt(f, p, PT_HEIGHT, 200);
    f->setPanelAttr(p, PT_ON_BUTTON, (intptr_t)failingPress);
    qvSetPanelInt(f, p, PT_MODE, 2);
    ASSERT_EQ(1, f->openPanel(p, PM_CANCEL));
    pump(p);
    for (int i = 1; i <= 2; ++i) {
        click(handleOf(p), 120, 150);
        pump(p);
        ck_fault_fail_at(0);
        EXPECT_EQ(i, s.presses);
        EXPECT_EQ(i, s.releases) << "the release after a failing press arrives";
    }
    EXPECT_EQ(-1, ck_depth());
    EXPECT_EQ(0, ck_error());
    f->freePanel(p);
}

}  // namespace
