/* The numeric, edit and info control classes: one or three fields (edit
 * gadgets, or display cells for the info family) next to the caption. */
#ifndef QV_PANELS_NUMERIC_CONTROLS_H
#define QV_PANELS_NUMERIC_CONTROLS_H

#include "panels/control.h"

int32_t QV_CALL editCreate(Control *control, const ControlDesc *desc);
int32_t QV_CALL infoCreate(Control *control, const ControlDesc *desc);
void QV_CALL numericDestroy(Control *control);
void QV_CALL editPaint(Control *control, int32_t mode);
void QV_CALL infoPaint(Control *control, int32_t mode);
void QV_CALL editFetch(Control *control, int32_t tag, ControlValue *value);
void QV_CALL editStore(Control *control, int32_t tag, ControlValue *value);
void QV_CALL infoFetch(Control *control, int32_t tag, ControlValue *value);
void QV_CALL infoStore(Control *control, int32_t tag, ControlValue *value);

/* Event function of the edit family's fields: commits the field, moves
 * the focus on Tab/Shift+Tab/Enter and calls onChange. */
void QV_CALL numericFieldEvent(void *control, void *index, int32_t code, void *data);

#endif
