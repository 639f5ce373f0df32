/* The control framework: the ControlBody behind every Control, the class
 * table, placement by makeControl, the common attributes, draw modes,
 * opening and closing of fields and the keyboard focus order. */
#ifndef QV_PANELS_CONTROL_H
#define QV_PANELS_CONTROL_H

#include <stdint.h>

#include "panels/panel.h"

typedef int32_t(QV_CALL *ControlCreateFn)(Control *control, const ControlDesc *desc);
typedef void(QV_CALL *ControlDestroyFn)(Control *control);

typedef struct ControlBody {
    const char *kindName; /* the class name in the class table */
    const char *caption;  /* by reference; never null */
    int32_t left, top;
    int32_t width, height;
    uint32_t state; /* CS_ bits */
    void *clientData;
    ControlValue value; /* starts as the class's default value */
    ControlDesc desc;
    WmWindow *window;
    Panel *panel;
    int32_t shown;        /* 0 while the fields are closed */
    int32_t fieldCount;   /* slots in fields */
    WmGadget **fields;    /* a slot is null when its gadget could not be made */
    WmGadget *focusField; /* null: the control takes no focus */
    Control *next;
    ControlDestroyFn destroyFn;
    intptr_t spare;
    ControlChangeFn onChange;
    char *ownText;          /* a text buffer the class allocated for the value, or null;
                               kept apart because a client's store may replace the value */
    struct KnobArea *knobs; /* drag knobs of the mini classes, or null */
    int32_t knobCount;
    Control control; /* what the client holds */
} ControlBody;

/* One row of the class table. */
typedef struct ControlClass {
    const char *name;
    const ControlValue *defaultValue;
    ControlCreateFn create;
    ControlDestroyFn destroy;
    ControlPaintFn paint;
    ControlValueFn fetch;
    ControlValueFn store;
} ControlClass;

/* The class table, ended by an all-zero row. */
extern const ControlClass controlClasses[];

static inline ControlBody *controlBody(Control *control) { return (ControlBody *)control->body; }

Control *QV_CALL makeControl(Panel *panel, const char *className, const ControlDesc *desc,
                             const char *caption);
Control *QV_CALL followingControl(Panel *panel, Control *control);

/* Every control of the panel: destroy handler, then the body. */
void freeControls(Panel *panel);

void getCommonAttr(Control *control, int32_t tag, ControlValue *value);
void setCommonAttr(Control *control, int32_t tag, ControlValue *value);

/* 1 to draw, 0 not to (after doing what the mode asks). */
int32_t applyDrawMode(Control *control, int32_t mode);

void openControlFields(Control *control);
void closeControlFields(Control *control);

WmGadget *nextFocusField(Control *control);
WmGadget *previousFocusField(Control *control);

/* CT_VALUE: the stored integer; other tags: the common attributes. */
void QV_CALL integerFetch(Control *control, int32_t tag, ControlValue *value);

/* The answer of field event functions to a click on an inactive field. */
int32_t ignoreEvent(void);

/* Calls the client's onChange, when set; a failure raised inside it stops
 * at the call, so the control goes on with its own work. */
void notifyChange(Control *control);

/* Allocates the field array of a control: fieldCount slots, empty (null)
 * until a field gadget is made for them; 0 when it cannot be had.  Slots
 * whose gadget could not be made stay null and are skipped everywhere. */
int32_t allocFields(ControlBody *body, int32_t count);
/* Frees every field gadget and the array. */
void freeFields(ControlBody *body);

#endif
