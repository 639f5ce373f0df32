/* The colour controls: "RGBControl" (three rows of scroll bar and field),
 * "RGBVecControl" (three fields), "MiniRGBControl" and "MiniHSVControl"
 * (three fields with drag knobs).  The value is three integers 0..255; a
 * swatch shows the colour, through a palette slot of its own on a palette
 * display. */
#ifndef QV_PANELS_COLOUR_CONTROLS_H
#define QV_PANELS_COLOUR_CONTROLS_H

#include "panels/control.h"

/* The first slot the colour controls take; each takes the next one and
 * gives one back when destroyed. */
#define COLOUR_FIRST_SLOT 125

int32_t QV_CALL rgbCreate(Control *control, const ControlDesc *desc);
int32_t QV_CALL rgbVecCreate(Control *control, const ControlDesc *desc);
int32_t QV_CALL miniColourCreate(Control *control, const ControlDesc *desc);
void QV_CALL colourDestroy(Control *control);
void QV_CALL rgbPaint(Control *control, int32_t mode);
void QV_CALL rgbVecPaint(Control *control, int32_t mode);
void QV_CALL miniColourPaint(Control *control, int32_t mode);
void QV_CALL colourFetch(Control *control, int32_t tag, ControlValue *value);
void QV_CALL rgbStore(Control *control, int32_t tag, ControlValue *value);
void QV_CALL colourStore(Control *control, int32_t tag, ControlValue *value);

/* The palette slot a colour control took (kept after its components). */
int32_t colourSlot(const ControlBody *body);
/* The next slot a colour control would take. */
int32_t nextColourSlot(void);

/* The swatch of an "RGBVecControl" or "MiniRGBControl" (the components) or
 * of a "MiniHSVControl" (the components converted to RGB); nothing for any
 * other class. */
void drawSwatchByClass(Control *control);

#endif
