#include "cmdscript/language/script_arith.h"

#include <string.h>

#include <string>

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
    switch (kind) {
    case K_ADD_ASSIGN:
        kind = K_ADD;
        break;
    case K_SUB_ASSIGN:
        kind = K_SUB;
        break;
    case K_DIV_ASSIGN:
        kind = K_DIV;
        break;
    case K_MUL_ASSIGN:
        kind = K_MUL;
        break;
    default:
        break;
    }
    if (isNumeric(a) && isNumeric(b)) {
        bool ints = a.tag == T_INTEGER && b.tag == T_INTEGER;
        switch (kind) {
        case K_ADD:
            out = ints ? integerValue(wrapInteger(a.number + b.number)) : numberValue(a.number + b.number);
            return true;
        case K_SUB:
            out = ints ? integerValue(wrapInteger(a.number - b.number)) : numberValue(a.number - b.number);
            return true;
        case K_DIV:
            out = numberValue(a.number / b.number);
            return true;
        case K_MUL:
            out = numberValue(a.number * b.number);
            return true;
        case K_REMAINDER:
            if (ints) {
                int32_t x = integerBits(a.number), y = integerBits(b.number);
                if (y == 0) {
                    runError("remainder of a division by zero");
                    return false;
                }
                out = integerValue(y == -1 ? 0 : x % y);
            } else {
                out = numberValue(fmod(a.number, b.number));
            }
            return true;
        }
    }
    if (kind == K_ADD && (isText(a) || isText(b))) {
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
    if (a.tag == T_INTEGER && b.tag == T_INTEGER) {
        double x = a.number, y = b.number;  // whole numbers within 32 bits
        r = kind == K_LT ? x < y : kind == K_GT ? x > y : kind == K_LE ? x <= y : x >= y;
    } else if (isNumeric(a) && isNumeric(b)) {
        // The comparison constant is zero; > and >= are the negations of
        // <= and <, so that NaN makes them true.
        double x = a.number + 0.0, y = b.number + 0.0;
        r = kind == K_LT ? x < y : kind == K_GT ? !(x <= y) : kind == K_LE ? x <= y : !(x < y);
    } else if (isText(a) && isText(b)) {
        int c = strcmp(a.text, b.text);
        r = kind == K_LT ? c < 0 : kind == K_GT ? c > 0 : kind == K_LE ? c <= 0 : c >= 0;
    } else {
        runError("only numbers or texts can be compared by size");
        return false;
    }
    out = integerValue(r ? 1 : 0);
    return true;
}
