/* Choices and pop-ups: "ChoiceControl" shows the client's item list as a
 * row or a column of joined buttons or folds it into one pop-up button;
 * "PopupControl" is always one pop-up button.  The value is the index of
 * the chosen item. */
#ifndef QV_PANELS_CHOICE_CONTROLS_H
#define QV_PANELS_CHOICE_CONTROLS_H

#include "panels/control.h"

/* The descriptor's second class word of "ChoiceControl". */
enum { CHOICE_ROW = 0, CHOICE_COLUMN = 1, CHOICE_POPUP = 2 };

int32_t QV_CALL choiceCreate(Control *control, const ControlDesc *desc);
int32_t QV_CALL popupCreate(Control *control, const ControlDesc *desc);
void QV_CALL choiceDestroy(Control *control);
void QV_CALL choicePaint(Control *control, int32_t mode);
void QV_CALL popupPaint(Control *control, int32_t mode);
void QV_CALL choiceStore(Control *control, int32_t tag, ControlValue *value);
void QV_CALL popupStore(Control *control, int32_t tag, ControlValue *value);

#endif
