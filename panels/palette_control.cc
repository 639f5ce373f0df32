/* The palette grid control.  A press while the field is inactive (the
 * control ghosted or erased) rebuilds the default palette. */
#include "panels/palette_control.h"

#include "panels/control_paint.h"
#include "panels/draw_helpers.h"
#include "panels/slider_controls.h"
#include "wmgr/core/checkpoint.h"
#include "wmgr/display/display.h"
#include "wmgr/display/palette.h"
#include "wmgr/display/text.h"

namespace {

// Keeps one palette index as the control's value and draws the grid with it. A press is turned
// into an index from the field's rectangle and the display's palette size, a store from the client
// is checked against the same size, and both repaint only when the index changes. The field is a
// plain area gadget, so the paint function draws all of its content.
const int32_t kMinimumSide = 32;
const int32_t kColumns = 16;

int32_t paletteEntries() {
    const DisplayInfo *info = ds_info();
    // 8 bits give 256 entries, 24 bits are cut to 12 and give 4096, and without display
    // information there is 1 entry.
    int32_t bits = info ? info->bitsPerPixel : 0;
    if (bits < 0) bits = 0;
    if (bits > 12) bits = 12;  // colour codes stop at 4095
    return 1 << bits;
}

// A failure to build the palette stops here; the old one stays.
void resetPalette() {
    CK_CATCH();
    ds_palette_make_default();
    CK_RETURN();
}

void QV_CALL paletteEvent(void *user1, void *, int32_t code, void *data) {
    Control *control = (Control *)user1;
    ControlBody *b = controlBody(control);
    if ((code & 0xFFFF) == WM_GE_INACTIVE) {
        resetPalette();
        // Leaves before notifyChange: rebuilding the palette changes no value.
        return;
    }
    // An event without a position keeps the index but still reaches notifyChange below, as does a
    // press on the entry already chosen.
    if (data && b->fields[0]) {
        const int32_t *at = (const int32_t *)data;
        int32_t gx, gy, gw, gh;
        wm_gadget_get_rect(b->fields[0], &gx, &gy, &gw, &gh);
        int32_t index = paletteIndexAt(at[0], at[1], gx, gy, gw, gh, paletteEntries());
        if (index != b->value.a.integer) {
            b->value.a.integer = index;
            control->paint(control, DM_REFRESH);
        }
    }
    notifyChange(control);
}

}  // namespace

int32_t paletteIndexAt(int32_t x, int32_t y, int32_t gx, int32_t gy, int32_t gw, int32_t gh,
                       int32_t entries) {
    // For a field of 160 by 80 and 256 entries, cells are 10 wide and 80 / 16 = 5 high; a press 35
    // right and 12 down is column 3, row 2, entry 35.
    int32_t cellW = gw / kColumns;
    // A field narrower than 16 pixels has a cell width of 0, which must not be divided by.
    int32_t column = cellW ? (x - gx) / cellW : 0;
    int32_t row = 0;
    // Up to 16 entries form a single row; with fewer than 16, entries / kColumns would be 0 and
    // the division below would fail.
    if (entries > kColumns) {
        int32_t rowH = gh / (entries / kColumns);
        row = rowH ? (y - gy) / rowH : 0;
    }
    return column + kColumns * row;
}

int32_t QV_CALL paletteCreate(Control *control, const ControlDesc *desc) {
    ControlBody *b = controlBody(control);
    // Small, zero and negative sizes from the client are raised to 32.
    int32_t w = desc->words[0] < kMinimumSide ? kMinimumSide : desc->words[0];
    int32_t h = desc->words[1] < kMinimumSide ? kMinimumSide : desc->words[1];
    int32_t capW = ds_text_width(b->caption);
    b->value.a.integer = 0;
    if (!allocFields(b, 1)) return 0;
    WmGadget *g = wm_gadget_new_area();
    if (!g) {
        // The field array is given back here because the creation is about to fail.
        freeFields(b);
        return 0;
    }
    b->fields[0] = g;
    wm_gadget_set_user2(g, (void *)0);
    wm_gadget_set_rect(g, b->left + capW + 18, b->top + 8, w, h);
    wm_gadget_set_event_fn(g, paletteEvent, control);
    b->width = capW + w + 32;
    b->height = h + 16;
    return 1;
}

void QV_CALL palettePaint(Control *control, int32_t mode) {
    if (!applyDrawMode(control, mode)) return;
    ControlBody *b = controlBody(control);
    int32_t x, y, w, h;
    // Reads the rectangle from the gadget, as paletteEvent does, so the drawn cells and the
    // pressed cells match wherever the gadget lies.
    wm_gadget_get_rect(b->fields[0], &x, &y, &w, &h);
    drawPaletteGrid(b->panel->drawctx, x, y, w, h, b->value.a.integer);
    drawControlCaption(b, b->left + 8);
}

void QV_CALL paletteStore(Control *control, int32_t tag, ControlValue *value) {
    if (tag != CT_VALUE) {
        setCommonAttr(control, tag, value);
        return;
    }
    ControlBody *b = controlBody(control);
    int32_t n = value->a.integer;
    // The range follows the current display: with 8 bits, 0 to 255 are accepted and other values
    // are ignored without a repaint.
    if (n == b->value.a.integer || n < 0 || n >= paletteEntries()) return;
    b->value.a.integer = n;
    control->paint(control, DM_REFRESH);
}
