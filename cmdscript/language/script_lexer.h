// Splits a script's source text into words: names, numbers, texts,
// operators and line ends.
#ifndef QV_CMDSCRIPT_SCRIPT_LEXER_H
#define QV_CMDSCRIPT_SCRIPT_LEXER_H

#include <string>
#include <vector>

enum LexKind { L_END, L_NEWLINE, L_NAME, L_INTEGER, L_NUMBER, L_TEXT, L_RAW_TEXT, L_OP };

struct LexWord {
    LexKind kind;
    std::string text;  // name, operator, or the text's characters
    double number;
    int line;
};

struct LexError {
    int code;  // a parser error code (see script_parser.h)
    int line;
    std::string what;
};

// Splits `source`; returns false and fills `error` on a bad character, an
// unterminated text or a name or number that is too long.  Line ends inside
// parentheses and brackets are dropped, so expressions may span lines.
bool lexScript(const std::string &source, std::vector<LexWord> &words, LexError &error);

#endif
