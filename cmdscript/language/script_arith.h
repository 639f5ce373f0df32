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

// The answer of a comparison or equality of two numbers.  Integers are
// whole numbers within 32 bits, so they compare as they are; > and >= are
// the negations of <= and <, so that NaN makes them true.
inline bool compareNumbers(int kind, double x, double y) {
    switch (kind) {
    case K_LT:
        return x < y;
    case K_GT:
        return !(x <= y);
    case K_LE:
        return x <= y;
    case K_GE:
        return !(x < y);
    default:  // K_EQUAL
        return x == y;
    }
}

// The operator of a compound assignment (+= and the like), or `kind` itself.
inline int operatorOf(int kind) {
    switch (kind) {
    case K_ADD_ASSIGN:
        return K_ADD;
    case K_SUB_ASSIGN:
        return K_SUB;
    case K_DIV_ASSIGN:
        return K_DIV;
    case K_MUL_ASSIGN:
        return K_MUL;
    default:
        return kind;
    }
}

// The floating-point remainder of x by y (the sign of x, as fmod gives
// it).  Numbers that hold whole 32-bit values, as the products of integers
// do, take the integer division, which gives the same exact result at a
// fraction of fmod's cost; the rest (fractions, beyond 32 bits, NaN,
// infinities, a divisor of 0 or -1) fmod.
inline double numberRemainder(double x, double y) {
    if (x >= -2147483648.0 && x < 2147483648.0 && y >= -2147483648.0 && y < 2147483648.0) {
        int32_t i = (int32_t)x, j = (int32_t)y;
        if (i == x && j == y && j != 0 && j != -1) {
            int32_t r = i % j;
            return r ? (double)r : copysign(0.0, x);  // a zero keeps the sign of x, as fmod's does
        }
    }
    return fmod(x, y);
}

// A op B for two numbers (a numericKind), written into A's tag and value.
// False, with nothing changed, for an integer remainder by zero: that is an
// error which only the general path reports.
__attribute__((always_inline)) inline bool combineNumbers(int kind, int32_t &aTag, double &x, int32_t bTag,
                                                          double y) {
    bool ints = aTag == T_INTEGER && bTag == T_INTEGER;
    switch (kind) {
    case K_ADD:
        x = ints ? wrapIntegerSum(x + y) : x + y;
        aTag = ints ? T_INTEGER : T_NUMBER;
        return true;
    case K_SUB:
        x = ints ? wrapIntegerSum(x - y) : x - y;
        aTag = ints ? T_INTEGER : T_NUMBER;
        return true;
    case K_DIV:
        x /= y;
        aTag = T_NUMBER;
        return true;
    case K_MUL:
        x *= y;
        aTag = T_NUMBER;
        return true;
    case K_REMAINDER:
        if (ints) {
            int32_t j = integerBits(y);
            if (j == 0) return false;
            x = j == -1 ? 0 : integerBits(x) % j;
        } else {
            x = numberRemainder(x, y);
            aTag = T_NUMBER;
        }
        return true;
    default:  // comparisons give the integers 1 and 0
        x = compareNumbers(kind, x, y);
        aTag = T_INTEGER;
        return true;
    }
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

// A op B for the two top stack entries, the result replacing them, when
// they are two numbers (for equality, plain ones) or vectors the vector
// arithmetic combines.  False, with nothing changed, when the general path
// must run.
__attribute__((always_inline)) inline bool combineTop(int kind) {
    if (g_script.valueTop < 2) return false;
    Value *pb = &g_script.values[g_script.valueTop - 1], *pa = pb - 1;
    if (isNumeric(*pa) && isNumeric(*pb) && (kind != K_EQUAL || (!pa->token && !pb->token))) {
        if (!combineNumbers(kind, pa->tag, pa->number, pb->tag, pb->number)) return false;
        pa->token = nullptr;
    } else if (kind == K_EQUAL || pa->token || pb->token || !vectorOp(kind, pa, pb)) {
        return false;
    }
    g_script.valueTop--;
    return true;
}

// A op B for the arithmetic kinds and compound assignments, texts joined;
// false with an error for values that do not combine.
bool arithmetic(int kind, const Value &a, const Value &b, Value &out);
// A < B and the like for numbers or texts; false with an error otherwise.
bool compare(int kind, const Value &a, const Value &b, Value &out);

#endif
