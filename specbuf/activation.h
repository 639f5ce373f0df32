/* Activation entries of the module's two "SpecialBuffer" servers. */
#ifndef QV_SPECBUF_ACTIVATION_H
#define QV_SPECBUF_ACTIVATION_H

#include <stdint.h>

#include "sdk/qv_module.h"

namespace specbuf {

/* ("ImageFilterHandler", "SpecialBuffer"): fills the FilterHandlerTable in
 * `local` when the host offers "ImageSaver". */
int32_t QV_CALL activateFilter(int32_t version, GlobalLookup lookup, void *local);

/* ("ImageFilterInterface", "SpecialBuffer"): edits the instance in `local`
 * in the options panel. */
int32_t QV_CALL activateOptions(int32_t version, GlobalLookup lookup, void *local);

}  // namespace specbuf

#endif
