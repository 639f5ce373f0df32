/* The item list: the entry table, the enumeration over the host's
 * services, and the lookups between menu positions and identifiers.  The
 * services are looked up again at every use, through the lookup function
 * the client put in the descriptor. */
#include "panels/list_control.h"

#include <cstring>

#include "panels/control_paint.h"
#include "panels/draw_helpers.h"
#include "panels/slider_controls.h"
#include "sdk/qv_host_services.h"
#include "wmgr/display/glyph.h"
#include "wmgr/display/text.h"

namespace {

// Builds a pop-up of host items by walking the enumeration twice: once to size a single block,
// once to copy the names into it. The pop-up then reads its entries from that block through two
// callbacks. The value is a host identifier, so a choice walks the host again to turn a menu
// position into an identifier, and a store walks it to turn an identifier into a position. Both
// agree with the menu only while the host keeps the order it had at creation. The control's copy
// of the descriptor is the shared state: words 0 and 1 stay the client's, words 2 and 3 hold the
// table and its count.
const char kNone[] = " (none) ";
const int32_t kNameBuffer = LIST_NAME_LIMIT + 1;
const int32_t kMinimumWidth = 136;
const int32_t kLastItemKind = 3;

GlobalLookup lookupOf(const ControlBody *b) { return (GlobalLookup)b->desc.words[0]; }
int32_t listKind(const ControlBody *b) { return b->desc.words[1]; }
const char **entries(const ControlBody *b) { return (const char **)b->desc.words[2]; }
// Counts the " (none) " entry too, so it is one more than the number of items, and 0 while there
// is no table.
int32_t entryCount(const ControlBody *b) { return b->desc.words[3]; }

// Walks the enumeration: calls visit(identifier, name) for each item until
// it returns false.  A missing service gives an empty walk.
template <typename Visit>
void enumerate(const ControlBody *b, Visit visit) {
    GlobalLookup lookup = lookupOf(b);
    int32_t kind = listKind(b);
    if (kind == LIST_IMAGES) {
        const ImageListFuncs *images = (const ImageListFuncs *)lookup(QV_SERVICE_IMAGE_LIST, 0);
        // first and next are required for a walk; name is optional, and without it the visitor
        // gets a null name.
        if (!images || !images->first || !images->next) return;
        for (void *i = images->first(); i; i = images->next(i))
            if (!visit(i, images->name ? images->name(i) : nullptr)) return;
        return;
    }
    const ItemInfoFuncs *items = (const ItemInfoFuncs *)lookup(QV_SERVICE_ITEM_INFO, 0);
    if (!items || !items->first || !items->next) return;
    // LIST_ALL_ITEMS walks kinds 0 to 3 in turn; any other kind, say 2, gives from = to = 2 and a
    // single pass.
    int32_t from = kind == LIST_ALL_ITEMS ? 0 : kind, to = kind == LIST_ALL_ITEMS ? kLastItemKind : kind;
    for (int32_t k = from; k <= to; ++k)
        for (void *i = items->first(k, nullptr); i; i = items->next(i))
            if (!visit(i, items->name ? items->name(i) : nullptr)) return;
}

uint32_t tableSize(int32_t items) {
    // One block holds items + 2 pointers (" (none) ", the items, a closing null) and then the
    // names. With 8-byte pointers, 3 items take 5 * 8 + 3 * 66 = 238 bytes.
    return (uint32_t)((items + 2) * sizeof(char *) + (uint32_t)items * kNameBuffer);
}

// Item p (from 1) in enumeration order; past the end, the last item.
void *identifierAt(const ControlBody *b, int32_t position) {
    void *found = nullptr;
    int32_t count = 0;
    enumerate(b, [&](void *id, const char *) {
        found = id;
        // For position 2 the first visit returns 1 < 2 and goes on, the second returns 2 < 2 and
        // stops with that item in found. An empty walk leaves null.
        return ++count < position;
    });
    return found;
}

// 0 for null, the count from 1 of the first match, -1 without one.
int32_t positionOf(const ControlBody *b, void *identifier) {
    if (!identifier) return 0;
    int32_t count = 0, found = -1;
    enumerate(b, [&](void *id, const char *) {
        ++count;
        if (id != identifier) return true;
        found = count;
        return false;
    });
    return found;
}

int32_t QV_CALL countEntries(void *data) { return ((const ControlDesc *)data)->words[3]; }

const char *QV_CALL entryName(void *data, int32_t index) {
    const ControlDesc *d = (const ControlDesc *)data;
    const char **table = (const char **)d->words[2];
    int32_t count = d->words[3];
    if (!table || count <= 0) return kNone;
    // An index out of range at either end shows the last entry: with 4 entries, both -1 and 9 give
    // entry 3.
    if (index < 0 || index >= count) index = count - 1;
    return table[index];
}

void QV_CALL listEvent(void *user1, void *, int32_t code, void *) {
    Control *control = (Control *)user1;
    ControlBody *b = controlBody(control);
    int32_t event = code & 0xFFFF;
    if (event == WM_GE_INACTIVE) {
        ignoreEvent();
        return;
    }
    bool chosen = event == WM_GE_CHOSEN;
    if (chosen) {
        int32_t m = wm_popup_get_choice(b->fields[0]);
        // Position 0 is " (none) " and becomes null; items start at position 1, which is how
        // identifierAt counts.
        b->value.a.word = m <= 0 ? 0 : (intptr_t)identifierAt(b, m);
    }
    notifyChange(control);
    // Nothing else repaints the panel once the menu has closed: the button
    // shows the chosen entry only when the control draws it now.
    if (chosen) control->paint(control, DM_REFRESH);
}

void freeTable(ControlBody *b) {
    // panelsFree needs the size that was allocated, so the " (none) " entry is taken off the count
    // again. The zeroed words then make entryName fall back to " (none) ".
    if (entries(b)) panelsFree(entries(b), tableSize(entryCount(b) - 1));
    b->desc.words[2] = 0;
    b->desc.words[3] = 0;
}

}  // namespace

int32_t QV_CALL listCreate(Control *control, const ControlDesc *desc) {
    ControlBody *b = controlBody(control);
    if (!desc->words[0]) return 0;
    b->desc = *desc;
    // Whatever the client left in these words must not be taken for a table.
    b->desc.words[2] = b->desc.words[3] = 0;
    int32_t items = 0;
    // Counting stops at 16268815 items, so the byte count in tableSize stays within 32 bits.
    enumerate(b, [&](void *, const char *) { return ++items < INT32_MAX / 2 / kNameBuffer; });
    const char **table = (const char **)panelsAlloc(tableSize(items));
    if (!table) return 0;
    char *names = (char *)(table + items + 2);
    table[0] = kNone;
    int32_t filled = 0;
    enumerate(b, [&](void *, const char *name) {
        // A host whose list grew since the first walk must not write past the slots counted then.
        if (filled >= items) return false;
        char *slot = names + filled * kNameBuffer;
        std::strncpy(slot, name ? name : "", LIST_NAME_LIMIT);
        // strncpy writes no terminator when the name has 65 characters or more.
        slot[LIST_NAME_LIMIT] = 0;
        table[++filled] = slot;
        return true;
    });
    // A host whose list shrank between the two walks leaves empty names.
    for (int32_t i = filled + 1; i <= items; ++i)
        table[i] = names + (i - 1) * kNameBuffer;
    table[items + 1] = nullptr;
    b->desc.words[2] = (intptr_t)table;
    b->desc.words[3] = items + 1;
    int32_t widest = 0;
    for (int32_t i = 0; i <= items; ++i) {
        int32_t w = ds_text_width(table[i]);
        if (w > widest) widest = w;
    }
    int32_t gw = 0;
    ds_glyph_size(DS_GLYPH_UP_DOWN, &gw, nullptr);
    // A widest entry of 90 with a 12-pixel glyph gives 126, which is then raised to the minimum of
    // 136.
    int32_t pw = widest + gw + 24, capW = ds_text_width(b->caption);
    if (pw < kMinimumWidth) pw = kMinimumWidth;
    b->value.a.word = 0;
    if (!allocFields(b, 1)) {
        freeTable(b);
        return 0;
    }
    // The gadget gets the address of the control's own descriptor, so its callbacks see the table
    // through words 2 and 3 for as long as the gadget lives.
    WmGadget *g = wm_gadget_new_popup(countEntries, entryName, &b->desc, 1);
    if (!g) {
        freeFields(b);
        freeTable(b);
        return 0;
    }
    b->fields[0] = g;
    wm_gadget_set_user2(g, (void *)0);
    wm_gadget_set_rect(g, b->left + capW + 16, b->top + 8, pw, panelFontHeight() + 2);
    wm_gadget_set_event_fn(g, listEvent, control);
    b->height = panelFontHeight() + 18;
    b->width = capW + 16 + pw;
    return 1;
}

void QV_CALL listDestroy(Control *control) {
    ControlBody *b = controlBody(control);
    // The gadget goes before the table that its callbacks read.
    freeFields(b);
    freeTable(b);
}

void QV_CALL listPaint(Control *control, int32_t mode) {
    if (!applyDrawMode(control, mode)) return;
    ControlBody *b = controlBody(control);
    int32_t x, y, w, h;
    wm_gadget_get_rect(b->fields[0], &x, &y, &w, &h);
    // The text comes from the pop-up's current choice, not from the stored value, so listStore has
    // to set both.
    drawPopupButton(b->panel->drawctx, entryName(&b->desc, wm_popup_get_choice(b->fields[0])), x, y, w, h);
    drawControlCaption(b, b->left + 8);
}

void QV_CALL listStore(Control *control, int32_t tag, ControlValue *value) {
    if (tag != CT_VALUE) {
        setCommonAttr(control, tag, value);
        return;
    }
    ControlBody *b = controlBody(control);
    void *identifier = (void *)value->a.word;
    if ((intptr_t)identifier == b->value.a.word) return;
    int32_t position = positionOf(b, identifier);
    // An identifier the host does not list leaves value, choice and display as they were.
    if (position < 0) return;
    b->value.a.word = (intptr_t)identifier;
    wm_popup_set_choice(b->fields[0], position);
    control->paint(control, DM_REFRESH);
}
