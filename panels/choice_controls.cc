/* Choices and pop-ups.  The item list is the client's array of item names
 * ended by a null pointer (the descriptor's first class word); the control
 * keeps the pointer and reads the array whenever it measures, draws or
 * opens its menu. */
#include "panels/choice_controls.h"

#include "panels/button_controls.h"
#include "panels/control_paint.h"
#include "panels/draw_helpers.h"
#include "wmgr/display/draw.h"
#include "wmgr/display/glyph.h"
#include "wmgr/display/text.h"

namespace {

// Builds, draws and serves item choosers whose value is an item index. A create copies the
// descriptor into the control body, measures the items and makes either one area gadget per item
// or a single pop-up gadget; the gadget's user words carry the control and the field index back to
// the event function. Events update the value and notify the client, and painting reads the value
// to pick the pressed button or the shown item. A pop-up gadget also holds a choice of its own,
// which the events, stores and paints have to keep in step with the value.
const int32_t kFieldInset = 8;   // fields from the caption's right and the control's top
const int32_t kCaptionLeft = 8;  // caption from the control's left
const int32_t kButtonRoom = 10;  // a button is its widest item + 10
const int32_t kPopupRoom = 24;   // a pop-up button adds this and its arrow glyph
const int32_t kArrowInset = 12;  // the style-2 arrows from the button's right edge

// Corner flags of a button by its place: the corners that meet a
// neighbour are squared.
const int32_t kRowFirst = 10, kRowLast = 5, kColumnFirst = 12, kColumnLast = 3, kMiddle = 15;

const char *const *itemList(const ControlDesc *d) { return (const char *const *)d->words[0]; }

int32_t itemCount(const ControlDesc *d) {
    const char *const *items = itemList(d);
    int32_t n = 0;
    // A null list counts as empty, and the first null entry ends the list, so itemAt and
    // widestItem never index past it.
    while (items && items[n])
        ++n;
    return n;
}

// Item i, item 0 for a negative index, none at or past the end.
const char *itemAt(const ControlDesc *d, int32_t i) {
    if (i < 0) i = 0;
    return i < itemCount(d) ? itemList(d)[i] : nullptr;
}

int32_t widestItem(const ControlDesc *d) {
    int32_t widest = 0, n = itemCount(d);
    for (int32_t i = 0; i < n; ++i) {
        int32_t w = ds_text_width(itemList(d)[i]);
        if (w > widest) widest = w;
    }
    return widest;
}

int32_t glyphWidth(uint32_t glyph) {
    int w = 0, h = 0;
    ds_glyph_size(glyph, &w, &h);
    return w;
}

int32_t QV_CALL popupCount(void *desc) { return itemCount((const ControlDesc *)desc); }
const char *QV_CALL popupName(void *desc, int32_t index) { return itemAt((const ControlDesc *)desc, index); }

int32_t choiceStyle(const ControlBody *b) { return (int32_t)b->desc.words[1]; }

bool isPopupStyle(const ControlBody *b) { return choiceStyle(b) == CHOICE_POPUP; }

// After a menu choice the pop-up button shows the chosen item: nothing
// else repaints the panel once the menu has closed.
void showMenuChoice(Control *control) { control->paint(control, DM_REFRESH); }

void QV_CALL choiceEvent(void *user1, void *user2, int32_t code, void *) {
    Control *control = (Control *)user1;
    ControlBody *b = controlBody(control);
    int32_t event = code & 0xFFFF, index = (int32_t)(intptr_t)user2;
    if (event == WM_GE_INACTIVE) {
        ignoreEvent();
        return;
    }
    bool chosen = event == WM_GE_CHOSEN && isPopupStyle(b);
    if (chosen) {
        b->value.a.integer = wm_popup_get_choice(b->fields[0]);
    } else if (index != b->value.a.integer) {
        // In a row or column the field index is the item index: pressing button 2 while 0 is set
        // stores 2 and repaints. Pressing the button that is already set changes nothing, yet the
        // client is still notified below.
        b->value.a.integer = index;
        control->paint(control, DM_NORMAL);
    }
    notifyChange(control);
    if (chosen) showMenuChoice(control);
}

void QV_CALL popupEvent(void *user1, void *, int32_t code, void *) {
    Control *control = (Control *)user1;
    ControlBody *b = controlBody(control);
    int32_t event = code & 0xFFFF;
    if (event == WM_GE_INACTIVE) {
        ignoreEvent();
        return;
    }
    // The choice is taken over before notifyChange, so the client reads the new index. Other
    // active events notify with the value unchanged.
    if (event == WM_GE_CHOSEN) b->value.a.integer = wm_popup_get_choice(b->fields[0]);
    notifyChange(control);
    if (event == WM_GE_CHOSEN) showMenuChoice(control);
}

// The callbacks work on the body's own descriptor, so b->desc has to be filled before the gadget
// is made.
WmGadget *newPopupField(ControlBody *b) { return wm_gadget_new_popup(popupCount, popupName, &b->desc, 1); }

// For three buttons in a row the results are 10, 15 and 5, in a column 12, 15 and 3; the middle
// value is the two end values combined.
int32_t cornersOf(int32_t i, int32_t n, bool column) {
    if (i == 0) return column ? kColumnFirst : kRowFirst;
    if (i == n - 1) return column ? kColumnLast : kRowLast;
    return kMiddle;
}

void drawPopupField(ControlBody *b, const WmGadget *g) {
    int32_t x, y, w, h;
    wm_gadget_get_rect(g, &x, &y, &w, &h);
    drawPopupButton(b->panel->drawctx, itemAt(&b->desc, b->value.a.integer), x, y, w, h);
}

}  // namespace

int32_t QV_CALL choiceCreate(Control *control, const ControlDesc *desc) {
    ControlBody *b = controlBody(control);
    // This copy must come first, because the style, the measuring, the painting and the menu all
    // read the body's descriptor. Only the descriptor is copied, not the item array it points to.
    b->desc = *desc;
    int32_t style = choiceStyle(b), n = itemCount(&b->desc);
    int32_t f = panelFontHeight(), ih = f + 2, capW = ds_text_width(b->caption);
    int32_t iw = widestItem(&b->desc) + kButtonRoom;
    int32_t fields = n;
    if (style == CHOICE_POPUP) {
        // Room for two arrow widths is added: a widest item of 60 and an arrow of 8 give 60 + 10 +
        // 16 = 86.
        iw += 2 * glyphWidth(DS_GLYPH_DOWN);
        fields = 1;
    }
    b->width = capW + 16;
    b->value.a.integer = 0;
    // A row or column without items fails here, before a gadget exists; the pop-up style always
    // asks for one field.
    if (fields == 0 || !allocFields(b, fields)) return 0;
    int32_t x = b->left + capW + 16, y = b->top + kFieldInset;
    for (int32_t i = 0; i < fields; ++i) {
        WmGadget *g = style == CHOICE_POPUP ? newPopupField(b) : wm_gadget_new_area();
        if (!g) {
            // Gadgets from earlier rounds are already in b->fields, so this releases them together
            // with the array.
            freeFields(b);
            return 0;
        }
        b->fields[i] = g;
        wm_gadget_set_event_fn(g, choiceEvent, control);
        wm_gadget_set_user2(g, (void *)(intptr_t)i);
        wm_gadget_set_rect(g, x, y, iw, ih);
        // Neighbours overlap by one pixel so that their borders share a line: buttons 50 wide
        // starting at 100 lie at 100, 149 and 198.
        if (style == CHOICE_COLUMN)
            y += ih - 1;
        else
            x += iw - 1;
    }
    if (style == CHOICE_COLUMN) {
        b->width += iw;
        b->height = n * ih + 16;
    } else {
        // Full widths are counted in spite of the overlap, so three buttons of 50 reserve 150
        // pixels and cover 148.
        b->width += fields * iw;
        b->height = f + 18;
    }
    // The field count doubles as the success result; the check above has ruled out 0.
    return fields;
}

int32_t QV_CALL popupCreate(Control *control, const ControlDesc *desc) {
    ControlBody *b = controlBody(control);
    b->desc = *desc;
    int32_t f = panelFontHeight(), capW = ds_text_width(b->caption);
    int32_t iw = widestItem(&b->desc) + kPopupRoom + glyphWidth(DS_GLYPH_UP_DOWN);
    b->value.a.integer = 0;
    b->width = capW + 16;
    if (!allocFields(b, 1)) return 0;
    WmGadget *g = newPopupField(b);
    if (!g) {
        freeFields(b);
        return 0;
    }
    b->fields[0] = g;
    wm_gadget_set_event_fn(g, popupEvent, control);
    wm_gadget_set_user2(g, (void *)0);
    wm_gadget_set_rect(g, b->left + capW + 16, b->top + kFieldInset, iw, f + 2);
    b->height = f + 18;
    b->width += iw;
    return 1;
}

void QV_CALL choiceDestroy(Control *control) { freeFields(controlBody(control)); }

void QV_CALL choicePaint(Control *control, int32_t mode) {
    if (!applyDrawMode(control, mode)) return;
    ControlBody *b = controlBody(control);
    DrawCtx *ctx = b->panel->drawctx;
    if (isPopupStyle(b)) {
        drawPopupField(b, b->fields[0]);
        int32_t x, y, w, h;
        wm_gadget_get_rect(b->fields[0], &x, &y, &w, &h);
        // The two arrows lie either side of the button's middle: with y 0 and h 20 they are drawn
        // at 6 and 12.
        ds_draw_glyph(ctx, DS_GLYPH_UP, COLOUR_TEXT, x + w - kArrowInset, y + h / 2 - 4);
        ds_draw_glyph(ctx, DS_GLYPH_DOWN, COLOUR_TEXT, x + w - kArrowInset, y + h / 2 + 2);
    } else {
        bool column = choiceStyle(b) == CHOICE_COLUMN;
        for (int32_t i = 0; i < b->fieldCount; ++i) {
            int32_t x, y, w, h;
            wm_gadget_get_rect(b->fields[i], &x, &y, &w, &h);
            drawChoiceButton(ctx, itemAt(&b->desc, i), i == b->value.a.integer ? 1 : 0,
                             cornersOf(i, b->fieldCount, column), x, y, w, h);
        }
    }
    drawControlCaption(b, b->left + kCaptionLeft);
}

void QV_CALL popupPaint(Control *control, int32_t mode) {
    if (!applyDrawMode(control, mode)) return;
    ControlBody *b = controlBody(control);
    // The gadget's choice overrides the body's integer at every paint that gets this far. That is
    // why popupStore sets the gadget before it calls buttonFamilyStore, whose repaint would
    // otherwise bring the old index back.
    b->value.a.integer = wm_popup_get_choice(b->fields[0]);
    drawPopupField(b, b->fields[0]);
    drawControlCaption(b, b->left + kCaptionLeft);
}

void QV_CALL choiceStore(Control *control, int32_t tag, ControlValue *value) {
    ControlBody *b = controlBody(control);
    // The gadget is set before buttonFamilyStore updates the integer; afterwards the two values
    // would compare equal and the gadget would keep its old choice.
    if (tag == CT_VALUE && isPopupStyle(b) && value->a.integer != b->value.a.integer)
        wm_popup_set_choice(b->fields[0], value->a.integer);
    buttonFamilyStore(control, tag, value);
}

void QV_CALL popupStore(Control *control, int32_t tag, ControlValue *value) {
    if (tag == CT_VALUE) wm_popup_set_choice(controlBody(control)->fields[0], value->a.integer);
    buttonFamilyStore(control, tag, value);
}
