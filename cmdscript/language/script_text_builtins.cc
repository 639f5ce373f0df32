// Text functions: letter case, trimming, replacing, tests of the start and
// the end, numbers in fixed notation and padding to a width.  Letters are
// the 8-bit texts' ASCII letters; other bytes are left as they are.
#include <ctype.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "cmdscript/language/script_builtin_kit.h"
#include "cmdscript/language/script_values.h"

namespace {

const int kMaxDecimals = 30;

bool mapLetters(Value *args, Value &result, int (*map)(int)) {
    const char *t;
    if (!needText(args[0], 1, t)) return false;
    std::string s(t);
    for (char &c : s)
        c = (char)map((unsigned char)c);
    return setText(result, s);
}

int asciiUpper(int c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }
int asciiLower(int c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

bool biUpper(Value *args, int, Value &result) { return mapLetters(args, result, asciiUpper); }
bool biLower(Value *args, int, Value &result) { return mapLetters(args, result, asciiLower); }

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

bool biTrim(Value *args, int, Value &result) {
    const char *t;
    if (!needText(args[0], 1, t)) return false;
    size_t start = 0, end = strlen(t);
    while (start < end && isBlank(t[start]))
        start++;
    while (end > start && isBlank(t[end - 1]))
        end--;
    return setText(result, std::string(t + start, end - start));
}

// Every occurrence of `old`, from the left, without overlaps.  The length
// of the result is known before it is built, so that a replacement that
// would grow beyond the longest text is refused without taking the memory.
bool biReplace(Value *args, int, Value &result) {
    const char *t, *old, *with;
    if (!needText(args[0], 1, t) || !needText(args[1], 2, old) || !needText(args[2], 3, with)) return false;
    size_t oldLength = strlen(old), withLength = strlen(with);
    if (oldLength == 0) {
        runError("replace() needs a piece to look for: argument 2 is empty");
        return false;
    }
    size_t count = 0;
    for (const char *at = strstr(t, old); at; at = strstr(at + oldLength, old))
        count++;
    size_t length = strlen(t);
    if (withLength > oldLength && count > (SCRIPT_TEXT_MAX - length) / (withLength - oldLength))
        return refuseLongText();
    std::string s;
    s.reserve(length - count * oldLength + count * withLength);
    const char *from = t;
    for (const char *at = strstr(t, old); at; at = strstr(from, old)) {
        s.append(from, (size_t)(at - from));
        s.append(with, withLength);
        from = at + oldLength;
    }
    s.append(from);
    return setText(result, s);
}

bool edgeTest(Value *args, Value &result, bool atEnd) {
    const char *t, *piece;
    if (!needText(args[0], 1, t) || !needText(args[1], 2, piece)) return false;
    size_t length = strlen(t), pieceLength = strlen(piece);
    bool found =
        pieceLength <= length && memcmp(atEnd ? t + length - pieceLength : t, piece, pieceLength) == 0;
    result = integerValue(found);
    return true;
}

bool biStartsWith(Value *args, int, Value &result) { return edgeTest(args, result, false); }
bool biEndsWith(Value *args, int, Value &result) { return edgeTest(args, result, true); }

// Fixed notation with the given number of decimals, rounded; a result that
// rounds to zero has no minus sign.  NaN and the infinities keep the text
// print gives them.
bool biFormat(Value *args, int, Value &result) {
    double x;
    int32_t decimals;
    if (!needNumber(args[0], 1, x) || !needWhole(args[1], 2, decimals)) return false;
    if (decimals < 0 || decimals > kMaxDecimals) {
        char text[80];
        snprintf(text, sizeof text, "format() takes 0 to %d decimals, not %ld", kMaxDecimals, (long)decimals);
        runError(text);
        return false;
    }
    if (!isfinite(x)) {
        std::string s;
        appendValueText(s, numberValue(x));
        return setText(result, s);
    }
    // The largest double has 309 digits before the point.
    char text[320 + kMaxDecimals];
    snprintf(text, sizeof text, "%.*f", (int)decimals, x);
    if (text[0] == '-' && strspn(text + 1, "0.") == strlen(text + 1)) memmove(text, text + 1, strlen(text));
    return setText(result, text);
}

// The text form of any value, filled with blanks to the width: on the
// right (left-aligned) for a positive width, on the left (right-aligned)
// for a negative one.  A longer text is kept whole.
bool biPad(Value *args, int, Value &result) {
    int32_t width;
    if (!needWhole(args[1], 2, width)) return false;
    std::string s;
    appendValueText(s, args[0]);
    int64_t wanted = width < 0 ? -(int64_t)width : width;
    if (wanted > SCRIPT_TEXT_MAX) return refuseLongText();
    if ((int64_t)s.size() >= wanted) return setText(result, s);
    std::string blanks((size_t)wanted - s.size(), ' ');
    return setText(result, width < 0 ? blanks + s : s + blanks);
}

const Builtin kRows[] = {
    {"upper", 1, 1, biUpper},
    {"lower", 1, 1, biLower},
    {"trim", 1, 1, biTrim},
    {"replace", 3, 3, biReplace},
    {"startswith", 2, 2, biStartsWith},
    {"endswith", 2, 2, biEndsWith},
    {"format", 2, 2, biFormat},
    {"pad", 2, 2, biPad},
};

}  // namespace

const BuiltinTable kTextBuiltins = {kRows, (int)(sizeof kRows / sizeof kRows[0])};
