/* The options panel "Special Buffer Control", built with the panel services
 * that the host hands out as "QVPanelServices". */
#ifndef QV_SPECBUF_OPTIONS_PANEL_H
#define QV_SPECBUF_OPTIONS_PANEL_H

#include <stdint.h>

#include "sdk/qv_host_services.h"
#include "specbuf/instance.h"

namespace specbuf {

/* Shows the instance's settings in a modal panel made with `panelFuncs` and
 * writes them back on Ok.  ACT_OK once the panel has been shown, whether
 * confirmed or not; ACT_UNAVAILABLE (with an error through `messages`) when
 * the panel cannot be made.  The instance changes only on Ok. */
int32_t editInPanel(const void *panelFuncs, SpecialBufferInstance *instance, const InfoMessages *messages);

}  // namespace specbuf

#endif
