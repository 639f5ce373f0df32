/* "PaletteControl": a grid of the display's palette entries, 16 to a row,
 * from which a press picks one; the value is the chosen index. */
#ifndef QV_PANELS_PALETTE_CONTROL_H
#define QV_PANELS_PALETTE_CONTROL_H

#include "panels/control.h"

int32_t QV_CALL paletteCreate(Control *control, const ControlDesc *desc);
void QV_CALL palettePaint(Control *control, int32_t mode);
void QV_CALL paletteStore(Control *control, int32_t tag, ControlValue *value);

/* The entry under a press at (x, y) in a grid field at (gx, gy, gw, gh)
 * for a palette of `entries` colours, counted from the field's corner. */
int32_t paletteIndexAt(int32_t x, int32_t y, int32_t gx, int32_t gy, int32_t gw, int32_t gh, int32_t entries);

#endif
