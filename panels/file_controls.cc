/* File controls.  The block of each control holds its field array and,
 * after it, the name buffer that the stored value's text points to. */
#include "panels/file_controls.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

#include "panels/control_paint.h"
#include "panels/draw_helpers.h"
#include "panels/file_requester.h"
#include "panels/value_text.h"
#include "wmgr/display/draw.h"
#include "wmgr/display/glyph.h"
#include "wmgr/display/text.h"

namespace {

// Implements two controls that hold a file name: one with an edit field and an arrow button, one
// with a single button. Creation allocates one block for gadget pointers and name buffer, then
// adds the gadgets. Gadget events copy typed text or the requester's choice into the buffer and
// report the change. Fetch and store use the edit field's text for the first control and the name
// buffer for the second. The field index kept in each gadget tells the event function which one
// was used.
const int32_t kEditIndex = 0, kArrowIndex = 1;
const int32_t kCaptionLeft = 8;
const int32_t kArrowWidth = 16, kArrowHeight = 13;
const int32_t kArrowCorners = 1;

// Used for both allocation and release, so that the two sizes agree. With 8-byte pointers two
// fields need 2 * 8 + 300 = 316 bytes.
uint32_t blockSize(int32_t fields) { return (uint32_t)(fields * sizeof(WmGadget *)) + FILE_NAME_BUFFER; }

// The buffer starts right behind the last field pointer, so the result is valid only while the
// block exists and fieldCount matches it.
char *nameBuffer(const ControlBody *b) { return (char *)(b->fields + b->fieldCount); }

// The block for `fields` gadgets and the empty name buffer, which becomes
// the stored value; false when it cannot be had.
bool allocBlock(ControlBody *b, int32_t fields) {
    b->fields = (WmGadget **)panelsAlloc(blockSize(fields));
    if (!b->fields) return false;
    // Must be set before nameBuffer is called below, which uses the count to find the buffer.
    b->fieldCount = fields;
    b->value.kind = VAL_TEXT;
    b->value.a.text = nameBuffer(b);
    b->value.b.i.second = FILE_NAME_BUFFER;
    return true;
}

void freeBlock(ControlBody *b) {
    // Makes a repeated call harmless: after a failed creation has freed the block, a later destroy
    // finds nothing to do.
    if (!b->fields) return;
    for (int32_t i = 0; i < b->fieldCount; ++i)
        if (b->fields[i]) wm_gadget_free(b->fields[i]);
    // The size depends on fieldCount, so the block is released before the count is cleared.
    panelsFree(b->fields, blockSize(b->fieldCount));
    b->fields = nullptr;
    b->fieldCount = 0;
    b->value.a.text = nullptr;
}

// Makes field `index` with its rectangle and the event function; false
// (and the block freed) when the gadget cannot be made.
bool makeField(Control *control, int32_t index, WmGadget *g, int32_t x, int32_t y, int32_t w, int32_t h,
               WmGadgetEventFn event) {
    ControlBody *b = controlBody(control);
    if (!g) {
        freeBlock(b);
        return false;
    }
    b->fields[index] = g;
    // fileEvent gets this index back as user2 and uses it to tell the edit field from the arrow.
    wm_gadget_set_user2(g, (void *)(intptr_t)index);
    wm_gadget_set_rect(g, x, y, w, h);
    wm_gadget_set_event_fn(g, event, control);
    return true;
}

void keepName(ControlBody *b, const char *name) { copyBoundedText(nameBuffer(b), FILE_NAME_BUFFER, name); }

// Runs the requester from the name buffer; the chosen name goes into it,
// a cancel empties it.  The panel's window is made active again after.
bool requestName(ControlBody *b) {
    // A null result also comes back when the host offers no requester, and it empties the name
    // just as a cancel does.
    const char *chosen = runFileRequester(b->panel->funcs->hostLookup, b->caption, nameBuffer(b));
    keepName(b, chosen ? chosen : "");
    HWND panelWindow = wm_window_handle(b->window);
    if (panelWindow) SetActiveWindow(panelWindow);
    return chosen != nullptr;
}

void QV_CALL fileEvent(void *user1, void *user2, int32_t code, void *) {
    Control *control = (Control *)user1;
    ControlBody *b = controlBody(control);
    // The event is in the low 16 bits of the code. An inactive event changes no name and is not
    // reported as a change.
    if ((code & 0xFFFF) == WM_GE_INACTIVE) {
        ignoreEvent();
        return;
    }
    WmGadget *edit = b->fields[kEditIndex];
    if ((int32_t)(intptr_t)user2 == kEditIndex) {
        const char *typed = wm_edit_get_text(edit);
        keepName(b, typed ? typed : "");
        // Tab and Shift+Tab keep the focus in the field (the edit gadget
        // handed it to the panel window), caret and selection as they
        // were, so that what is typed next goes on into the name; Enter
        // leaves it with the panel, whose next Enter ends it.
        int32_t event = code & 0xFFFF;
        if ((event == WM_GE_TAB || event == WM_GE_BACKTAB) && edit && wm_gadget_is_open(edit))
            SetFocus(edit->hwnd);
    } else if (requestName(b)) {
        // The requester's choice has only reached the name buffer so far; the edit field must show
        // it too, because fileTextFetch reads the field.
        wm_edit_set_text(edit, nameBuffer(b));
        wm_gadget_redraw(edit);
    }
    notifyChange(control);
}

void QV_CALL fileButtonEvent(void *user1, void *, int32_t code, void *) {
    Control *control = (Control *)user1;
    ControlBody *b = controlBody(control);
    if ((code & 0xFFFF) == WM_GE_INACTIVE) {
        ignoreEvent();
        return;
    }
    requestName(b);
    notifyChange(control);
}

void rectOf(const WmGadget *g, int32_t *x, int32_t *y, int32_t *w, int32_t *h) {
    wm_gadget_get_rect(g, x, y, w, h);
}

}  // namespace

void copyFileValue(char *buffer, int32_t length, const char *text) {
    if (!buffer || length < 1) return;
    if (!text) text = "";
    // With length 4, "ab" becomes a, b and two zeros, while "abcdef" becomes "abcd" without a
    // closing zero, so the receiver must not rely on one.
    std::strncpy(buffer, text, (size_t)length);
}

const char *fileControlName(Control *control) { return nameBuffer(controlBody(control)); }

// Returns the number of fields, or 0 on failure, when makeField has already freed the block.
int32_t QV_CALL fileCreate(Control *control, const ControlDesc *desc) {
    ControlBody *b = controlBody(control);
    b->desc = *desc;
    int32_t f = panelFontHeight(), capW = ds_text_width(b->caption);
    char spec[16];
    // The first word of the description is the field's width in average characters. A sign and ten
    // digits still fit the 16 bytes.
    std::snprintf(spec, sizeof spec, "@%d", (int)desc->words[0]);
    int32_t tw = ds_layout_width(spec) + 4;
    b->width = capW + 16;
    b->height = f + 20;
    if (!allocBlock(b, 2)) return 0;
    WmGadget *edit = wm_gadget_new_edit();
    // Relies on the width being just caption + 16 here; the field's own width is added afterwards.
    // With a caption of 40 and a field of 120, the edit field starts at 66, the arrow at 186, and
    // the final width is 56 + 120 + 32 = 208.
    if (!makeField(control, kEditIndex, edit, b->left + b->width + 10, b->top + 10, tw, 16, fileEvent))
        return 0;
    wm_edit_set_text(edit, nameBuffer(b));
    b->width += tw;
    if (!makeField(control, kArrowIndex, wm_gadget_new_area(), b->left + capW + 16 + tw + 10,
                   b->top + (f + 20 - 11) / 2, kArrowWidth, kArrowHeight, fileEvent))
        return 0;
    b->width += 32;
    b->focusField = edit;
    return 2;
}

int32_t QV_CALL fileButtonCreate(Control *control, const ControlDesc *desc) {
    ControlBody *b = controlBody(control);
    b->desc = *desc;
    int32_t f = panelFontHeight(), capW = ds_text_width(b->caption);
    b->width = capW + 16;
    b->height = f + 6;
    if (!allocBlock(b, 1)) return 0;
    if (!makeField(control, 0, wm_gadget_new_area(), b->left + 8, b->top + 8, capW + 16, f + 6,
                   fileButtonEvent))
        return 0;
    // Added after the gadget is placed: 16 more each way leaves a margin of 8 on all four sides of
    // the button.
    b->height += 16;
    b->width += 16;
    return 1;
}

void QV_CALL fileDestroy(Control *control) { freeBlock(controlBody(control)); }

void QV_CALL filePaint(Control *control, int32_t mode) {
    if (!applyDrawMode(control, mode)) return;
    ControlBody *b = controlBody(control);
    DrawCtx *ctx = b->panel->drawctx;
    wm_gadget_redraw(b->fields[kEditIndex]);
    drawFieldBevel(ctx, b->fields[kEditIndex]);
    int32_t x, y, w, h;
    rectOf(b->fields[kArrowIndex], &x, &y, &w, &h);
    ds_draw_button(ctx, 0, x, y, w, h, kArrowCorners);
    drawGlyphCentred(ctx, DS_GLYPH_RIGHT, COLOUR_TEXT, x, y, w, h);
    drawControlCaption(b, b->left + kCaptionLeft);
}

void QV_CALL fileButtonPaint(Control *control, int32_t mode) {
    if (!applyDrawMode(control, mode)) return;
    ControlBody *b = controlBody(control);
    // The first character is read without a null check, which holds for captions set through
    // setCommonAttr, as it turns null into an empty text.
    if (!b->caption[0]) return;
    int32_t x, y, w, h;
    rectOf(b->fields[0], &x, &y, &w, &h);
    drawTextButton(b->panel->drawctx, b->caption, 0, x, y, w, h);
}

void QV_CALL fileTextFetch(Control *control, int32_t tag, ControlValue *value) {
    if (tag != CT_VALUE) {
        getCommonAttr(control, tag, value);
        return;
    }
    const char *text = wm_edit_get_text(controlBody(control)->fields[kEditIndex]);
    // The caller provides the destination in a.text and its size in b.i.second; the text is copied
    // there and no pointer into the gadget is handed out.
    copyFileValue(value->a.text, value->b.i.second, text);
}

void QV_CALL fileTextStore(Control *control, int32_t tag, ControlValue *value) {
    if (tag != CT_VALUE) {
        setCommonAttr(control, tag, value);
        return;
    }
    wm_edit_set_text(controlBody(control)->fields[kEditIndex], value->a.text ? value->a.text : "");
}

void QV_CALL fileBufferFetch(Control *control, int32_t tag, ControlValue *value) {
    if (tag != CT_VALUE) {
        getCommonAttr(control, tag, value);
        return;
    }
    copyFileValue(value->a.text, value->b.i.second, nameBuffer(controlBody(control)));
}

void QV_CALL fileBufferStore(Control *control, int32_t tag, ControlValue *value) {
    if (tag != CT_VALUE) {
        setCommonAttr(control, tag, value);
        return;
    }
    // A null text clears the name. The change function is not called for a store, only for gadget
    // events.
    keepName(controlBody(control), value->a.text ? value->a.text : "");
}
