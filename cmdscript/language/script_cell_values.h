// Values of every kind as operands of compiled computations
// (script_code.h): the entry of a list a step reads, and the arguments and
// result of a built-in command's call.
#ifndef QV_CMDSCRIPT_SCRIPT_CELL_VALUES_H
#define QV_CMDSCRIPT_SCRIPT_CELL_VALUES_H

#include <stddef.h>
#include <string.h>

#include "cmdscript/language/script_builtins.h"
#include "cmdscript/language/script_code.h"
#include "cmdscript/language/script_lists.h"
#include "cmdscript/language/script_values.h"

// The number or vector an operand holds; false for anything else.
inline bool operandValue(const Operand &o, Value &v) {
    int32_t tag = *o.tag;
    v.tag = tag;
    v.token = nullptr;
    if (tag == T_INTEGER || tag == T_NUMBER) {
        v.number = *o.number;
        return true;
    }
    if (tag != T_VECTOR) return false;
    copyVector(v.vector, o.vector);
    return true;
}

// The variable an operand reads; null for a cell, whose number and vector
// share their place.
inline const Symbol *operandVariable(const Operand &o) {
    if (o.number == o.vector) return nullptr;
    return (const Symbol *)((const char *)o.tag - offsetof(Symbol, type));
}

// The value an operand holds, of any kind, as the token run pushes it;
// false for a variable without a value (the token run reports it).
inline bool operandAsValue(const Operand &o, Value &v) {
    const Symbol *s = operandVariable(o);
    if (!s) {
        copyValue(v, *(const Value *)o.tag);  // a cell is a Value, its tag first
        return true;
    }
    return heldValue(s, v);
}

// The list an operand holds, or null.
inline const ScriptList *operandList(const Operand &o) {
    if (*o.tag != T_LIST) return nullptr;
    const Symbol *s = operandVariable(o);
    return (const ScriptList *)(s ? s->pointer : ((const Value *)o.tag)->word);
}

// The whole number within 32 bits an index operand holds, as an entry
// read takes it; false for anything else.
inline bool entryIndex(const Operand &index, int32_t &i) {
    int32_t tag = *index.tag;
    double d = *index.number;
    if (tag == T_INTEGER)
        i = integerBits(d);
    else if (tag == T_NUMBER && d > -2147483649.0 && d < 2147483648.0)
        i = (int32_t)d;
    else
        return false;
    return true;
}

// CellStep::texts of an entry read whose value may stay on the value stack
// or go to a built-in: a text or list entry is read as a temporary, as the
// token run reads it.
const int32_t kEntriesKept = 2;

// A text or list entry as a temporary; false for another kind, or without
// memory.
__attribute__((noinline)) inline bool keptEntry(const Value &e, Value &r) {
    if (isText(e)) {
        const char *t = tempText(e.text, strlen(e.text));
        if (!t) return false;
        r = textValue(t);
        return true;
    }
    return e.tag == T_LIST && tempListValue(listOf(e), r);
}

// The entry `index` of `list` into a step's result: a number or a vector,
// a text where the step takes texts, a list where it may give one; false
// for anything else (or an index outside the list), which the token run
// reads or reports.
inline bool readEntry(const CellStep &s, const ScriptList *list, const Operand &index) {
    int32_t i;
    if (!entryIndex(index, i) || (uint32_t)i >= (uint32_t)list->count) return false;
    const Value &e = list->items[i];
    Value &r = *s.result;
    if (e.tag == T_NUMBER || e.tag == T_INTEGER) {
        r.tag = e.tag;
        r.number = e.number;
    } else if (e.tag == T_VECTOR) {
        r.tag = T_VECTOR;
        copyVector(r.vector, e.vector);
    } else if (s.texts == kEntriesKept) {
        return keptEntry(e, r);
    } else if (isText(e) && s.texts) {
        r.tag = T_TEXT;
        r.text = e.text;
    } else if (e.tag == T_LIST && s.n) {
        r.tag = T_LIST;
        r.word = e.word;
    } else {
        return false;
    }
    return true;
}

// A built-in's result that is the text a join of the instruction wrote
// into its step's buffer, made a temporary, as the token run's join is:
// the buffer is written again when the step next runs.
inline bool keepJoined(const Instr *pc, Value &result) {
    if (!isText(result)) return true;
    for (int32_t i = 0; i < pc->stepCount; i++)
        if (pc->steps[i].joined == result.text) {
            result.text = tempText(result.text, strlen(result.text));
            return result.text != nullptr;
        }
    return true;
}

// The values of a computation ending in a built-in's call, from their
// operands into the value stack as the token run pushes them, the
// arguments last, where the command takes them.  A join below the
// arguments outlives the call on the stack, so it is made a temporary, as
// the token run's join is.  False, with the stack as before the
// computation, where a variable among them has no value (or a temporary no
// memory).
inline bool pushCallValues(const Instr *pc) {
    int32_t values = pc->resultCount, before = values - pc->arguments;
    Value *slots = &g_script.values[g_script.valueTop];
    for (int32_t i = 0; i < before; i++)
        if (!operandValue(pc->results[i], slots[i]) &&
            (!operandAsValue(pc->results[i], slots[i]) || !keepJoined(pc, slots[i])))
            goto takenBack;
    for (int32_t i = before; i < values; i++)
        if (!operandAsValue(pc->results[i], slots[i])) goto takenBack;
    g_script.valueTop += values;
    return true;
takenBack:
    g_script.valueTop += pc->inputCount;  // nothing was pushed over them
    return false;
}

// Pushes a computation's results as the token run pushes them: numbers
// and vectors, and the texts and lists of variables and literals, a join
// as a temporary; false, with the stack as the computation found it, where
// a temporary finds no memory.
inline bool pushValues(const Instr *pc) {
    Value *slots = &g_script.values[g_script.valueTop];
    for (int32_t i = 0; i < pc->resultCount; i++)
        if (!operandValue(pc->results[i], slots[i]) &&
            (!operandAsValue(pc->results[i], slots[i]) || !keepJoined(pc, slots[i]))) {
            g_script.valueTop += pc->inputCount;
            return false;
        }
    g_script.valueTop += pc->resultCount;
    return true;
}

// Runs the command of a computation's call, its arguments taken; its
// result is pushed (where an error did not stop it).  Arguments all from
// operands hold values already, which the command takes where they are;
// others the token run may have left as references.  The result is made
// in the entry above them and moved to where the token run pushes it,
// unless the statement end after the call drops it.
inline void runCompiledBuiltin(const Instr *pc) {
    ScriptState &g = g_script;
    Token *call = pc->last;
    Value &result = g.values[g.valueTop];
    bool ran;
    if (pc->arguments == call->count) {
        Value *args = &g.values[g.valueTop - call->count];
        if (pc->command) {
            result = plainValue(T_NONE);
            ran = pc->command(args, call->count, result);
        } else {
            ran = runCommand(call, args, result);
        }
        g.valueTop -= call->count;
    } else {
        ran = runBuiltin(call, result);
    }
    if (ran && keepJoined(pc, result)) {
        if (pc->kind != K_STATEMENT || g.stepMode) copyValue(g.values[g.valueTop], result);
        g.valueTop++;
    }
}

#endif
