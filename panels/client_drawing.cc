/* DrawFuncs: the client drawing operations, each a thin layer over a
 * drawing primitive applied to the panel's current drawing context. */
#include <cstddef>
#include <cstdint>

#include "panels/panel.h"
#include "wmgr/display/colour.h"
#include "wmgr/display/display.h"
#include "wmgr/display/draw.h"
#include "wmgr/display/text.h"

namespace {

// Packed 0x00RRBBGG from components taken modulo 256.
uint32_t packRgb(int32_t red, int32_t green, int32_t blue) {
    // The masks keep the low byte, so 256 becomes 0 and -1 becomes 255. Red 1, green 2 and blue 3
    // pack to 0x00010302, with blue above green.
    return ((uint32_t)(red & 0xFF) << 16) | ((uint32_t)(blue & 0xFF) << 8) | (uint32_t)(green & 0xFF);
}

// A null panel and a panel without a context look the same to the callers, whose drawing then does
// nothing.
DrawCtx *contextOf(Panel *p) { return p ? p->drawctx : nullptr; }

void QV_CALL plotPixel(Panel *p, int32_t colour, int32_t x, int32_t y) {
    if (DrawCtx *ctx = contextOf(p)) ds_plot(ctx, colour, x, y);
}

void QV_CALL plotRgbPixel(Panel *p, int32_t r, int32_t g, int32_t b, int32_t x, int32_t y) {
    if (DrawCtx *ctx = contextOf(p)) ds_plot_rgb(ctx, packRgb(r, g, b), x, y);
}

void QV_CALL drawSegment(Panel *p, int32_t colour, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (DrawCtx *ctx = contextOf(p)) ds_line(ctx, colour, x1, y1, x2, y2, DS_LINE_SOLID);
}

void QV_CALL fillBox(Panel *p, int32_t colour, int32_t x, int32_t y, int32_t w, int32_t h) {
    if (DrawCtx *ctx = contextOf(p)) ds_fill(ctx, colour, x, y, w, h);
}

void QV_CALL fillRgbBox(Panel *p, int32_t r, int32_t g, int32_t b, int32_t x, int32_t y, int32_t w,
                        int32_t h) {
    if (DrawCtx *ctx = contextOf(p)) ds_fill_rgb(ctx, packRgb(r, g, b), x, y, w, h);
}

void QV_CALL drawFrame(Panel *p, int32_t inset, int32_t x, int32_t y, int32_t w, int32_t h) {
    DrawCtx *ctx = contextOf(p);
    if (!ctx) return;
    // A height of 0 selects a groove of width w instead of a box; inset then plays no part, and y
    // is passed ahead of x.
    if (h == 0)
        ds_draw_groove(ctx, y, x, w);
    else
        ds_draw_bevel(ctx, x, y, w, h, inset ? 1 : 0);
}

// Measuring needs no context, so the panel is ignored; null text measures 0.
int32_t QV_CALL measureText(Panel *, const char *text) { return text ? ds_text_width(text) : 0; }

int32_t QV_CALL writeText(Panel *p, const char *text, int32_t colour, int32_t x, int32_t y) {
    DrawCtx *ctx = contextOf(p);
    if (text && ctx) ds_text(ctx, text, colour, DS_NO_COLOUR, x, y);
    // The font height is returned even when nothing was drawn, and 0 when there is no display
    // information.
    const DisplayInfo *info = ds_info();
    return info ? info->fontHeight : 0;
}

// The cast relies on both structs having the same layout, which the assertions below check by size
// and by two member offsets.
const PanelDisplayInfo *QV_CALL displayInfo(void) { return (const PanelDisplayInfo *)ds_info(); }

}  // namespace

// The SDK's block and the library's are the same eight words.
static_assert(sizeof(PanelDisplayInfo) == sizeof(DisplayInfo), "display information size");
static_assert(offsetof(PanelDisplayInfo, bitsPerPixel) == offsetof(DisplayInfo, bitsPerPixel),
              "display information layout");
static_assert(offsetof(PanelDisplayInfo, fontLeading) == offsetof(DisplayInfo, fontLeading),
              "display information layout");

// The entries are matched by position, so their order has to follow the members of DrawFuncs; the
// last is null.
const DrawFuncs drawFuncs = {plotPixel, plotRgbPixel, drawSegment, fillBox,     fillRgbBox,
                             drawFrame, measureText,  writeText,   displayInfo, nullptr};
