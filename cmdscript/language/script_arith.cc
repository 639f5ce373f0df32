/*
 * Combines two values by trying pairs of kinds in a fixed order: numbers, lists, texts, vectors,
 * then a vector with a number. A pair that fits none of them ends in a run error. Number work goes
 * to the inline helpers that the fast path on the stack uses as well, so both paths agree.
 */
#include "cmdscript/language/script_arith.h"

#include <string.h>

#include <string>

#include "cmdscript/language/script_list_builtins.h"

namespace {

const char *kindWord(int kind) {
    switch (kind) {
    case K_ADD:
        return "+";
    case K_SUB:
        return "-";
    case K_DIV:
        return "/";
    case K_MUL:
        return "*";
    case K_ADD_ASSIGN:
        return "+=";
    case K_SUB_ASSIGN:
        return "-=";
    case K_DIV_ASSIGN:
        return "/=";
    case K_MUL_ASSIGN:
        return "*=";
    case K_REMAINDER:
        return "%";
    default:
        return "?";
    }
}

}  // namespace

bool arithmetic(int kind, const Value &a, const Value &b, Value &out) {
    // With the compound kinds reduced here, the tests below need the plain operators alone, and a
    // failing += is reported as '+'.
    kind = operatorOf(kind);
    if (isNumeric(a) && isNumeric(b) && kind >= K_ADD && (kind <= K_MUL || kind == K_REMAINDER)) {
        // combineNumbers overwrites its left side, so it gets copies. The tag may change too: the
        // integers 7 / 2 give the number 3.5.
        int32_t tag = a.tag;
        double x = a.number;
        if (!combineNumbers(kind, tag, x, b.tag, b.number)) {
            runError("remainder of a division by zero");
            return false;
        }
        out = tag == T_INTEGER ? integerValue(x) : numberValue(x);
        return true;
    }
    if (kind == K_ADD && a.tag == T_LIST && b.tag == T_LIST) return joinLists(a, b, out);
    if (kind == K_ADD && (isText(a) || isText(b))) {
        // These strings must outlive the join, as l and r may point into them.
        std::string left, right;
        if (!isText(a)) appendValueText(left, a);
        if (!isText(b)) appendValueText(right, b);
        const char *l = isText(a) ? a.text : left.c_str();
        const char *r = isText(b) ? b.text : right.c_str();
        const char *t =
            isText(a) ? joinTexts(l, r, strlen(r)) : joinTexts(tempText(l, left.size()), r, strlen(r));
        if (!t) return false;
        out = textValue(t);
        return true;
    }
    // Vectors combine component by component, so (1,2,3) * (2,2,2) is (2,4,6) and no dot product.
    if (a.tag == T_VECTOR && b.tag == T_VECTOR && kind != K_DIV && kind != K_REMAINDER) {
        out = a;
        for (int i = 0; i < 3; i++) {
            if (kind == K_ADD)
                out.vector[i] = a.vector[i] + b.vector[i];
            else if (kind == K_SUB)
                out.vector[i] = a.vector[i] - b.vector[i];
            else
                out.vector[i] = a.vector[i] * b.vector[i];
        }
        return true;
    }
    if (a.tag == T_VECTOR && isNumeric(b) && (kind == K_MUL || kind == K_DIV)) {
        out = a;
        for (int i = 0; i < 3; i++)
            out.vector[i] = kind == K_MUL ? a.vector[i] * b.number : a.vector[i] / b.number;
        return true;
    }
    // A number may multiply a vector from the left, but dividing by a vector falls through to the
    // error.
    if (isNumeric(a) && b.tag == T_VECTOR && kind == K_MUL) {
        out = b;
        for (int i = 0; i < 3; i++)
            out.vector[i] = a.number * b.vector[i];
        return true;
    }
    runErrorWith("'%s' cannot combine these values", kindWord(kind));
    return false;
}

bool compare(int kind, const Value &a, const Value &b, Value &out) {
    bool r;
    if (isNumeric(a) && isNumeric(b)) {
        r = compareNumbers(kind, a.number, b.number);
    } else if (isText(a) && isText(b)) {
        // Texts compare by bytes, so "10" comes before "9" and "Z" before "a".
        int c = strcmp(a.text, b.text);
        r = kind == K_LT ? c < 0 : kind == K_GT ? c > 0 : kind == K_LE ? c <= 0 : c >= 0;
    } else {
        runError("only numbers or texts can be compared by size");
        return false;
    }
    out = integerValue(r ? 1 : 0);
    return true;
}
