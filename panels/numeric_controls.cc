/* The numeric, edit and info control classes.  The edit family
 * ("NumControl", "EditControl", "FloatControl", "VecControl",
 * "FVecControl") has edit fields the user types into; the info family
 * ("InfoControl" ... "FVecInfoControl") has display cells.  Within a family
 * the classes differ only in their default value; the descriptor's kind
 * chooses the fields. */
#include "panels/numeric_controls.h"

#include <cstdio>
#include <cstring>

#include "panels/control_paint.h"
#include "panels/draw_helpers.h"
#include "panels/field_widths.h"
#include "panels/value_field.h"
#include "wmgr/display/colour.h"
#include "wmgr/display/draw.h"
#include "wmgr/display/text.h"

namespace {

// Lays out one to three fields after a caption and moves values between them, the stored value and
// the client. The descriptor's kind picks the number of fields and their width, and creation
// places them left to right by growing the control's width. For the edit family the gadgets' text
// is what fetch reads and store writes; a field event commits that text to the stored value. The
// info family has no text in its gadgets: fetch and store work on the stored value and the paint
// function draws it. A text value lives in a buffer the control owns, which numericDestroy
// releases.
const int32_t kFieldHeight = 16;
const int32_t kFieldOffset = 10;  // from the caption's right and from the control's top
const int32_t kFieldGap = 16;     // added to the width after each field
const int32_t kCaptionLeft = 8;

// Fields and width specification of a descriptor kind; false for kinds
// these classes do not show.
bool fieldLayout(int32_t kind, int32_t *count, const char **spec) {
    // A null spec marks the text kind, whose width createFields builds from descriptor word 0. On
    // false the outputs are not set, so the caller must not read them.
    switch (kind) {
    case VAL_TEXT:
        *count = 1;
        *spec = nullptr;
        return true;  // "@N" from the descriptor
    case VAL_INT:
        *count = 1;
        *spec = FIELD_WIDTH_INTEGER;
        return true;
    case VAL_REAL:
        *count = 1;
        *spec = "@8";
        return true;
    case VAL_LENGTH:
        *count = 1;
        *spec = "@10";
        return true;
    case VAL_INT3:
        *count = 3;
        *spec = FIELD_WIDTH_INTEGER;
        return true;
    case VAL_REAL3:
        *count = 3;
        *spec = "@8";
        return true;
    case VAL_LENGTH3:
        *count = 3;
        *spec = "@10";
        return true;
    case VAL_PERCENT:
        *count = 1;
        *spec = FIELD_WIDTH_PERCENT;
        return true;
    default:
        return false;
    }
}

// The payload that create writes into the stored value for a descriptor kind.
void initialPayload(ControlBody *b, int32_t kind) {
    switch (kind) {
    case VAL_TEXT: {
        char *buffer = (char *)panelsAlloc(VALUE_CELL_BUFFER);
        // ownText remembers the block apart from the value, so numericDestroy can free it whatever
        // the value points to by then. If the allocation failed, the text stays null and infoStore
        // skips the copy.
        b->ownText = buffer;
        b->value.a.text = buffer;
        if (buffer) b->value.b.i.second = VALUE_CELL_BUFFER;
        break;
    }
    case VAL_INT:
    // A single integer clears all three elements as well.
    case VAL_INT3:
        qvSetIntElement(&b->value, 0, 0);
        qvSetIntElement(&b->value, 1, 0);
        qvSetIntElement(&b->value, 2, 0);
        break;
    case VAL_PERCENT:
        b->value.b.real[0] = 100.0;
        break;
    default:
        b->value.b.real[0] = b->value.b.real[1] = b->value.b.real[2] = 0.0;
        break;
    }
}

int32_t createFields(Control *control, const ControlDesc *desc, bool edit) {
    ControlBody *b = controlBody(control);
    b->desc = *desc;
    b->fieldCount = 0;
    int32_t f = panelFontHeight();
    int32_t c = b->caption[0] ? ds_text_width(b->caption) : 0;
    b->width = c + 16;
    b->height = f + 20;
    int32_t count;
    const char *spec;
    // An unknown kind is refused before anything is allocated, so there is nothing to give back.
    if (!fieldLayout(desc->kind, &count, &spec)) return 0;
    char textSpec[16];
    if (!spec) {
        // Word 0 is the field width in the layout's terms: 12 gives "@12".
        std::snprintf(textSpec, sizeof textSpec, "@%d", (int)desc->words[0]);
        spec = textSpec;
    }
    int32_t s = ds_layout_width(spec) + 4;
    // The value must be set before the fields are made, because edit fields are filled from it as
    // they are created.
    initialPayload(b, desc->kind);
    if (!allocFields(b, count)) {
        numericDestroy(control);
        return 0;
    }
    int32_t made = 0;
    for (int32_t i = 0; i < count; ++i) {
        WmGadget *g = edit ? wm_gadget_new_edit() : wm_gadget_new_area();
        // A gadget that could not be made leaves a null slot and takes no width; the later fields
        // close up, and the paint functions skip the slot.
        if (!g) continue;
        b->fields[i] = g;
        ++made;
        // numericFieldEvent gets this index back as user2 and uses it to find the field and the
        // value element.
        wm_gadget_set_user2(g, (void *)(intptr_t)i);
        // b->width is the running offset. With a 40-pixel caption it starts at 56, so the first
        // field sits at left + 66; with s = 50 the width becomes 122 and the second sits at left +
        // 132, 16 pixels after the first one's end.
        wm_gadget_set_rect(g, b->left + b->width + kFieldOffset, b->top + kFieldOffset, s, kFieldHeight);
        b->width += s + kFieldGap;
        if (edit) {
            formatValueField(g, &b->value, i);
            wm_gadget_set_event_fn(g, numericFieldEvent, control);
        }
    }
    if (!edit) b->width += s;
    if (made == 0) {  // makeControl releases only the body: give back the rest here
        numericDestroy(control);
        return 0;
    }
    // Display cells take no keyboard focus: the focus walk passes info controls by.
    for (int32_t i = 0; i < count && edit && !b->focusField; ++i)
        b->focusField = b->fields[i];
    // The count of fields made doubles as the success result, so a vector with only some of its
    // fields still counts as created.
    return made;
}

bool threeFields(int32_t kind) { return kind == VAL_INT3 || kind == VAL_REAL3 || kind == VAL_LENGTH3; }

// The fields a value of `kind` reads or writes: all three of a vector field,
// else the first one (none when the control has no fields).
int32_t valueFieldCount(const ControlBody *b, int32_t kind) {
    // The kind is that of the value passed in, not the control's: a VAL_INT3 value on a one-field
    // control touches 1 field, a VAL_REAL value on a three-field control also 1.
    int32_t n = threeFields(kind) ? b->fieldCount : (b->fieldCount ? 1 : 0);
    return n < 3 ? n : 3;
}

void focusOn(WmGadget *g) {
    // Display cells are not edit gadgets and are passed over here, as is a null field.
    if (g && g->kind == WM_GADGET_EDIT) wm_edit_focus(g);
}

}  // namespace

int32_t QV_CALL editCreate(Control *control, const ControlDesc *desc) {
    return createFields(control, desc, true);
}

int32_t QV_CALL infoCreate(Control *control, const ControlDesc *desc) {
    return createFields(control, desc, false);
}

void QV_CALL numericDestroy(Control *control) {
    ControlBody *b = controlBody(control);
    if (b->ownText) {
        // The value's pointer is cleared only if it still points at the owned buffer, so it is not
        // left dangling after the free.
        if (b->value.a.text == b->ownText) b->value.a.text = nullptr;
        panelsFree(b->ownText, VALUE_CELL_BUFFER);
        b->ownText = nullptr;
    }
    freeFields(b);
}

void QV_CALL editPaint(Control *control, int32_t mode) {
    if (!applyDrawMode(control, mode)) return;
    ControlBody *b = controlBody(control);
    DrawCtx *ctx = b->panel->drawctx;
    for (int32_t i = 0; i < b->fieldCount; ++i) {
        if (!b->fields[i]) continue;
        wm_gadget_redraw(b->fields[i]);
        drawFieldBevel(ctx, b->fields[i]);
    }
    drawControlCaption(b, b->left + kCaptionLeft);
}

void QV_CALL infoPaint(Control *control, int32_t mode) {
    if (!applyDrawMode(control, mode)) return;
    ControlBody *b = controlBody(control);
    DrawCtx *ctx = b->panel->drawctx;
    char text[VALUE_CELL_BUFFER];
    for (int32_t i = 0; i < b->fieldCount; ++i) {
        WmGadget *g = b->fields[i];
        if (!g) continue;
        int32_t x, y, w, h;
        wm_gadget_get_rect(g, &x, &y, &w, &h);
        // The fill wipes the previous text, which may have been wider than the new one.
        // COLOUR_TEXT serves as the cell's background here.
        ds_fill(ctx, COLOUR_TEXT, x, y, w, h);
        formatValueText(&b->value, i, text);
        // Centres the text: 40 pixels in a cell of 60 start 10 from its left edge.
        ds_text(ctx, text, COLOUR_CELL_TEXT, COLOUR_TEXT, x + (w - ds_text_width(text)) / 2, y);
        drawFieldBevel(ctx, g);
    }
    drawControlCaption(b, b->left + kCaptionLeft);
}

void QV_CALL editFetch(Control *control, int32_t tag, ControlValue *value) {
    if (tag != CT_VALUE) {
        getCommonAttr(control, tag, value);
        return;
    }
    ControlBody *b = controlBody(control);
    // The caller sets value->kind beforehand, as it decides how many fields are parsed. The parse
    // goes straight into the caller's value and covers text not yet committed by an event.
    for (int32_t i = 0; i < valueFieldCount(b, value->kind); ++i)
        parseValueField(b->fields[i], value, i);
}

void QV_CALL editStore(Control *control, int32_t tag, ControlValue *value) {
    if (tag != CT_VALUE) {
        setCommonAttr(control, tag, value);
        return;
    }
    ControlBody *b = controlBody(control);
    for (int32_t i = 0; i < valueFieldCount(b, value->kind); ++i)
        formatValueField(b->fields[i], value, i);
}

void QV_CALL infoFetch(Control *control, int32_t tag, ControlValue *value) {
    if (tag != CT_VALUE) {
        getCommonAttr(control, tag, value);
        return;
    }
    ControlBody *b = controlBody(control);
    if (b->value.kind == VAL_TEXT) {
        // For text the caller supplies the buffer in a.text and its size in b.i.second; only the
        // characters are copied and the caller's pointer is kept.
        if (value->a.text && value->b.i.second > 0)
            copyBoundedText(value->a.text, value->b.i.second, b->value.a.text);
    } else {
        std::memcpy(value, &b->value, sizeof *value);
    }
}

void QV_CALL infoStore(Control *control, int32_t tag, ControlValue *value) {
    if (tag != CT_VALUE) {
        setCommonAttr(control, tag, value);
        return;
    }
    ControlBody *b = controlBody(control);
    if (b->value.kind == VAL_TEXT) {
        // The characters are copied into the control's buffer, cut to its size. Copying the whole
        // structure would replace the pointer with the caller's.
        if (value->a.text && b->value.a.text && b->value.b.i.second > 0)
            copyBoundedText(b->value.a.text, b->value.b.i.second, value->a.text);
    } else {
        std::memcpy(&b->value, value, sizeof b->value);
    }
    control->paint(control, DM_REFRESH);
}

void QV_CALL numericFieldEvent(void *user1, void *user2, int32_t code, void *) {
    Control *control = (Control *)user1;
    ControlBody *b = controlBody(control);
    int32_t index = (int32_t)(intptr_t)user2;
    int32_t event = code & 0xFFFF;
    if (event == WM_GE_INACTIVE) {
        ignoreEvent();
        return;
    }
    WmGadget *field = index >= 0 && index < b->fieldCount ? b->fields[index] : nullptr;
    // Parsing and then formatting again makes the field show the value as it was stored rather
    // than as it was typed.
    parseValueField(field, &b->value, index);
    formatValueField(field, &b->value, index);
    if (event == WM_GE_TAB || event == WM_GE_ENTER) {
        // In a three-field control Tab goes from field 0 to 1 to 2, and from 2 on to the next
        // control that takes focus.
        if (index < b->fieldCount - 1)
            focusOn(b->fields[index + 1]);
        else
            focusOn(nextFocusField(control));
    } else if (event == WM_GE_BACKTAB) {
        if (index > 0)
            focusOn(b->fields[index - 1]);
        else
            focusOn(previousFocusField(control));
    }
    // Runs for each event that gets this far, with the value committed and the focus already
    // moved.
    notifyChange(control);
}
