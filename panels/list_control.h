/* "QVListControl": a pop-up button from which the user picks one of the
 * host's scene items (of one kind, or of kinds 0 to 3 in turn) or images,
 * or " (none) ".  The value is the host's identifier of the chosen item,
 * null for " (none) ".  Names are copied once, at creation. */
#ifndef QV_PANELS_LIST_CONTROL_H
#define QV_PANELS_LIST_CONTROL_H

#include "panels/control.h"

/* List kinds of descriptor word 1 besides the item kinds 0 to 3. */
enum { LIST_IMAGES = 4, LIST_ALL_ITEMS = 5 };
/* Longest name an entry keeps. */
#define LIST_NAME_LIMIT 65

int32_t QV_CALL listCreate(Control *control, const ControlDesc *desc);
void QV_CALL listDestroy(Control *control);
void QV_CALL listPaint(Control *control, int32_t mode);
void QV_CALL listStore(Control *control, int32_t tag, ControlValue *value);

#endif
