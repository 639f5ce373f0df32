/* Attributes common to every control class, by control tag.  The word of
 * each travels at offset 4 of the ControlValue (a.word); nothing here
 * redraws. */
#include "panels/control.h"

#include "wmgr/display/text.h"

namespace {

// Answers reads and writes of the attributes that control classes share; the file controls, for
// one, pass every tag except CT_VALUE here. Reads take the control's own box from its body, but
// work out field positions from the gadgets' current rectangles. Writes that move the control or
// change its caption's width carry the field gadgets along, so that body and gadgets stay in step.
const int32_t kLabelGap = 10;

WmGadget *firstField(const ControlBody *b) {
    for (int32_t i = 0; i < b->fieldCount; ++i)
        if (b->fields[i]) return b->fields[i];
    return nullptr;
}

WmGadget *lastField(const ControlBody *b) {
    for (int32_t i = b->fieldCount - 1; i >= 0; --i)
        if (b->fields[i]) return b->fields[i];
    return nullptr;
}

// Shifts each existing field by the offset and keeps its size; an open gadget is moved through the
// window manager, a closed one only has its rectangle set.
void moveFields(ControlBody *b, int32_t dx, int32_t dy) {
    if (dx == 0 && dy == 0) return;
    for (int32_t i = 0; i < b->fieldCount; ++i) {
        WmGadget *g = b->fields[i];
        if (!g) continue;
        int32_t x, y, w, h;
        wm_gadget_get_rect(g, &x, &y, &w, &h);
        if (wm_gadget_is_open(g))
            wm_gadget_move(g, x + dx, y + dy, w, h);
        else
            wm_gadget_set_rect(g, x + dx, y + dy, w, h);
    }
}

int32_t captionWidth(const char *caption) { return caption && *caption ? ds_text_width(caption) : 0; }

}  // namespace

void getCommonAttr(Control *control, int32_t tag, ControlValue *value) {
    ControlBody *b = controlBody(control);
    WmGadget *first = firstField(b), *last = lastField(b);
    int32_t fx = 0, fy = 0, lx = 0, ly = 0, lw = 0, lh = 0;
    if (first) wm_gadget_get_rect(first, &fx, &fy, nullptr, nullptr);
    if (last) wm_gadget_get_rect(last, &lx, &ly, &lw, &lh);
    int32_t px = 0, py = 0;
    intptr_t w;
    switch (tag) {
    case CT_LEFT:
        w = b->left;
        break;
    case CT_TOP:
        w = b->top;
        break;
    case CT_WIDTH:
        w = b->width;
        break;
    case CT_HEIGHT:
        w = b->height;
        break;
    case CT_FIELD_LEFT:
        w = fx;
        break;
    case CT_FIELD_TOP:
        w = fy;
        break;
    case CT_FIELD_WIDTH:
        w = first ? lx + lw - fx : 0;
        // From the left edge of the first field to the right edge of the last: fields at 100 and
        // 180, the last 40 wide, give 180 + 40 - 100 = 120.
        break;
    case CT_FIELD_HEIGHT:
        w = first ? ly + lh - fy : 0;
        break;
    case CT_LABEL_SPAN:
        // For a file control with a caption 40 wide the edit field starts 66 right of the control,
        // so the span is 66 - 10 = 56.
        w = first ? fx - b->left - kLabelGap : 0;
        break;
    case CT_POINTER_X:
    case CT_POINTER_Y:
        wm_window_mouse_pos(b->window, &px, &py);
        w = tag == CT_POINTER_X ? px - fx : py - fy;
        break;
    case CT_STATE:
        w = (intptr_t)b->state;
        break;
    case CT_SPARE:
        w = b->spare;
        break;
    case CT_ON_CHANGE:
        w = (intptr_t)b->onChange;
        break;
    case CT_CAPTION:
        value->a.text = (char *)b->caption;
        value->b.i.second = 0;
        return;
    case CT_CLIENT_DATA:
        w = (intptr_t)b->clientData;
        break;
    case CT_PANEL:
        w = (intptr_t)b->panel;
        break;
    case CT_PANEL_FUNCS:
        w = (intptr_t)b->panel->funcs;
        break;
    default:
        return;  // unknown tags write nothing
    }
    value->a.word = w;
}

void setCommonAttr(Control *control, int32_t tag, ControlValue *value) {
    ControlBody *b = controlBody(control);
    intptr_t w = value->a.word;
    switch (tag) {
    case CT_LEFT:
        // The offset needs the old left edge, so the fields move before it is overwritten.
        moveFields(b, (int32_t)w - b->left, 0);
        b->left = (int32_t)w;
        break;
    case CT_TOP:
        moveFields(b, 0, (int32_t)w - b->top);
        b->top = (int32_t)w;
        break;
    case CT_STATE:
        b->state = (uint32_t)w;
        break;
    case CT_SPARE:
        b->spare = w;
        break;
    case CT_ON_CHANGE:
        b->onChange = (ControlChangeFn)w;
        break;
    case CT_CAPTION: {
        const char *caption = value->a.text ? value->a.text : "";
        // Measured before the old caption is replaced: growing from 40 to 55 pixels widens the
        // control by 15 and pushes its fields 15 to the right.
        int32_t change = captionWidth(caption) - captionWidth(b->caption);
        b->width += change;
        // Only the pointer is kept, so the text must stay valid for as long as it is the caption.
        b->caption = caption;
        moveFields(b, change, 0);
        break;
    }
    case CT_CLIENT_DATA:
        b->clientData = (void *)w;
        break;
    default:
        break;  // read-only and unknown tags: nothing
    }
}
