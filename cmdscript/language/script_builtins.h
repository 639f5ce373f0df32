// The built-in commands of the script language and the host commands, both
// reached through a call token whose name is no script function.
#ifndef QV_CMDSCRIPT_SCRIPT_BUILTINS_H
#define QV_CMDSCRIPT_SCRIPT_BUILTINS_H

#include "cmdscript/language/script_program.h"

// Index of a built-in or host command (host commands follow the built-ins),
// or -1; fills the numbers of arguments it accepts.
int findBuiltin(const char *name, int *minArgs, int *maxArgs);

// Runs the command on the call's arguments, the top entries of the value
// stack, pops them and gives its one result.  False when the command
// reported an error (the error flag is set).
bool runBuiltin(Token *call, Value &result);
// The command of `call` run on `args`, values without references (the
// variables a command changes aside) that the command only reads; false
// when it reported an error.
bool runCommand(const Token *call, Value *args, Value &result);
// The code of the built-in of index `index` (findBuiltin), run as
// runCommand runs it, on a result set to none; null for a host command.
typedef bool (*BuiltinCode)(Value *args, int count, Value &result);
BuiltinCode builtinCode(int index);
// runBuiltin, its result pushed.
bool callBuiltin(Token *call);

// Closes a handle's object once (the handle-release routine).
void releaseHandle(ScriptHandle *handle);

#endif
