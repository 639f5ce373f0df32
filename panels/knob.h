/* Drag knobs: small arrow buttons next to an edit field that change one
 * element of a control's value by one unit per two pixels of sideways
 * pointer motion.  Each knob is a pointer area of the panel's input
 * manager, bound to the module-wide drag handler, which holds the pointer
 * while the button is down. */
#ifndef QV_PANELS_KNOB_H
#define QV_PANELS_KNOB_H

#include "panels/control.h"

typedef struct KnobArea {
    WmArea base;
    Control *knobOwner;
    int32_t knobX, knobY, knobW, knobH; /* in the panel window's client area */
    int32_t component;                  /* element of the stored value it edits */
    int32_t startValue;                 /* the element when the button went down */
    WmBinding *binding;                 /* its binding to the drag handler */
    int32_t dragging;                   /* 1 from a press it took to the release */
} KnobArea;

/* Installs the knob press, drag and release functions on the module-wide
 * drag handler (newPanel does this each time it initialises it). */
void installKnobDrag(WmHandler *dragHandler);

/* Allocates `count` knobs for the control's edit fields 0..count-1, places
 * each right of its field, registers and binds it; 0 when a knob cannot be
 * had or registered and bound (memory ran out, or the panel has no pointer
 * input): nothing is left registered then. */
int32_t makeKnobs(Control *control, int32_t count);
/* Unbinds, unregisters and frees the control's knobs. */
void freeKnobs(Control *control);
/* Places knob i right of edit field i again (a moved control keeps working
 * knobs) and draws it raised. */
void drawKnob(Control *control, int32_t i);

#endif
