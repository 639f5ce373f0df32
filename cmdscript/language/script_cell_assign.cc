/*
 * Finishes the assignments that assignTo does not complete inline. Plain numeric changes to a
 * vector's component end in assignComponent; the rest falls to assignOther. That one deals with
 * text growth, none and lists first, then computes numbers and vectors in a copy and stores it
 * last, so a refused computation leaves x untouched.
 */
#include "cmdscript/language/script_cell_assign.h"

#include <string.h>

#include <string>

#include "cmdscript/language/script_arith.h"
#include "cmdscript/language/script_cell_values.h"

namespace {

// Components carry no tag of their own, so an Operand for one points here.
const int32_t kNumberTag = T_NUMBER;  // the tag of a vector's component

// The text of a number or vector appended to the text x owns.
bool appendText(Symbol *x, const Value &r) {
    std::string piece;
    appendValueText(piece, r);
    return appendInPlace(x, piece.data(), piece.size());
}

}  // namespace

bool assignOther(Symbol *x, int32_t c, int32_t kind, const Value &r) {
    if (kind == K_NEGATE || kind == K_NOT) {
        // In place only where the value stack holds nothing beneath x.
        if (g_script.valueTop) return false;
        kind = K_ASSIGN;
    }
    bool plain = isNumeric(r) || r.tag == T_VECTOR;
    if (!c && kind == K_ADD_ASSIGN && x->type == T_OWNED_TEXT) {
        if (isText(r)) return appendInPlace(x, r.text, strlen(r.text));
        return plain && appendText(x, r);
    }
    if (!c && kind == K_ASSIGN && r.tag == T_NONE) {
        clearVariable(x);
        x->type = T_NONE;
        return true;
    }
    if (!c && kind == K_ASSIGN && r.tag == T_LIST) return assignValue(x, 0, r);  // shared, never fails
    if (!plain || (c && x->type != T_VECTOR)) return false;
    Value a = r;
    if (kind != K_ASSIGN) {
        Operand now =
            c ? Operand{&kNumberTag, &x->vector[c - 1], nullptr} : Operand{&x->type, &x->number, x->vector};
        // Replaces the copy of r with x's current value as left operand; fails if x holds neither
        // number nor vector.
        if (!operandValue(now, a)) return false;
        if (isNumeric(a) && isNumeric(r))
            combineNumbers(operatorOf(kind), a.tag, a.number, r.tag, r.number);  // + - / * always combine
        else if (!vectorOp(operatorOf(kind), &a, &r))
            return false;
    }
    if (!c) return assignInPlace(x, a);
    // A component holds one number, so a vector result is refused before the write.
    if (!isNumeric(a)) return false;
    x->vector[c - 1] = a.number;
    return true;
}

bool assignComponent(Symbol *x, int32_t c, int32_t kind, const Value &r) {
    // The range check matters because the last else below multiplies for whatever kind is left.
    if (!isNumeric(r) || x->type != T_VECTOR || kind < K_ASSIGN || kind > K_MUL_ASSIGN)
        return assignOther(x, c, kind, r);
    // Components count from 1: c = 2 changes vector[1].
    double &v = x->vector[c - 1];
    if (kind == K_ASSIGN)
        v = r.number;
    else if (kind == K_ADD_ASSIGN)
        v += r.number;
    else if (kind == K_SUB_ASSIGN)
        v -= r.number;
    else if (kind == K_DIV_ASSIGN)
        v /= r.number;
    else
        v *= r.number;
    return true;
}
