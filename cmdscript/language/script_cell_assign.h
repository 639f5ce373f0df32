// Assignments in place for the compiled run (script_code.h): a value a
// computation made, or one on the value stack, given to a variable or one
// of its components, x += and the like combined where they stand, and the
// steps x++ and x--.  Each answers false, with nothing changed, where the
// token-by-token run assigns (and reports what it must).
#ifndef QV_CMDSCRIPT_SCRIPT_CELL_ASSIGN_H
#define QV_CMDSCRIPT_SCRIPT_CELL_ASSIGN_H

#include "cmdscript/language/script_arith.h"
#include "cmdscript/language/script_cell_texts.h"
#include "cmdscript/language/script_code.h"
#include "cmdscript/language/script_values.h"

// The rest of assignTo: a component, a vector changed, a text grown by a
// text, number or vector, none or a list given, and -x or !x alone on a
// line.
bool assignOther(Symbol *x, int32_t c, int32_t kind, const Value &r);
// A number given to component `c` of the vector x, or combined with it;
// the rest in assignOther.
bool assignComponent(Symbol *x, int32_t c, int32_t kind, const Value &r);

// x = r, x += r and the like in place (`c`: x's component, 0 for the whole
// variable; `kind` the assignment's, or the - or ! alone on a line): a
// number or vector given, numbers combined here, the rest in assignOther.
// False, with nothing changed, where the token run assigns.
inline bool assignTo(Symbol *x, int32_t c, int32_t kind, const Value &r) {
    if (c) return assignComponent(x, c, kind, r);
    if (kind == K_ASSIGN) {
        if (isNumeric(r) || r.tag == T_VECTOR) return assignInPlace(x, r);
        return isText(r) ? assignText(x, r.text) : assignOther(x, c, kind, r);
    }
    if (kind > K_MUL_ASSIGN || (x->type != T_INTEGER && x->type != T_NUMBER) || !isNumeric(r))
        return assignOther(x, c, kind, r);
    int32_t tag = x->type;
    double v = x->number;
    combineNumbers(operatorOf(kind), tag, v, r.tag, r.number);  // + - / * always combine
    x->type = tag;
    x->number = v;
    x->pointer = nullptr;
    return true;
}

// x++ (or the like) of an OP_STEP in place, when x holds a number and the
// stack has room for the reference the general path pushes; false
// otherwise, with nothing changed.
inline bool stepInPlace(const Instr *step) {
    Symbol *x = step->target;
    if ((x->type != T_INTEGER && x->type != T_NUMBER) || g_script.valueTop + step->room > SCRIPT_VALUE_STACK)
        return false;
    double d = x->number + step->number;
    if (x->type == T_INTEGER) d = wrapIntegerSum(d);
    x->number = d;
    x->pointer = nullptr;
    return true;
}

#endif
