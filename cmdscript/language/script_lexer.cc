/*
 * Turns source text into words in one pass from left to right. The first character at the current
 * position picks the branch, which consumes its characters and appends a word, or skips blanks and
 * comments. The position, the line number and the count of open parentheses and brackets carry
 * over from word to word. The first error ends the scan, and the words found before it stay in the
 * vector. A complete scan closes with a line end and an end word.
 */
#include "cmdscript/language/script_lexer.h"

#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>

#include "cmdscript/language/script_limits.h"
#include "cmdscript/language/script_parser.h"

namespace {

// The cast matters for bytes above 127: a plain char may be negative, which isalpha and isalnum do
// not accept.
bool isNameStart(char c) { return isalpha((unsigned char)c) || c == '_'; }
bool isNameChar(char c) { return isalnum((unsigned char)c) || c == '_'; }

// The first match wins, so the two-character operators must come first: "<=" would otherwise split
// into "<" and "=". "a+++b" gives "++" and then "+".
const char *const kOperators[] = {"++", "--", "+=", "-=", "*=", "/=", "==", "!=", "<=", ">=", "&&",
                                  "||", "+",  "-",  "*",  "/",  "%",  "<",  ">",  "=",  "!",  "&",
                                  "(",  ")",  "[",  "]",  "{",  "}",  ",",  ";",  ":",  "."};

}  // namespace

bool lexScript(const std::string &source, std::vector<LexWord> &words, LexError &error) {
    size_t i = 0, n = source.size();
    // An editor's UTF-8 byte order mark before the first line is no text.
    if (source.compare(0, 3, "\xEF\xBB\xBF") == 0) i = 3;
    int line = 1, depth = 0;
    auto fail = [&](int code, const std::string &what) {
        error.code = code;
        error.line = line;
        error.what = what;
        return false;
    };
    while (i < n) {
        char c = source[i];
        if (c == '\n') {
            // A run of blank lines gives one word. Braces do not count towards the depth, so
            // statements inside a block keep their line ends.
            if (depth == 0 && (words.empty() || words.back().kind != L_NEWLINE))
                words.push_back({L_NEWLINE, "", 0, line});
            line++;
            i++;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
            i++;
            continue;
        }
        if (c == '#' || (c == '/' && i + 1 < n && source[i + 1] == '/')) {
            // Stops at the line end without consuming it, so that the branch above still counts
            // the line.
            while (i < n && source[i] != '\n')
                i++;
            continue;
        }
        if (isNameStart(c)) {
            size_t start = i;
            while (i < n && isNameChar(source[i]))
                i++;
            if (i - start > SCRIPT_NAME_MAX) return fail(SP_TOO_LONG, "a name is longer than 63 characters");
            words.push_back({L_NAME, source.substr(start, i - start), 0, line});
            continue;
        }
        if (isdigit((unsigned char)c) || (c == '.' && i + 1 < n && isdigit((unsigned char)source[i + 1]))) {
            size_t start = i;
            bool whole = true;
            while (i < n && isdigit((unsigned char)source[i]))
                i++;
            // A point belongs to the number when a digit follows; otherwise it is left to become
            // an operator. ".5" skips the loop above and starts here.
            if (i < n && source[i] == '.' && i + 1 < n && isdigit((unsigned char)source[i + 1])) {
                whole = false;
                i++;
                while (i < n && isdigit((unsigned char)source[i]))
                    i++;
            }
            if (i < n && (source[i] == 'e' || source[i] == 'E')) {
                size_t e = i + 1;
                if (e < n && (source[e] == '+' || source[e] == '-')) e++;
                // An exponent needs a digit: "2e+1" is read whole as 20, while "2e+" stops before
                // the "e" and is refused below as a name character after a number.
                if (e < n && isdigit((unsigned char)source[e])) {
                    whole = false;
                    i = e;
                    while (i < n && isdigit((unsigned char)source[i]))
                        i++;
                }
            }
            if (i - start > 40) return fail(SP_TOO_LONG, "a number is longer than 40 characters");
            std::string digits = source.substr(start, i - start);
            double value = strtod(digits.c_str(), nullptr);
            // Whole numbers that do not fit 32 bits are numbers, not integers.
            if (whole && value > 2147483647.0) whole = false;
            words.push_back({whole ? L_INTEGER : L_NUMBER, digits, value, line});
            if (i < n && isNameChar(source[i])) return fail(SP_SYNTAX, "expected an operator after a number");
            continue;
        }
        if (c == '"' || c == '\'') {
            char quote = c;
            int startLine = line;
            std::string text;
            i++;
            while (true) {
                if (i >= n || source[i] == '\n') {
                    line = startLine;
                    return fail(SP_UNTERMINATED,
                                std::string("expected a closing ") + quote + " on the same line");
                }
                char d = source[i++];
                if (d == quote) break;
                // Backslashes are plain characters in single quotes. The test for the closing
                // quote has already run, so an escaped quote joins the text instead of ending it.
                if (d == '\\' && quote == '"' && i < n) {
                    char e = source[i++];
                    if (e == 'n')
                        d = '\n';
                    else if (e == 't')
                        d = '\t';
                    else if (e == '\\' || e == '"')
                        d = e;
                    else
                        return fail(SP_SYNTAX, "expected one of \\n \\t \\\\ \\\" after a backslash");
                }
                // Texts are measured with strlen later, which would stop at a zero.
                if (d == 0) return fail(SP_BAD_CHARACTER, "a text holds a zero character");
                text += d;
                if (text.size() > 4000) return fail(SP_TOO_LONG, "a text is longer than 4000 characters");
            }
            words.push_back({quote == '"' ? L_TEXT : L_RAW_TEXT, text, 0, startLine});
            continue;
        }
        bool matched = false;
        for (const char *op : kOperators) {
            size_t len = op[1] ? 2 : 1;
            if (source.compare(i, len, op) == 0) {
                if (op[0] == '(' || op[0] == '[') depth++;
                // The depth stays at 0 on a stray closer; below 0, later line ends would be
                // dropped.
                if ((op[0] == ')' || op[0] == ']') && depth > 0) depth--;
                words.push_back({L_OP, op, 0, line});
                i += len;
                matched = true;
                break;
            }
        }
        if (!matched) {
            char shown[32];
            if (isprint((unsigned char)c))
                snprintf(shown, sizeof shown, "'%c'", c);
            else
                snprintf(shown, sizeof shown, "character %d", (unsigned char)c);
            return fail(SP_BAD_CHARACTER, std::string("unexpected ") + shown);
        }
    }
    // Added even after another line end or inside an open bracket, so the last statement has an
    // end too.
    words.push_back({L_NEWLINE, "", 0, line});
    words.push_back({L_END, "", 0, line});
    return true;
}
