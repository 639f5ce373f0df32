/* The button family: "ButtonControl" (a push button), "BoolControl" (a
 * check box) and "BoolButtonControl" (a toggle button), each on one area
 * gadget.  Its destroy, fetch and store serve other classes built on a
 * field array and an integer value as well. */
#ifndef QV_PANELS_BUTTON_CONTROLS_H
#define QV_PANELS_BUTTON_CONTROLS_H

#include "panels/control.h"

int32_t QV_CALL buttonCreate(Control *control, const ControlDesc *desc);
int32_t QV_CALL boolCreate(Control *control, const ControlDesc *desc);
int32_t QV_CALL boolButtonCreate(Control *control, const ControlDesc *desc);
void QV_CALL buttonPaint(Control *control, int32_t mode);
void QV_CALL boolPaint(Control *control, int32_t mode);
void QV_CALL boolButtonPaint(Control *control, int32_t mode);

/* Frees every field gadget and the field array. */
void QV_CALL buttonFamilyDestroy(Control *control);
/* CT_VALUE: the stored integer; CT_LABEL_SPAN: width - width of field 0 - 8;
 * other tags: the common attributes. */
void QV_CALL buttonFamilyFetch(Control *control, int32_t tag, ControlValue *value);
/* CT_VALUE: a new integer is stored and the control refreshed; onChange is
 * not called.  Other tags: the common attributes. */
void QV_CALL buttonFamilyStore(Control *control, int32_t tag, ControlValue *value);

#endif
