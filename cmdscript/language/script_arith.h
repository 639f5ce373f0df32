// Arithmetic, comparisons and equality of values: the fast forms for two
// numbers or vectors that the evaluator runs in place on the stack, and the
// general forms that cover texts and report what cannot be combined.
#ifndef QV_CMDSCRIPT_SCRIPT_ARITH_H
#define QV_CMDSCRIPT_SCRIPT_ARITH_H

#include <math.h>

#include "cmdscript/language/script_values.h"

// The operators that combine two numbers without a possible error (save an
// integer remainder by zero): arithmetic, comparisons, equality.
inline bool numericKind(int kind) {
    return (kind >= K_ADD && kind <= K_GE) || kind == K_EQUAL || kind == K_REMAINDER;
}

// An integer remainder by zero is an error that only the general path reports.
inline bool combinable(int kind, int aTag, int bTag, double y) {
    return kind != K_REMAINDER || aTag != T_INTEGER || bTag != T_INTEGER || y != 0;
}

// A op B for two numbers (a numericKind, combinable), written into `out`.
inline void numericOp(int kind, int aTag, double x, int bTag, double y, Value *out) {
    bool ints = aTag == T_INTEGER && bTag == T_INTEGER;
    out->token = nullptr;
    switch (kind) {
    case K_ADD:
        out->number = ints ? wrapInteger(x + y) : x + y;
        out->tag = ints ? T_INTEGER : T_NUMBER;
        return;
    case K_SUB:
        out->number = ints ? wrapInteger(x - y) : x - y;
        out->tag = ints ? T_INTEGER : T_NUMBER;
        return;
    case K_DIV:
        out->number = x / y;
        out->tag = T_NUMBER;
        return;
    case K_MUL:
        out->number = x * y;
        out->tag = T_NUMBER;
        return;
    case K_REMAINDER:
        if (ints) {
            int32_t j = integerBits(y);
            out->number = j == -1 ? 0 : integerBits(x) % j;
            out->tag = T_INTEGER;
        } else {
            out->number = fmod(x, y);
            out->tag = T_NUMBER;
        }
        return;
    // Comparisons give the integers 1 and 0.  Integers are whole numbers
    // within 32 bits, so they compare as they are; > and >= are the
    // negations of <= and <, so that NaN makes them true.
    case K_LT:
        out->number = x < y;
        break;
    case K_GT:
        out->number = !(x <= y);
        break;
    case K_LE:
        out->number = x <= y;
        break;
    case K_GE:
        out->number = !(x < y);
        break;
    default:  // K_EQUAL
        out->number = x == y;
        break;
    }
    out->tag = T_INTEGER;
}

// A op B written into A's stack entry when one of them is a vector and the
// other a vector or a number, with the rules of arithmetic(); false for
// every other pair.
inline bool vectorOp(int kind, Value *a, const Value *b) {
    if (a->tag == T_VECTOR && b->tag == T_VECTOR) {
        if (kind == K_ADD) {
            for (int i = 0; i < 3; i++)
                a->vector[i] += b->vector[i];
        } else if (kind == K_SUB) {
            for (int i = 0; i < 3; i++)
                a->vector[i] -= b->vector[i];
        } else if (kind == K_MUL) {
            for (int i = 0; i < 3; i++)
                a->vector[i] *= b->vector[i];
        } else {
            return false;
        }
        return true;
    }
    if (a->tag == T_VECTOR && isNumeric(*b) && (kind == K_MUL || kind == K_DIV)) {
        double y = b->number;
        for (int i = 0; i < 3; i++)
            a->vector[i] = kind == K_MUL ? a->vector[i] * y : a->vector[i] / y;
        return true;
    }
    if (isNumeric(*a) && b->tag == T_VECTOR && kind == K_MUL) {
        double x = a->number;
        a->tag = T_VECTOR;
        for (int i = 0; i < 3; i++)
            a->vector[i] = x * b->vector[i];
        return true;
    }
    return false;
}

// A op B for the arithmetic kinds and compound assignments, texts joined;
// false with an error for values that do not combine.
bool arithmetic(int kind, const Value &a, const Value &b, Value &out);
// A < B and the like for numbers or texts; false with an error otherwise.
bool compare(int kind, const Value &a, const Value &b, Value &out);

#endif
