/* Value texts in edit gadgets. */
#include "panels/value_field.h"

void formatValueField(WmGadget *field, const ControlValue *value, int index) {
    if (!field) return;
    if (value->kind == VAL_TEXT) {
        // A text value goes in whole: it may be longer than a number field's buffer.
        wm_edit_set_text(field, value->a.text ? value->a.text : "");
        return;
    }
    char text[VALUE_FIELD_BUFFER];
    if (formatValueInto(value, index, text, sizeof text)) wm_edit_set_text(field, text);
}

void parseValueField(WmGadget *field, ControlValue *value, int index) {
    if (field) parseValueFrom(wm_edit_get_text(field), value, index);
}
