// Drawing through the library's caches against the same GDI calls made
// directly with the pen and brush already selected, and the cost of a pen
// or brush made on a cache miss against making and deleting one directly.
// Everything draws into a bitmap of the screen's kind.
#include <windows.h>

#include <cstdio>

#include "bench/common/win_timing.h"
#include "wmgr/display/bitmap.h"
#include "wmgr/display/colour.h"
#include "wmgr/display/display.h"
#include "wmgr/display/draw.h"
#include "wmgr/display/drawctx.h"

using qv_bench::medianNs;
using qv_bench::printRatio;

namespace {

const int32_t kCode = DS_BUTTON_FACE;

void benchFill(DrawCtx *c) {
    HDC dc = c->dc;
    double ours = medianNs([&] { ds_fill(c, kCode, 10, 10, 16, 16); });
    SelectObject(dc, ds_brush(ds_colour_ref(kCode, c))->brush);
    double raw = medianNs([&] { PatBlt(dc, 10, 10, 16, 16, PATCOPY); });
    ds_select(nullptr, nullptr, nullptr, DS_MIX_NONE);
    printRatio("ds_fill", ours, raw, "PatBlt with the brush selected");
}

void benchLine(DrawCtx *c) {
    HDC dc = c->dc;
    double ours = medianNs([&] { ds_line(c, kCode, 2, 3, 60, 40, DS_LINE_SOLID); });
    SelectObject(dc, ds_pen(DS_LINE_SOLID, ds_colour_ref(kCode, c))->pen);
    SetROP2(dc, R2_COPYPEN);
    double raw = medianNs([&] {
        MoveToEx(dc, 2, 3, NULL);
        LineTo(dc, 61, 41);
    });
    ds_select(nullptr, nullptr, nullptr, DS_MIX_NONE);
    printRatio("ds_line", ours, raw, "MoveToEx+LineTo with the pen selected");
}

void benchText(DrawCtx *c) {
    HDC dc = c->dc;
    double ours = medianNs([&] { ds_text(c, "Special Buffer", 0, 4096, 4, 4); });
    SetTextColor(dc, ds_colour_ref(0, c));
    SetBkMode(dc, TRANSPARENT);
    double raw = medianNs([&] { TextOutA(dc, 4, 4, "Special Buffer", 14); });
    printRatio("ds_text", ours, raw, "TextOutA with colour and mode set");
}

// A miss makes the record and the object; detaching gives both back, so one
// round is one pen made and released.
void benchMisses() {
    DisplayRecord *d = ds_current();
    COLORREF colour = 0;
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
    printRatio("ds_pen miss", pen, rawPen, "ExtCreatePen+DeleteObject");
    double brush = medianNs([&] {
        ds_brush(0x01000000 | (++colour & 0xFF));
        ds_attach(nullptr);
        ds_attach(d);
    });
    double rawBrush = medianNs([&] { DeleteObject(CreateSolidBrush(0x01000000 | (++colour & 0xFF))); });
    printRatio("ds_brush miss", brush, rawBrush, "CreateSolidBrush+DeleteObject");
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
    benchFill(&target->ctx);
    benchLine(&target->ctx);
    benchText(&target->ctx);
    ds_bitmap_free(target);
    benchMisses();
    ds_stop();
    return 0;
}
