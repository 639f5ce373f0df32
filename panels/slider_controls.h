/* "SliderControl" (a scroll bar and an edit field) and "MiniSliderControl"
 * (an edit field and a drag knob): one whole number inside the client's
 * range [descriptor word 1, descriptor word 2]. */
#ifndef QV_PANELS_SLIDER_CONTROLS_H
#define QV_PANELS_SLIDER_CONTROLS_H

#include "panels/control.h"

int32_t QV_CALL sliderCreate(Control *control, const ControlDesc *desc);
void QV_CALL sliderDestroy(Control *control);
void QV_CALL sliderPaint(Control *control, int32_t mode);
void QV_CALL sliderStore(Control *control, int32_t tag, ControlValue *value);

int32_t QV_CALL miniSliderCreate(Control *control, const ControlDesc *desc);
void QV_CALL miniSliderDestroy(Control *control);
void QV_CALL miniSliderPaint(Control *control, int32_t mode);
void QV_CALL miniSliderStore(Control *control, int32_t tag, ControlValue *value);

/* Moves the keyboard focus to an edit field (other fields take none). */
void focusEditField(WmGadget *field);

#endif
