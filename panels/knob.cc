/* The knob mechanism: hit test, press, drag and release of a knob. */
#include "panels/knob.h"

#include "panels/colour_controls.h"
#include "panels/colour_convert.h"
#include "panels/draw_helpers.h"
#include "panels/value_field.h"

namespace {

const int32_t kKnobGap = 4;  // between an edit field and its knob

// The right and bottom edges count as on the knob.
int32_t QV_CALL knobHit(WmArea *area, int32_t x, int32_t y) {
    KnobArea *k = (KnobArea *)area;
    return k->knobX <= x && x <= k->knobX + k->knobW && k->knobY <= y && y <= k->knobY + k->knobH;
}

void placeKnob(KnobArea *k, WmGadget *field) {
    int32_t x = 0, y = 0, w = 0;
    if (field) wm_gadget_get_rect(field, &x, &y, &w, nullptr);
    k->knobX = x + w + kKnobGap;
    k->knobY = y;
    miniButtonSize(&k->knobW, &k->knobH);
}

// A ghosted or erased control is disabled: its knobs take no press, and the
// drag and release that follow it change and draw nothing.
void QV_CALL knobPress(WmHandler *, WmArea *area) {
    KnobArea *k = (KnobArea *)area;
    ControlBody *b = controlBody(k->knobOwner);
    k->dragging = (b->state & (CS_GHOSTED | CS_ERASED)) == 0;
    if (!k->dragging) return;
    drawArrowButton(b->panel->drawctx, 1, k->knobX, k->knobY, k->knobW, k->knobH);
    k->startValue = qvIntElement(&b->value, k->component);
}

// Each step counts from the press point, so pushing past a limit and
// coming back does not accumulate.  onChange waits for the release.
void QV_CALL knobDrag(WmHandler *, WmArea *area) {
    KnobArea *k = (KnobArea *)area;
    if (!k->dragging) return;
    Control *control = k->knobOwner;
    ControlBody *b = controlBody(control);
    int64_t n = (int64_t)k->startValue + ((int64_t)area->x - area->startX) / 2;
    if (n > INT32_MAX) n = INT32_MAX;
    if (n < INT32_MIN) n = INT32_MIN;
    qvSetIntElement(&b->value, k->component, (int32_t)n);
    clampValueElement(&b->value, k->component, b->desc.words[1], b->desc.words[2]);
    if (k->component < b->fieldCount) formatValueField(b->fields[k->component], &b->value, k->component);
    drawSwatchByClass(control);
}

void QV_CALL knobRelease(WmHandler *, WmArea *area) {
    KnobArea *k = (KnobArea *)area;
    if (!k->dragging) return;
    k->dragging = 0;
    Control *control = k->knobOwner;
    control->paint(control, DM_NORMAL);
    notifyChange(control);
}

}  // namespace

void installKnobDrag(WmHandler *dragHandler) {
    dragHandler->press = knobPress;
    dragHandler->drag = knobDrag;
    dragHandler->release = knobRelease;
}

int32_t makeKnobs(Control *control, int32_t count) {
    ControlBody *b = controlBody(control);
    b->knobs = (KnobArea *)panelsAlloc((uint32_t)(count * sizeof(KnobArea)));
    if (!b->knobs) return 0;
    b->knobCount = count;
    Panel *panel = b->panel;
    WmHandler *drag = panel->dragHandler;
    for (int32_t i = 0; i < count; ++i) {
        KnobArea *k = &b->knobs[i];
        wm_area_init(&k->base);
        k->base.hit = knobHit;
        k->knobOwner = control;
        k->component = i;
        placeKnob(k, i < b->fieldCount ? b->fields[i] : nullptr);
        if (panel->input) wm_input_add_area(panel->input, &k->base, 0);
        WmBinding *before = drag->binding;
        if (k->base.node) wm_input_add_handler(panel->input, drag, &k->base, 0);
        if (!k->base.node || drag->binding == before) {  // a knob nobody could press
            freeKnobs(control);
            return 0;
        }
        k->binding = drag->binding;
        ++panel->dragBindings;
    }
    return 1;
}

// The drag handler keeps one binding pointer but is bound once per knob:
// each knob removes its own binding by pointing the handler at it.
void freeKnobs(Control *control) {
    ControlBody *b = controlBody(control);
    if (!b->knobs) return;
    Panel *panel = b->panel;
    WmHandler *drag = panel->dragHandler;
    for (int32_t i = 0; i < b->knobCount; ++i) {
        KnobArea *k = &b->knobs[i];
        if (k->binding) {
            WmBinding *latest = drag->binding == k->binding ? nullptr : drag->binding;
            drag->binding = k->binding;
            wm_input_remove_handler(drag);
            drag->binding = latest;
            k->binding = nullptr;
            --panel->dragBindings;
        }
        wm_input_remove_area(&k->base);
    }
    panelsFree(b->knobs, (uint32_t)(b->knobCount * sizeof(KnobArea)));
    b->knobs = nullptr;
    b->knobCount = 0;
}

void drawKnob(Control *control, int32_t i) {
    ControlBody *b = controlBody(control);
    if (i >= b->knobCount) return;
    KnobArea *k = &b->knobs[i];
    placeKnob(k, i < b->fieldCount ? b->fields[i] : nullptr);
    drawArrowButton(b->panel->drawctx, 0, k->knobX, k->knobY, k->knobW, k->knobH);
}
