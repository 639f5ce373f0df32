// A working descriptor for each class of the class table, for tests that
// make one control of every class.
#ifndef QV_TESTS_PANELS_CLASS_DESCS_H
#define QV_TESTS_PANELS_CLASS_DESCS_H

#include "panels/control.h"

namespace ptest {

// Fills d for the class named cls; false for a name without one.  Item
// lists walk whatever scene the host's services serve.
bool classDesc(const char *cls, ControlDesc *d);

}  // namespace ptest

#endif
