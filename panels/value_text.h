/* Value texts: how a control value is shown as text and read back from
 * text, the same for every control that shows values.  No Win32 here, so
 * that the rules build and are tested natively too; the forms that talk to
 * edit gadgets are in value_field.h.
 *
 * Numbers are formatted into fixed buffers (VALUE_FIELD_BUFFER bytes for
 * edit fields, VALUE_CELL_BUFFER for display cells).  A fixed-point text
 * that would not fit ("%.4f" of 1e30 in a field) is written in exponent
 * form instead ("1.0000e+30"), which always fits and reads back to the same
 * number; texts are cut to the buffer, never written past it. */
#ifndef QV_PANELS_VALUE_TEXT_H
#define QV_PANELS_VALUE_TEXT_H

#include <stddef.h>
#include <stdint.h>

#include "sdk/qv_panels.h"

#define VALUE_FIELD_BUFFER 32 /* texts of edit fields */
#define VALUE_CELL_BUFFER 262 /* texts of display cells, and text values */

/* Writes the text of element `index` of the value into buffer (size bytes,
 * at least 1): "%d" for integers, "%.4f" for reals, "%.4f m" for lengths,
 * "% 3.1f %" for percentages, the text itself (cut to size - 1 characters)
 * for VAL_TEXT.  Returns 1, or 0 with the empty text for kinds without a
 * text. */
int formatValueInto(const ControlValue *value, int index, char *buffer, size_t size);

/* Reads text (null counts as empty) into element `index` of the value by
 * the value's kind: VAL_TEXT copies at most length - 1 characters into the
 * value's buffer (nothing when the pointer or length is 0); integers take
 * the leading decimal integer (saturated to the 32-bit range, 0 when there
 * is none); reals take the longest leading floating-point number (0.0 when
 * there is none), so that a unit after the number is ignored.  Other kinds
 * change nothing. */
void parseValueFrom(const char *text, ControlValue *value, int index);

/* formatValueInto for a display cell: buffer of VALUE_CELL_BUFFER bytes. */
void formatValueText(const ControlValue *value, int index, char *buffer);

/* Copies at most capacity - 1 characters of text into buffer and ends it;
 * nothing when buffer is null or capacity is not positive. */
void copyBoundedText(char *buffer, int32_t capacity, const char *text);

#endif
