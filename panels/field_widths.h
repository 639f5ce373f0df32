/* Width specifications (ds_layout_width) of the number fields: room for
 * the widest value each field is made for, and never less than the
 * average characters the layout was drawn up with.  A field is the width
 * of its specification + 4. */
#ifndef QV_PANELS_FIELD_WIDTHS_H
#define QV_PANELS_FIELD_WIDTHS_H

/* Integer fields and cells and the sliders' fields: five average
 * characters, or a minus and four digits (-1000) when that is wider. */
#define FIELD_WIDTH_INTEGER "[@5{~-#4}]"

/* Percent fields and cells: eight average characters, or a sign (or the
 * blank in its place), three digits, the point, a digit, a blank and the
 * percent sign (-100.0 %, or the default " 100.0 %") when that is wider. */
#define FIELD_WIDTH_PERCENT "[@8{[~-~ ]#4~.~ ~%}]"

#endif
