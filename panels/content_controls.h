/* Controls whose content comes from the client: "TextControl" (static
 * lines), "AreaControl" (a framed area the client draws into and that
 * reports presses) and "OpenGLControl" (a framed OpenGL view the client
 * renders into from onChange). */
#ifndef QV_PANELS_CONTENT_CONTROLS_H
#define QV_PANELS_CONTENT_CONTROLS_H

#include "panels/control.h"

int32_t QV_CALL textCreate(Control *control, const ControlDesc *desc);
void QV_CALL textPaint(Control *control, int32_t mode);
/* CT_VALUE: the stored word (a new one refreshes the control). */
void QV_CALL storedWordFetch(Control *control, int32_t tag, ControlValue *value);
void QV_CALL storedWordStore(Control *control, int32_t tag, ControlValue *value);

int32_t QV_CALL areaCreate(Control *control, const ControlDesc *desc);
void QV_CALL areaPaint(Control *control, int32_t mode);

int32_t QV_CALL glCreate(Control *control, const ControlDesc *desc);
void QV_CALL glDestroy(Control *control);
void QV_CALL glPaint(Control *control, int32_t mode);

/* Colour and depth bits an OpenGL control asks for. */
#define GL_CONTROL_COLOUR_BITS 16
#define GL_CONTROL_DEPTH_BITS 8

#endif
