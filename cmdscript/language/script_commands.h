// The 63 host commands a script can issue, by name, in the fixed order in
// which the activation looks them up.
#ifndef QV_CMDSCRIPT_SCRIPT_COMMANDS_H
#define QV_CMDSCRIPT_SCRIPT_COMMANDS_H

#include <stdint.h>

enum { SCRIPT_COMMAND_COUNT = 63 };

extern const char *const kScriptCommandNames[SCRIPT_COMMAND_COUNT];

// Index of a command name, or -1.
int scriptCommandIndex(const char *name);

#endif
