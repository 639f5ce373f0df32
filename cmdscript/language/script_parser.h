// Compiles a script file into the token list, the global symbol list and
// the function list of g_script, in the postfix form the evaluator runs,
// with jump targets set.
#ifndef QV_CMDSCRIPT_SCRIPT_PARSER_H
#define QV_CMDSCRIPT_SCRIPT_PARSER_H

#include <string>

// Parser error codes (0 is success; 1 is taken by the load checks).
enum ScriptParseCode {
    SP_OK = 0,
    SP_NO_FILE = 2,          // the file cannot be opened or read
    SP_SYNTAX = 3,           // something else was expected
    SP_UNTERMINATED = 4,     // a text without its closing quote
    SP_BAD_CHARACTER = 5,    // a character the language does not use
    SP_DUPLICATE = 6,        // a function or parameter defined twice
    SP_MISPLACED = 7,        // break, continue, global, function, default out of place
    SP_UNKNOWN_COMMAND = 8,  // a call of a name that is no function or command
    SP_ARGUMENT_COUNT = 9,   // a call with the wrong number of arguments
    SP_TOO_LONG = 10,        // a name, number, text or file that is too long
    SP_TOO_DEEP = 11,        // blocks or parentheses nested too deep
    SP_NO_MEMORY = 12        // no memory for the program
};

// Parses the file at `path`; reports the first error (with the file name
// and line) through scriptMessage and returns its code.
int parseScriptFile(const char *path);

// Parses source text already in memory; `fileName` is used in diagnostics.
int parseScriptText(const char *fileName, const std::string &source);

#endif
