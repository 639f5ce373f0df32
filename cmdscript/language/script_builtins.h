// The built-in commands of the script language and the host commands, both
// reached through a call token whose name is no script function.
#ifndef QV_CMDSCRIPT_SCRIPT_BUILTINS_H
#define QV_CMDSCRIPT_SCRIPT_BUILTINS_H

#include "cmdscript/language/script_program.h"

// Index of a built-in or host command (host commands follow the built-ins),
// or -1; fills the numbers of arguments it accepts.
int findBuiltin(const char *name, int *minArgs, int *maxArgs);

// Pops the call's arguments, runs the command and pushes its one result.
// False when the command reported an error (the error flag is set).
bool callBuiltin(Token *call);

// Closes a handle's object once (the handle-release routine).
void releaseHandle(ScriptHandle *handle);

#endif
