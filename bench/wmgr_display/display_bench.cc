// Drawing through the library's caches against the same GDI calls made
// directly with the pen and brush already selected, and the cost of a pen
// or brush made on a cache miss against making and deleting one directly.
// Everything draws into a bitmap of the screen's kind, and each benchmark
// checks that its drawing (or object) came out.
#include <windows.h>

#include <cstdio>

#include "bench/common/win_timing.h"
#include "wmgr/display/bitmap.h"
#include "wmgr/display/colour.h"
#include "wmgr/display/display.h"
#include "wmgr/display/draw.h"
#include "wmgr/display/drawctx.h"
#include "wmgr/display/text.h"

using qv_bench::checkResult;
using qv_bench::medianNs;
using qv_bench::printRatio;

namespace {

const int32_t kCode = DS_BUTTON_FACE;

// The pixel shows the colour code as the device renders it.
bool shows(DrawCtx *c, int x, int y, int32_t code) {
    return GetPixel(c->dc, x, y) == GetNearestColor(c->dc, ds_colour_ref(code, c));
}

bool benchFill(DrawCtx *c) {
    HDC dc = c->dc;
    ds_fill(c, DS_WINDOW_BACKGROUND, 0, 0, 128, 64);
    double ours = medianNs([&] { ds_fill(c, kCode, 10, 10, 16, 16); });
    bool filled = checkResult(
        "ds_fill",
        shows(c, 10, 10, kCode) && shows(c, 25, 25, kCode) && shows(c, 26, 26, DS_WINDOW_BACKGROUND),
        "the square is not filled");
    SelectObject(dc, ds_brush(ds_colour_ref(kCode, c))->brush);
    double raw = medianNs([&] { PatBlt(dc, 10, 10, 16, 16, PATCOPY); });
    ds_select(nullptr, nullptr, nullptr, DS_MIX_NONE);
    return printRatio("ds_fill", ours, raw, "PatBlt with the brush selected") && filled;
}

bool benchLine(DrawCtx *c) {
    HDC dc = c->dc;
    ds_fill(c, DS_WINDOW_BACKGROUND, 0, 0, 128, 64);
    double ours = medianNs([&] { ds_line(c, kCode, 2, 3, 60, 40, DS_LINE_SOLID); });
    bool drawn =
        checkResult("ds_line", shows(c, 2, 3, kCode) && shows(c, 60, 40, kCode), "the line is not drawn");
    SelectObject(dc, ds_pen(DS_LINE_SOLID, ds_colour_ref(kCode, c))->pen);
    SetROP2(dc, R2_COPYPEN);
    double raw = medianNs([&] {
        MoveToEx(dc, 2, 3, NULL);
        LineTo(dc, 61, 41);
    });
    ds_select(nullptr, nullptr, nullptr, DS_MIX_NONE);
    return printRatio("ds_line", ours, raw, "MoveToEx+LineTo with the pen selected") && drawn;
}

bool benchText(DrawCtx *c) {
    HDC dc = c->dc;
    ds_fill(c, DS_WINDOW_BACKGROUND, 0, 0, 128, 64);
    double ours = medianNs([&] { ds_text(c, "Special Buffer", 0, 4096, 4, 4); });
    int ink = 0;
    for (int y = 4; y < 4 + ds_line_height(); ++y)
        for (int x = 4; x < 4 + ds_text_width("Special Buffer"); ++x)
            ink += shows(c, x, y, 0);
    bool written = checkResult("ds_text", ink > 20, "the text left no ink");
    SetTextColor(dc, ds_colour_ref(0, c));
    SetBkMode(dc, TRANSPARENT);
    double raw = medianNs([&] { TextOutA(dc, 4, 4, "Special Buffer", 14); });
    return printRatio("ds_text", ours, raw, "TextOutA with colour and mode set") && written;
}

// A miss makes the record and the object; detaching gives both back, so one
// round is one pen made and released.
bool benchMisses() {
    DisplayRecord *d = ds_current();
    COLORREF colour = 0;
    bool made = checkResult("ds_pen miss", ds_pen(DS_LINE_SOLID, 0x01000001) != nullptr, "no pen was made") &&
                checkResult("ds_brush miss", ds_brush(0x01000001) != nullptr, "no brush was made");
    ds_attach(nullptr);
    ds_attach(d);
    double pen = medianNs([&] {
        ds_pen(DS_LINE_SOLID, 0x01000000 | (++colour & 0xFF));
        ds_attach(nullptr);
        ds_attach(d);
    });
    LOGBRUSH lb = {BS_SOLID, 0x01000005, 0};
    double rawPen = medianNs([&] {
        lb.lbColor = 0x01000000 | (++colour & 0xFF);
        DeleteObject(ExtCreatePen(PS_COSMETIC | PS_ENDCAP_FLAT | PS_JOIN_BEVEL, 1, &lb, 0, NULL));
    });
    bool ok = printRatio("ds_pen miss", pen, rawPen, "ExtCreatePen+DeleteObject");
    double brush = medianNs([&] {
        ds_brush(0x01000000 | (++colour & 0xFF));
        ds_attach(nullptr);
        ds_attach(d);
    });
    double rawBrush = medianNs([&] { DeleteObject(CreateSolidBrush(0x01000000 | (++colour & 0xFF))); });
    return printRatio("ds_brush miss", brush, rawBrush, "CreateSolidBrush+DeleteObject") && ok && made;
}

}  // namespace

int main() {
    if (!ds_start()) {
        std::fprintf(stderr, "display system did not start\n");
        return 1;
    }
    BitmapCtx *target = ds_bitmap_new(128, 64, 0);
    if (!target) {
        std::fprintf(stderr, "no bitmap\n");
        return 1;
    }
    bool ok = benchFill(&target->ctx);
    ok = benchLine(&target->ctx) && ok;
    ok = benchText(&target->ctx) && ok;
    ds_bitmap_free(target);
    ok = benchMisses() && ok;
    ds_stop();
    return ok ? 0 : 1;
}
