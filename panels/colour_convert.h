/* Colour arithmetic of the colour controls and the typed clamp of the knob
 * drags, apart from any window so that it builds and is tested natively. */
#ifndef QV_PANELS_COLOUR_CONVERT_H
#define QV_PANELS_COLOUR_CONVERT_H

#include <stdint.h>

#include "sdk/qv_panels.h"

/* Red in bits 16-23, blue in bits 8-15, green in bits 0-7 (0x00RRBBGG). */
uint32_t packedColour(int32_t red, int32_t green, int32_t blue);

/* Hue, saturation and value (each 0..255) to red, green and blue (each
 * 0..255); hue 255 is hue 0 again, value 0 is black. */
void hsvToRgb(int32_t hue, int32_t saturation, int32_t value, int32_t rgb[3]);

/* Clamps element `index` of the value by its kind (the knobs' typed
 * clamp): integers for VAL_INT and VAL_INT3, doubles for the real kinds;
 * other kinds are left alone.  Above the maximum gives the maximum, else
 * below the minimum the minimum; a double that does not compare becomes the
 * maximum. */
void clampValueElement(ControlValue *value, int index, int32_t minimum, int32_t maximum);

/* The same rule for one integer. */
int32_t clampInteger(int32_t n, int32_t minimum, int32_t maximum);

/* The rule of stores and typed commits: first lowered to the maximum, then
 * raised to the minimum, so a minimum above the maximum wins. */
int32_t limitToRange(int32_t n, int32_t minimum, int32_t maximum);

#endif
