/* The control framework: making controls and placing them, the chain of a
 * panel's controls, draw modes, opening and closing fields, focus order. */
#include "panels/control.h"

#include <cstring>

#include "panels/draw_helpers.h"
#include "wmgr/core/checkpoint.h"
#include "wmgr/display/draw.h"

namespace {

// Creates controls by class name, stacks them down the panel and keeps them in a singly linked
// chain that runs from panel->firstControl through each body's next. Creation, freeing and the
// focus search all walk that chain. The shown count ties opening, closing and drawing together:
// while it is 0, applyDrawMode refuses to draw, so a control's fields must be opened before its
// painting has any effect. Field arrays may hold null slots, which the loops over them skip.
const int32_t kControlGap = 8;      // below the caption strip, and above the button strip
const int32_t kPanelSideRoom = 16;  // the panel is this much wider than its widest control

const ControlClass *findClass(const char *name) {
    if (!name) return nullptr;
    // The table ends at the row whose name is null; names must match exactly, including case.
    for (const ControlClass *c = controlClasses; c->name; ++c)
        if (std::strcmp(c->name, name) == 0) return c;
    return nullptr;
}

Control *lastControl(Panel *panel) {
    Control *c = panel->firstControl;
    while (c && controlBody(c)->next)
        c = controlBody(c)->next;
    return c;
}

void unlinkControl(Panel *panel, Control *control) {
    // Following the address of each link lets the first control be removed the same way as a later
    // one. A control that is not in the chain changes nothing.
    Control **link = &panel->firstControl;
    while (*link && *link != control)
        link = &controlBody(*link)->next;
    if (*link) *link = controlBody(control)->next;
}

}  // namespace

Control *QV_CALL makeControl(Panel *panel, const char *className, const ControlDesc *desc,
                             const char *caption) {
    if (!panel || !desc) return nullptr;
    const ControlClass *cls = findClass(className);
    if (!cls) return nullptr;
    Control *last = lastControl(panel);
    int32_t top =
        last ? controlBody(last)->top + controlBody(last)->height : panel->titleHeight + kControlGap;
    ControlBody *b = (ControlBody *)panelsAlloc(sizeof(ControlBody));
    if (!b) return nullptr;
    if (last)
        controlBody(last)->next = &b->control;
    else
        panel->firstControl = &b->control;
    // The default value and the handlers must be in place before create runs, since create may
    // replace the value or use the control.
    std::memcpy(&b->value, cls->defaultValue, sizeof b->value);
    b->control.paint = cls->paint;
    b->control.fetch = cls->fetch;
    b->control.store = cls->store;
    b->control.body = b;
    b->destroyFn = cls->destroy;
    b->kindName = cls->name;
    b->top = top;
    b->window = panel->window;
    b->panel = panel;
    b->caption = caption ? caption : "";
    // The body is already linked at this point, so a failure must unlink it before freeing it, or
    // the chain would lead to freed memory. destroyFn is not called, so create has to release its
    // own allocations before returning 0.
    if (!cls->create(&b->control, desc)) {
        unlinkControl(panel, &b->control);
        panelsFree(b, sizeof(ControlBody));
        return nullptr;
    }
    // The panel only grows here. With titleHeight 20, top 28 and height 30, any panel height below
    // 86 is raised to 86.
    if (panel->height - panel->titleHeight - kControlGap < b->top + b->height)
        panel->height = panel->titleHeight + b->top + b->height + kControlGap;
    if (panel->width - kPanelSideRoom < b->width) panel->width = b->width + kPanelSideRoom;
    return &b->control;
}

Control *QV_CALL followingControl(Panel *panel, Control *control) {
    if (!control) return panel ? panel->firstControl : nullptr;
    return controlBody(control)->next;
}

void freeControls(Panel *panel) {
    Control *c = panel->firstControl;
    while (c) {
        ControlBody *b = controlBody(c);
        // The next link is read first because it lies in the body that is about to be freed, as
        // does the Control itself.
        Control *next = b->next;
        if (b->destroyFn) b->destroyFn(c);
        panelsFree(b, sizeof(ControlBody));
        c = next;
    }
    panel->firstControl = nullptr;
}

int32_t applyDrawMode(Control *control, int32_t mode) {
    ControlBody *b = controlBody(control);
    // On a closed control no mode has an effect, not even on the state bits, so ghosting it before
    // it is opened is not remembered.
    if (b->shown == 0) return 0;
    switch (mode) {
    case DM_ERASE:
        b->state |= CS_GHOSTED | CS_ERASED;
        for (int32_t i = 0; i < b->fieldCount; ++i)
            if (b->fields[i]) wm_gadget_set_active(b->fields[i], 0);
        // A left or top below 3 is replaced by 2, which keeps the fill off the panel's outermost
        // two pixels.
        ds_fill(b->panel->drawctx, COLOUR_BACKGROUND, b->left < 3 ? 2 : b->left, b->top < 3 ? 2 : b->top,
                b->width, b->height);
        return 0;
    case DM_NORMAL:
        b->state &= ~(uint32_t)(CS_GHOSTED | CS_ERASED);
        for (int32_t i = 0; i < b->fieldCount; ++i)
            if (b->fields[i]) wm_gadget_set_active(b->fields[i], 1);
        return 1;
    case DM_GHOST:
        b->state |= CS_GHOSTED;
        for (int32_t i = 0; i < b->fieldCount; ++i)
            if (b->fields[i]) wm_gadget_set_active(b->fields[i], 0);
        return 1;
    case DM_REFRESH:
        // An erased control stays blank when its value changes; DM_NORMAL clears the erased bit
        // and lets refreshes draw again.
        return (b->state & CS_ERASED) ? 0 : 1;
    default:
        return 1;
    }
}

void openControlFields(Control *control) {
    ControlBody *b = controlBody(control);
    if (b->shown != 0) return;
    for (int32_t i = 0; i < b->fieldCount; ++i) {
        if (!b->fields[i]) continue;
        b->state = 0;
        wm_gadget_open(b->fields[i], b->window);
        // Counts the fields opened: three slots with one null give 2. A control without any gadget
        // gets 1 below, so that it still counts as open and can be painted.
        ++b->shown;
    }
    if (b->shown == 0) b->shown = 1;
}

void closeControlFields(Control *control) {
    ControlBody *b = controlBody(control);
    if (b->shown <= 0) return;
    for (int32_t i = 0; i < b->fieldCount; ++i)
        if (b->fields[i] && wm_gadget_is_open(b->fields[i])) wm_gadget_close(b->fields[i]);
    b->shown = 0;
}

namespace {

// A control's focus field when it can take the keyboard focus now: an
// edit field that is active (the control not ghosted or erased).
WmGadget *takingFocus(Control *c) {
    WmGadget *g = controlBody(c)->focusField;
    return g && g->kind == WM_GADGET_EDIT && wm_gadget_active(g) ? g : nullptr;
}

}  // namespace

WmGadget *nextFocusField(Control *control) {
    for (Control *c = controlBody(control)->next; c; c = controlBody(c)->next)
        if (WmGadget *g = takingFocus(c)) return g;
    return nullptr;
}

WmGadget *previousFocusField(Control *control) {
    // The chain has no backward links, so the search starts at the head and keeps the latest match
    // before the control. Like nextFocusField it does not wrap round; null means there is none.
    WmGadget *found = nullptr;
    Panel *panel = controlBody(control)->panel;
    for (Control *c = panel->firstControl; c && c != control; c = controlBody(c)->next)
        if (WmGadget *g = takingFocus(c)) found = g;
    return found;
}

void QV_CALL integerFetch(Control *control, int32_t tag, ControlValue *value) {
    if (tag == CT_VALUE)
        value->a.integer = controlBody(control)->value.a.integer;
    else
        getCommonAttr(control, tag, value);
}

int32_t ignoreEvent(void) { return 0; }

void notifyChange(Control *control) {
    ControlBody *b = controlBody(control);
    if (b->onChange) CK_CALL_CLIENT(b->onChange(control, b->clientData));
}

int32_t allocFields(ControlBody *body, int32_t count) {
    body->fields = (WmGadget **)panelsAlloc((uint32_t)(count * sizeof(WmGadget *)));
    if (!body->fields) return 0;
    // Set only after the allocation succeeds, so loops bounded by fieldCount do not run over a
    // missing array.
    body->fieldCount = count;
    return 1;
}

void freeFields(ControlBody *body) {
    if (!body->fields) return;
    for (int32_t i = 0; i < body->fieldCount; ++i)
        if (body->fields[i]) wm_gadget_free(body->fields[i]);
    // The size is worked out from fieldCount, which must therefore still hold the allocated count.
    // Clearing both members afterwards makes a second call return at once.
    panelsFree(body->fields, (uint32_t)(body->fieldCount * sizeof(WmGadget *)));
    body->fields = nullptr;
    body->fieldCount = 0;
}
