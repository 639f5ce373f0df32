// The evaluator: runs the postfix token list on the value stack, the
// control stack and the frame table.
#ifndef QV_CMDSCRIPT_SCRIPT_EVAL_H
#define QV_CMDSCRIPT_SCRIPT_EVAL_H

#include "cmdscript/language/script_program.h"

// Fixed names of the entry function and of the error handler.
#define SCRIPT_ENTRY_NAME "main"
#define SCRIPT_HANDLER_NAME "onerror"

// Fixed prompt of step mode.
#define SCRIPT_STEP_PROMPT "step: press Enter to run the next token\n"

// Runs the tokens from `first` up to, not including, `end` (null: to the
// end of the list); keeps the stack tops and the error flag as they were.
// Returns the range's error flag.
int32_t evaluateRange(Token *first, Token *end);

// Runs the entry function, then the error handler if the run failed, then
// the end-of-run steps.  Returns the run's error flag (0 when there is no
// entry function).
int32_t runProgram(void);

// The script function of that name, or null.
Function *findFunction(const char *name);

#endif
