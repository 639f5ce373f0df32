/* The options panel "Special Buffer Control", built with the panel services
 * that the host hands out as "QVPanelServices": a row of buffer buttons, a
 * destination pop-up with an invert check box beside it, and the output
 * file field. */
#ifndef QV_SPECBUF_OPTIONS_PANEL_H
#define QV_SPECBUF_OPTIONS_PANEL_H

#include <stdint.h>

#include "sdk/qv_host_services.h"
#include "sdk/qv_panels.h"
#include "specbuf/instance.h"

namespace specbuf {

/* Shows the instance's settings in a modal panel made with `panelFuncs` and
 * writes them back on Ok.  ACT_OK once the panel has been shown, whether
 * confirmed or not; ACT_UNAVAILABLE (with an error through `messages`) when
 * the panel or a control cannot be made.  The instance changes only on
 * Ok. */
int32_t editInPanel(const PanelFuncs *panelFuncs, SpecialBufferInstance *instance,
                    const InfoMessages *messages);

/* The destination pop-up's change callback; `fileField` is the file field.
 * Ghosts the file field for a destination other than "Image File", draws
 * it normally for "Image File". */
void QV_CALL destinationChanged(Control *popup, void *fileField);

/* Moves the control so that its fields start `offset` right of where its
 * left edge was (keeping its top).  Null does nothing. */
void alignValueArea(int32_t offset, Control *control);

/* Places the controls after `first` on its row, left to right from its
 * right edge, up to the first null one; nothing unless `first` and
 * `second` are given. */
void placeInRow(Control *first, Control *second, Control *third, Control *fourth, Control *fifth,
                Control *sixth);

}  // namespace specbuf

#endif
