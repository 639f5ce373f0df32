/* The module-wide copy of the host's GlobalLookup: stored first thing by
 * whichever activation entry ran last, used by the per-frame work. */
#ifndef QV_SPECBUF_HOST_LOOKUP_H
#define QV_SPECBUF_HOST_LOOKUP_H

#include "sdk/qv_module.h"

namespace specbuf {

void storeHostLookup(GlobalLookup lookup);
GlobalLookup hostLookup();

}  // namespace specbuf

#endif
