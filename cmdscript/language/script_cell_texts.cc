#include "cmdscript/language/script_cell_texts.h"

#include <string.h>

#include <string>

#include "cmdscript/language/script_cell_values.h"
#include "cmdscript/language/script_memory.h"
#include "cmdscript/language/script_values.h"

namespace {

const size_t kJoinedMost = 1 << 16;

// The text an operand shows in a join and its length: its own, the
// decimal digits of an integer (into `digits`), or the text form of another
// number or a vector (into `form`); null for a value of another kind.  The
// length of a text a variable owns is known; the rest are measured.
const char *joinPart(const Operand &o, char (&digits)[12], std::string &form, size_t &length) {
    int32_t tag = *o.tag;
    if (isTextTag(tag)) {
        const char *text = operandText(o);
        const Symbol *owner = tag == T_OWNED_TEXT ? operandVariable(o) : nullptr;  // a variable's own text
        length = owner ? owner->textLength : strlen(text);
        return text;
    }
    if (tag == T_INTEGER) {
        // A whole number within 32 bits, without the general formatting.
        char *at = digits + sizeof digits;
        int64_t n = integerBits(*o.number);
        uint32_t u = (uint32_t)(n < 0 ? -n : n);
        *--at = 0;
        do
            *--at = (char)('0' + u % 10);
        while (u /= 10);
        if (n < 0) *--at = '-';
        length = (size_t)(digits + sizeof digits - 1 - at);
        return at;
    }
    Value v = numberValue(0);
    v.tag = tag;
    if (tag == T_VECTOR)
        copyVector(v.vector, o.vector);
    else if (tag == T_NUMBER)
        v.number = *o.number;
    else
        return nullptr;
    appendValueText(form, v);
    length = form.size();
    return form.c_str();
}

// The step's own buffer grown to `size` bytes.
__attribute__((noinline)) bool growJoined(const CellStep &s, size_t size) {
    char *grown = (char *)scriptResize(s.joined, size);
    if (!grown) return false;
    s.joined = grown;
    s.joinedCapacity = (int32_t)size;
    return true;
}

bool join(const CellStep &s) {
    char leftDigits[12], rightDigits[12];
    std::string leftForm, rightForm;
    size_t l, r;
    const char *left = joinPart(s.a, leftDigits, leftForm, l),
               *right = joinPart(s.b, rightDigits, rightForm, r);
    if (!left || !right) return false;
    // A step keeps its buffer while the program is loaded, so long joins
    // are left to the general path, whose temporaries go with their
    // statement (and which reports a text too long).
    if (l + r >= kJoinedMost) return false;
    if (l + r + 1 > (size_t)s.joinedCapacity && !growJoined(s, l + r + 1)) return false;
    memcpy(s.joined, left, l);
    memcpy(s.joined + l, right, r);
    s.joined[l + r] = 0;
    s.result->tag = T_TEXT;
    s.result->text = s.joined;
    return true;
}

// Equality of two operands that are not both texts nor both numbers, as
// the token run compares the values it pushed; -1 for another comparison,
// or a variable without a value (which the token run reports).
__attribute__((noinline)) int32_t equalityOfKinds(int kind, const Operand &a, const Operand &b) {
    Value u, w;
    if (kind != K_EQUAL || !operandAsValue(a, u) || !operandAsValue(b, w)) return -1;
    return valuesEqual(u, w);
}

}  // namespace

int32_t compareTexts(int kind, const Operand &a, const Operand &b) {
    if (isTextTag(*a.tag) && isTextTag(*b.tag)) {
        int c = strcmp(operandText(a), operandText(b));
        return kind == K_LT   ? c < 0
               : kind == K_GT ? c > 0
               : kind == K_LE ? c <= 0
               : kind == K_GE ? c >= 0
                              : c == 0;
    }
    return equalityOfKinds(kind, a, b);
}

bool combineTexts(int kind, const CellStep &s) {
    if (kind == K_ADD) return s.texts && join(s);
    int32_t yes = kind >= K_LT && (kind <= K_GE || kind == K_EQUAL) ? compareTexts(kind, s.a, s.b) : -1;
    if (yes < 0) return false;
    s.result->tag = T_INTEGER;
    s.result->number = yes;
    return true;
}

bool readCharacter(const CellStep &s) {
    int32_t i;
    if (!s.texts || !isTextTag(*s.a.tag) || !entryIndex(s.b, i)) return false;
    const char *text = operandText(s.a);
    if (i < 0 || (size_t)i >= strlen(text) || (s.joinedCapacity < 2 && !growJoined(s, 2))) return false;
    s.joined[0] = text[i];
    s.joined[1] = 0;
    s.result->tag = T_TEXT;
    s.result->text = s.joined;
    return true;
}

bool assignText(Symbol *x, const char *text) {
    if (isTextTag(x->type) && x->pointer == text) return true;
    size_t n = strlen(text);
    // The value stack may show the text x owns: then it is left to the
    // general path, which keeps it for them.
    if (x->type == T_OWNED_TEXT) {
        for (int32_t i = 0; i < g_script.valueTop; i++)
            if (isText(g_script.values[i]) && g_script.values[i].text == x->pointer) return false;
        if (n + 1 <= x->textCapacity) {
            memcpy(x->pointer, text, n + 1);
            x->textLength = n;
            return true;
        }
    }
    char *copy = scriptCopyText(text, n);
    if (!copy) return false;
    clearVariable(x);  // frees the old text: nothing shows it
    x->type = T_OWNED_TEXT;
    x->pointer = copy;
    x->textLength = n;
    x->textCapacity = n + 1;
    return true;
}

void freeJoins(Instr *code) {
    for (Instr *in = code; in && in->tok; in++)
        for (int32_t i = 0; i < in->stepCount; i++) {
            scriptFree(in->steps[i].joined);
            in->steps[i].joined = nullptr;
            in->steps[i].joinedCapacity = 0;
        }
}
