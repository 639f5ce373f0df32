/* Drawing shared by the control classes: a control's caption and other
 * texts in their normal or ghosted colour, and the inset bevel around a
 * field. */
#ifndef QV_PANELS_CONTROL_PAINT_H
#define QV_PANELS_CONTROL_PAINT_H

#include "panels/control.h"

/* The caption at x, vertically centred in the control, in the ghost colour
 * while CS_GHOSTED is set, over its text cell cleared to the panel's
 * background; an empty caption draws nothing. */
void drawControlCaption(const ControlBody *body, int32_t x);
/* Text of a control (a caption, a letter, a line) with its top left
 * corner at x, y, in the ghost colour while CS_GHOSTED is set, over its
 * text cell cleared to the panel's background; an empty text draws
 * nothing. */
void drawControlText(const ControlBody *body, const char *text, int32_t x, int32_t y);
/* The colour of captions and marks: the ghost colour while CS_GHOSTED is
 * set, else the text colour. */
int32_t controlInkColour(const ControlBody *body);
/* An inset bevel two pixels outside the field's rectangle. */
void drawFieldBevel(DrawCtx *ctx, const WmGadget *field);

#endif
