// Reset of the interpreter state, loading and checking a script, freeing it.
#ifndef QV_CMDSCRIPT_SCRIPT_LOADER_H
#define QV_CMDSCRIPT_SCRIPT_LOADER_H

#include <stdint.h>

// Clears the state, turns warnings and the status report on and allocates
// the breakpoint and host-reply tables.  The hooks are kept.
void resetScript(void);

// 0 success, 1 a check failed, otherwise the parser's error code.
int32_t loadScript(const char *path);

// Frees the program and the stacks; the tables made at reset stay until
// the next reset.
void freeScript(void);

#endif
