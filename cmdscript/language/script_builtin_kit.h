// What every unit of built-in commands shares: the row of a built-in's
// table, the argument checks that report a run error naming the argument,
// and the tables each unit offers.  findBuiltin and callBuiltin
// (script_builtins.h) search the tables in the order of kBuiltinTables.
#ifndef QV_CMDSCRIPT_SCRIPT_BUILTIN_KIT_H
#define QV_CMDSCRIPT_SCRIPT_BUILTIN_KIT_H

#include <stdint.h>

#include <string>

#include "cmdscript/language/script_program.h"

// Runs a built-in on its arguments (references already resolved), writing
// its one result; false when it reported a run error.
typedef bool (*BuiltinFn)(Value *args, int count, Value &result);

struct Builtin {
    const char *name;
    int minArgs;
    int maxArgs;
    BuiltinFn run;
};

struct BuiltinTable {
    const Builtin *rows;
    int count;
};

// The tables of the units: general built-ins (script_builtins.cc), text
// functions (script_text_builtins.cc), files (script_file_builtins.cc),
// dialogs (script_dialog_builtins.cc), lists (script_list_builtins.cc).
extern const BuiltinTable kGeneralBuiltins, kTextBuiltins, kFileBuiltins, kDialogBuiltins, kListBuiltins;

// Reports the run error "argument POSITION must be WHAT".
void refuseArgument(int position, const char *what);
// Each check reports "argument N must be ..." and gives false for a value
// of another kind.
bool needNumber(const Value &v, int position, double &out);
// A number the command turns into an integer: NaN, infinities and values
// outside 32 bits are refused rather than wrapped or cut.
bool needWhole(const Value &v, int position, int32_t &out);
bool needText(const Value &v, int position, const char *&out);
bool needVector(const Value &v, int position, const double *&out);

// The result as a temporary text; false (with the error) when too long or
// out of memory.
bool setText(Value &result, const std::string &s);
// Reports that a text would grow beyond SCRIPT_TEXT_MAX; false.
bool refuseLongText();

#endif
