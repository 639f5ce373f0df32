/* The per-frame work of the special-buffer filter: one auxiliary buffer of
 * the rendered frame turned into 8-bit grey and sent to an image file, the
 * output alpha or the output colour, over a copy of the rendered image. */
#ifndef QV_SPECBUF_FILTER_H
#define QV_SPECBUF_FILTER_H

#include <stdint.h>

#include "sdk/qv_host_services.h"
#include "sdk/qv_image_filter.h"
#include "specbuf/instance.h"

namespace specbuf {

/* Depth values from here on are background and never set the scale. */
constexpr float kDepthBackground = 66600.0f;

/* Mask of the source buffer the instance reads: 1 << (buffer mod 32). */
uint32_t QV_CALL neededBuffers(const void *instance);

/* Filters one rendered frame (see filter.cc). */
void QV_CALL processFrame(void *instance, const FilterAccess *access);

/* Copies the rendered colour (and, when asked, alpha) into the output. */
void copyThrough(const FilterAccess *access, bool withAlpha);

/* The largest depth of the frame below the background; 0 when none is
 * above 0 or the depth buffer is absent. */
float depthCeiling(const FilterAccess *access);

/* Depth scaled to a byte: v * 255 / ceiling, truncated, low eight bits;
 * 255 from the ceiling on, for NaN, and whenever the ceiling is not above 0. */
uint8_t depthToByte(float v, float ceiling);

}  // namespace specbuf

#endif
