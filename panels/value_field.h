/* Value texts in edit gadgets: the value-text rules of value_text.h applied
 * to a field's native text. */
#ifndef QV_PANELS_VALUE_FIELD_H
#define QV_PANELS_VALUE_FIELD_H

#include "panels/value_text.h"
#include "wmgr/gadgets/gadget.h"

/* The value's text into the field; kinds without a text leave it as it is.
 * Numbers are built in a VALUE_FIELD_BUFFER buffer; a text value goes in
 * whole. */
void formatValueField(WmGadget *field, const ControlValue *value, int index);
/* The field's text into element `index` of the value. */
void parseValueField(WmGadget *field, ControlValue *value, int index);

#endif
