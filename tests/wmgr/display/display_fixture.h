// Shared set-up of the display tests: a started display system per test
// (checked to give back every byte it took), and a canvas, a 32-bit DIB
// section on a memory device context whose pixels are read straight from
// its bits after GDI has drawn them.
#ifndef QV_TESTS_WMGR_DISPLAY_FIXTURE_H
#define QV_TESTS_WMGR_DISPLAY_FIXTURE_H

#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "wmgr/core/checkpoint.h"
#include "wmgr/core/memory.h"
#include "wmgr/display/display.h"
#include "wmgr/display/drawctx.h"

// Colours of the device context's default palette, by palette index.
inline COLORREF systemColour(int index) {
    PALETTEENTRY e;
    GetPaletteEntries((HPALETTE)GetStockObject(DEFAULT_PALETTE), index, 1, &e);
    return RGB(e.peRed, e.peGreen, e.peBlue);
}

const COLORREF kBlack = RGB(0, 0, 0), kWhite = RGB(255, 255, 255);
const COLORREF kGrey = RGB(128, 128, 128), kLightGrey = RGB(192, 192, 192);

inline bool paletteScreen() {
    HDC screen = GetDC(NULL);
    bool palette = (GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE) != 0;
    ReleaseDC(NULL, screen);
    return palette;
}

inline bool oldSystemRun() {
    const char *v = getenv("QV_OLD_SYSTEM");
    return v && *v == '1';
}

class Canvas {
  public:
    Canvas(int width, int height) : width_(width), height_(height) {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        dc_ = CreateCompatibleDC(NULL);
        void *bits = nullptr;
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, NULL, 0);
        bits_ = (uint32_t *)bits;
        old_ = SelectObject(dc_, bitmap_);
        ds_drawctx_init(&ctx_, dc_, NULL, 0);
        clear(kWhite);
    }
    ~Canvas() {
        ds_drawctx_done(&ctx_);
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    DrawCtx *ctx() { return &ctx_; }
    HDC dc() const { return dc_; }
    int width() const { return width_; }
    int height() const { return height_; }

    COLORREF at(int x, int y) const {
        GdiFlush();
        uint32_t p = bits_[y * width_ + x];
        return RGB((p >> 16) & 255, (p >> 8) & 255, p & 255);
    }
    void clear(COLORREF c) {
        GdiFlush();
        for (int i = 0; i < width_ * height_; ++i)
            bits_[i] = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
    }
    // Rows of the rectangle as characters; colours missing from the legend
    // show as '?'.
    std::vector<std::string> art(int x, int y, int w, int h, const std::map<COLORREF, char> &legend) const {
        std::vector<std::string> rows;
        for (int r = 0; r < h; ++r) {
            std::string row;
            for (int c = 0; c < w; ++c) {
                auto it = legend.find(at(x + c, y + r));
                row += it == legend.end() ? '?' : it->second;
            }
            rows.push_back(row);
        }
        return rows;
    }
    int count(COLORREF c) const {
        int n = 0;
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                n += at(x, y) == c;
        return n;
    }

  private:
    int width_, height_;
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
    uint32_t *bits_;
    DrawCtx ctx_;
};

// Starts the display system for each test and checks that stopping it gives
// back every byte the test's display work took.
class DisplayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        baseline_ = ck_live_bytes();
        ASSERT_EQ(1, ds_start());
    }
    void TearDown() override {
        ds_stop();
        EXPECT_EQ(baseline_, ck_live_bytes()) << "bytes still held after ds_stop";
        EXPECT_EQ(-1, ck_depth());
        ck_error();
    }
    DisplayRecord *record() { return ds_current(); }

  private:
    int64_t baseline_ = 0;
};

#endif
