// The loaded program (token list, global symbols, functions) and the
// interpreter's module-wide run state.
#ifndef QV_CMDSCRIPT_SCRIPT_PROGRAM_H
#define QV_CMDSCRIPT_SCRIPT_PROGRAM_H

#include <stdint.h>
#include <stdio.h>

#include "cmdscript/language/script_limits.h"

struct Function;

struct Instr;
struct CellStep;
struct Operand;
struct ScriptDialog;

// A variable: global, local or parameter.
struct Symbol {
    char *name;
    int32_t type;     // a ScriptTag, T_UNSET before the first value
    int32_t defined;  // set by the parser when the name is ever given a value
    double number;
    void *pointer;  // text, handle or function body
    double vector[3];
    int32_t words[2];
    // An owned text (type 60): its length and the bytes allocated for it,
    // so that appending grows it in place.
    size_t textLength;
    size_t textCapacity;
    Symbol *next;
    Symbol *nextVariable;  // set by the loader: a function's parameters, then its locals
};

// One compiled token.
struct Token {
    int32_t kind;
    int32_t count;  // arguments of a call, vector component of a name (1-3), values of a return
    int32_t flags;
    int32_t line;
    Symbol *symbol;      // kind 1
    double number;       // kinds 18, 71
    char *text;          // kinds 56, 60 (owned by the token)
    void *word;          // kinds 64, 65, 67
    Token *target;       // jump target, set by the parser
    Token *stepEnd;      // kind 29: the step's kind-63 token, set by the parser
    Function *function;  // kind 24: the script function called, or null
    int32_t builtin;     // kind 24 without a function: the built-in command
    Instr *code;         // set by the loader: the instruction run from here, null inside one
    Instr *again;        // set by the loader on a while: the instruction its continue goes back to
    Token *next;
    Token *prev;
};

struct Function {
    char *name;
    Token *body;     // kind-43 token
    Token *bodyEnd;  // kind-44 token
    Symbol *locals;
    Symbol *params;
    int32_t paramCount;
    int32_t variableCount;  // set by the loader: parameters and locals together
    Symbol *variables;      // set by the loader: the first of them, linked by nextVariable
    int32_t depth;          // calls of this function currently running
    Function *next;
};

// One value-stack entry.
struct Value {
    int32_t tag;
    Token *token;  // references and marks; null for plain values
    union {
        double number;
        const char *text;
        void *word;
        int32_t count;
        double vector[3];
    };
};

// A variable of a function entered again while it still runs, saved until
// the inner run returns.  Only what the variable's type makes its value is
// kept.
struct SavedVariable {
    Symbol *symbol;  // where it comes back to
    int32_t type;
    void *pointer;
    union {
        double number;
        double vector[3];
        struct {
            size_t length, capacity;
        } text;
    };
};

struct ControlEntry {
    Token *token;
    int32_t kind;
};

struct FrameEntry {
    Function *function;
    int32_t base;  // value-stack index where the parameters started
    // Where the outer run's variables were saved; without a save, -1 when
    // the parameters are cleared at the return, -2 when they hold nothing
    // to clear (numbers the call gave, which the body never replaces).
    int32_t saved;
};

struct ScriptList;

// A temporary text (or one reference to a list) made while evaluating,
// owned by the run until the statement that made it (at its call depth)
// ends.  Exactly one of `text` and `list` is set.
struct TempText {
    char *text;
    ScriptList *list;
    int32_t depth;
};

// Handle values (type 67) point at one of these; releasing closes once.
enum ScriptHandleKind {
    SH_PROGRESS,  // object: the host's progress display
    SH_DIALOG,    // object: a ScriptDialog the run owns
    SH_CONTROL    // object: the ScriptDialog, index: the control in it
};
struct ScriptHandle {
    void *object;
    int32_t open;
    ScriptHandle *next;
    int32_t kind;  // ScriptHandleKind
    int32_t index;
};

struct BreakpointRecord {
    uint8_t active;
    int32_t line;
    int32_t hits;
};

// Hooks through which the interpreter reaches the outside world, and the
// only way it does.  The module points them at the host's services; tests
// at fakes.  A hook left null is a service the host does not offer: the
// built-in commands that need it report so.
struct ScriptHooks {
    void (*show)(int kind, const char *text);  // kind: 0 info, 1 error, 2 warning
    int (*stopRequested)(void);                // periodic housekeeping
    void (*reportStatus)(int32_t status);      // end of run: 4 failed, 0 ran
    void (*endEdit)(int32_t edit);             // end of run: close an edit group

    // the scene
    int32_t (*itemCount)(void);
    int32_t (*itemName)(int32_t index, char *name, int32_t capacity);  // 0: no such item
    int32_t (*findItem)(const char *name);                             // index, or -1
    int32_t (*currentFrame)(void);
    void (*frameRange)(int32_t *first, int32_t *last);
    int32_t (*beginEdit)(const char *title);
    // the host's images
    int32_t (*imageCount)(void);
    int32_t (*imageName)(int32_t index, char *name, int32_t capacity);  // 0: no such image
    // progress displays, each an opaque object of the host
    void *(*openProgress)(const char *title);  // null: none could be shown
    void (*setProgressTotal)(void *display, int32_t total);
    void (*advanceProgress)(void *display, int32_t steps);
    void (*setProgressText)(void *display, const char *text);
    void (*closeProgress)(void *display);
    // questions to the user: above 0 when answered
    int32_t (*ask)(const char *prompt, char *answer, int32_t capacity);
    // host command `command` (an index into kScriptCommandNames): the host's
    // status, below 0 for a failure, with its reply
    int32_t (*issue)(int32_t command, const char *arguments, char *reply, int32_t capacity);
    const char *scriptFolder;  // folder of the running script, for here(); null: none
    // dialogs: whether the host's panel services are there, and a dialog
    // shown until the user closes it: 1 Ok (the controls then hold what the
    // user gave), 0 Cancel, below 0 when it could not be shown (`why` says
    // why)
    int32_t (*panelsAvailable)(void);
    int32_t (*showDialog)(ScriptDialog *dialog, char *why, int32_t capacity);
};

struct ScriptState {
    Token *tokens;
    Token *lastToken;
    Instr *code;  // the compiled form, or null: see script_code.h
    CellStep *codeSteps;
    Value *cells;          // the cells of its computations
    Operand *codeResults;  // their results
    Symbol *globals;
    Function *functions;

    Value *values;
    int32_t valueTop;
    ControlEntry *control;
    int32_t controlTop;
    int32_t controlCapacity;
    FrameEntry *frames;
    int32_t frameCount;
    int32_t statementBase;  // where a statement end leaves the value stack: the innermost frame's base
    // Saved variables: calls and returns nest, so the last saved comes back
    // first.  The store only grows while a program is loaded.
    SavedVariable *saved;
    size_t savedCapacity, savedTop;

    int32_t error;
    int32_t line;
    int32_t statements;   // counted since the last housekeeping, up to the current count-down
    int32_t untilChecks;  // statement ends before one runs its checks (statementEnd)
    int32_t checkSpan;    // what that count-down started from
    int32_t calls;        // script function calls since the host was last asked from a call
    uint32_t
        steppedTokens;  // tokens the token-by-token run has run since the load: what the compiled run left
    int32_t stepMode;
    int32_t warnings;
    int32_t reportStatus;  // the end-of-run status report is due
    int32_t lastCommand;   // host command issued last, -1 before any

    BreakpointRecord *breakpoints;
    int32_t breakpointCapacity;
    int32_t breakpointCount;
    int32_t *replies;
    int32_t replyCapacity;
    int32_t replyCount;

    TempText *temps;
    int32_t tempCount;
    int32_t tempCapacity;
    ScriptHandle *handles;

    // held across the run for the end-of-run steps
    ScriptHandle *heldProgress;
    int32_t editOpen;
    int32_t editValue;

    char lastError[SCRIPT_MESSAGE_MAX + 1];  // the last run error, for the handler
    int32_t lastErrorLine;

    char fileName[SCRIPT_PATH_MAX + 1];  // the script's path, for diagnostics

    ScriptHooks hooks;
    FILE *stepIn;
    FILE *stepOut;
};

extern ScriptState g_script;

// Makes the next statement end run its checks (statementEnd): what a
// temporary text, a breakpoint or step mode needs at every statement end.
inline void watchStatements() {
    g_script.statements += g_script.checkSpan - g_script.untilChecks;
    g_script.checkSpan = g_script.untilChecks = 0;
}

#endif
