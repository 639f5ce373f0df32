// Value-stack access, run errors, texts and conversions shared by the
// evaluator and the built-in commands.
#ifndef QV_CMDSCRIPT_SCRIPT_VALUES_H
#define QV_CMDSCRIPT_SCRIPT_VALUES_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <string>

#include "cmdscript/language/script_program.h"

// Reports "FILE line N: text" as an error and sets the error flag.
void runError(const char *text);
// The same with a name or a word put into the text by one %s.
void runErrorWith(const char *format, const char *word);
// Reports "FILE line N: text" as a warning (shown while warnings are on).
void runWarning(const char *text);

// Push and pop with bounds: overflow and a missing value are run errors.
// The slot forms hand out the stack entry itself, so that hot paths write
// and read values in place instead of copying them.
void valueStackFull(void);
void valueMissing(void);
inline Value *pushSlot() {
    if (g_script.valueTop >= SCRIPT_VALUE_STACK) {
        valueStackFull();
        return nullptr;
    }
    Value *v = &g_script.values[g_script.valueTop++];
    v->token = nullptr;
    return v;
}
inline Value *popSlot() {
    if (g_script.valueTop <= 0) {
        valueMissing();
        return nullptr;
    }
    return &g_script.values[--g_script.valueTop];
}
inline bool pushValue(const Value &v) {
    Value *slot = pushSlot();
    if (slot) *slot = v;
    return slot != nullptr;
}
inline bool popValue(Value &v) {
    Value *slot = popSlot();
    if (slot) v = *slot;
    return slot != nullptr;
}

inline Value numberValue(double d) {
    Value v;
    v.tag = T_NUMBER;
    v.token = nullptr;
    v.vector[1] = v.vector[2] = 0;
    v.number = d;
    return v;
}
inline Value integerValue(double d) {
    Value v = numberValue(d);
    v.tag = T_INTEGER;
    return v;
}
inline Value textValue(const char *t) {
    Value v = numberValue(0);
    v.tag = T_TEXT;
    v.text = t;
    return v;
}
inline Value plainValue(int tag) {
    Value v = numberValue(0);
    v.tag = tag;
    return v;
}
inline Value vectorValue(double x, double y, double z) {
    Value v = numberValue(0);
    v.tag = T_VECTOR;
    v.vector[0] = x;
    v.vector[1] = y;
    v.vector[2] = z;
    return v;
}

// Three components copied one by one: on the 32-bit target a block copy of
// 24 bytes becomes a string move, slow to start for so few bytes.
inline void copyVector(double *to, const double *from) {
    to[0] = from[0];
    to[1] = from[1];
    to[2] = from[2];
}

// A value copied field by field, each as wide as the stores that usually
// wrote it: a block copy of a value written a moment ago by narrower
// stores (a tag and a number) waits for them to reach memory.  The
// payload's words are copied as integers, so that any bits are kept.
inline void copyValue(Value &to, const Value &from) {
    to.tag = from.tag;
    to.token = from.token;
    for (int i = 0; i < 3; i++) {
        uint64_t word;
        memcpy(&word, &from.vector[i], sizeof word);
        memcpy(&to.vector[i], &word, sizeof word);
    }
}

// Whether a variable of this type owns storage that clearVariable frees.
inline bool ownsStorage(int32_t type) { return type == T_OWNED_TEXT || type == T_LIST; }
inline bool isNumeric(const Value &v) { return v.tag == T_NUMBER || v.tag == T_INTEGER; }
inline bool isText(const Value &v) { return v.tag == T_TEXT || v.tag == T_OWNED_TEXT; }

// A reference (tag 18 with a token, or tag 38) resolved to its variable's
// value; other values unchanged.  False (with an error) for a reference to
// a variable without a value.
bool dereference(Value &v);

// A temporary text owned by the run until the current statement ends.
// Null (with an error) when longer than SCRIPT_TEXT_MAX.
const char *tempText(const char *s, size_t length);
// `left` + `add`: grows `left` in place when it is the newest temporary and
// no stack entry shows it, else makes a new temporary.  Null (with an
// error) when too long.
const char *joinTexts(const char *left, const char *add, size_t addLength);
// Frees temporaries made at call depth `depth` or deeper.
void dropTemps(int32_t depth);
// Hands temporaries made deeper than `depth` to that depth (a return).
void adoptTemps(int32_t depth);
void dropAllTemps(void);

// Gives a variable a value; texts are copied (type 60), references are
// resolved.  Component 1-3 assigns one component of a vector variable.
bool assignValue(Symbol *s, int component, const Value &v);
// `x = r` in place for a number given to a variable holding a number (or
// nothing yet), or a vector given to one owning no text; false when the
// assignment needs its general form (assignValue).
inline bool assignInPlace(Symbol *x, const Value &r) {
    if (r.tag == T_VECTOR) {
        if (ownsStorage(x->type)) return false;
        x->type = T_VECTOR;
        x->pointer = nullptr;
        copyVector(x->vector, r.vector);
        return true;
    }
    if (!isNumeric(r) || (x->type != T_INTEGER && x->type != T_NUMBER && x->type != T_UNSET)) return false;
    x->type = r.tag;
    x->number = r.number;
    return true;
}
// `s += add` for a variable owning a text that no stack entry shows: the
// text grows in place, its buffer doubling as needed.  False when the
// general path must run instead.
bool appendInPlace(Symbol *s, const char *add, size_t addLength);
// Releases a variable's storage (its text) and leaves it without a value.
void clearVariable(Symbol *s);
// Frees a text a variable owned, later if the value stack still shows it.
void releaseOwnedText(char *text);
// Drops a variable's reference to a list; the last one is kept as a
// temporary while the value stack still shows the list.
void releaseVariableList(ScriptList *list);
// Adds a temporary reference to `list`, dropped when the statement ends.
// False (with an error) without memory.
bool holdTempList(ScriptList *list);

// The value a variable pushes (component 1-3: that component as a number).
bool variableValue(const Symbol *s, int component, Value &out);
// The value of a variable holding one, as variableValue gives it; false,
// without an error, for one without (or holding a function).
bool heldValue(const Symbol *s, Value &out);

// Text form of a value, as print shows it.
void appendValueText(std::string &out, const Value &v);
// Truth and 32-bit truncation without undefined behaviour.
bool isTrueSlow(const Value &v);
inline bool isTrue(const Value &v) {
    return isNumeric(v) ? v.number != 0 : isTrueSlow(v);  // NaN is true: it is not zero
}
int32_t truncate32Slow(double d);
inline int32_t truncate32(double d) {
    return d >= -2147483648.0 && d < 2147483648.0 ? (int32_t)d : truncate32Slow(d);
}
// An integer result brought into 32 bits where it is made, so that its
// text, comparisons, truth and host commands all see the same value; the
// integer 0 is never -0 (adding +0 turns -0 into 0).  Integer values are
// thus always whole numbers within 32 bits, which lets comparisons and
// equality of two integers compare them as they are.
inline double wrapInteger(double d) {
    return d >= -2147483648.0 && d < 2147483648.0 ? d + 0.0 : (double)truncate32Slow(d);
}
// wrapInteger for the sum or the difference of two integers: neither is
// -0, so neither is the result.
inline double wrapIntegerSum(double d) {
    return d >= -2147483648.0 && d < 2147483648.0 ? d : (double)truncate32Slow(d);
}
// The int32_t of an integer value (a whole number within 32 bits) without
// a conversion instruction: on the 32-bit target, a truncating conversion
// switches the floating-point unit's rounding mode twice, which costs more
// than the arithmetic around it.  Adding 1.5 * 2^52 puts the number into
// the low bits of the sum's mantissa.
inline int32_t integerBits(double whole) {
    double shifted = whole + 6755399441055744.0;  // exact: the sum is a whole number below 2^53
    uint64_t bits;
    memcpy(&bits, &shifted, sizeof bits);
    return (int32_t)(uint32_t)bits;
}
// Equality as == and case labels compare.
bool valuesEqual(const Value &a, const Value &b);

#endif
