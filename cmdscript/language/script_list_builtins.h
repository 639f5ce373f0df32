// The list forms of general built-ins and operators: length, part and find
// of a list, and + of two lists (a new list of both).
#ifndef QV_CMDSCRIPT_SCRIPT_LIST_BUILTINS_H
#define QV_CMDSCRIPT_SCRIPT_LIST_BUILTINS_H

#include "cmdscript/language/script_program.h"

bool listLength(const Value &v, Value &result);
bool listPart(Value *args, int count, Value &result);
bool listFind(Value *args, Value &result);
bool joinLists(const Value &a, const Value &b, Value &result);

#endif
