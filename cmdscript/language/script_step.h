// One token's action: the evaluator's reference semantics.  The compiled
// run (script_run.cc) hands a token here whenever its fast paths do not
// cover what the token meets, and step mode runs every token here.
#ifndef QV_CMDSCRIPT_SCRIPT_STEP_H
#define QV_CMDSCRIPT_SCRIPT_STEP_H

#include "cmdscript/language/script_program.h"
#include "cmdscript/language/script_values.h"

// Runs `tok` (its line becomes the current line) and returns the token the
// run goes on with; `end` is the end of the range being run.
Token *stepToken(Token *tok, Token *end);

// The statement end: drops the values of the statement, counts the
// statement (every 100th runs the housekeeping), hits breakpoints on the
// current line and drops the temporary texts the statement made.  Most
// statement ends only drop the values and count: the counting is a count
// down to the next statement end that has more to do (statementChecks).
void statementChecks();
inline void statementEnd() {
    g_script.valueTop = g_script.statementBase;
    if (--g_script.untilChecks <= 0) statementChecks();
}

// Step mode's prompt after a token; without input, step mode ends.
void stepPrompt();

// The token after which a jump of the token list goes on: the parser's
// jump target, or what a search finds in a list made without one.  Null
// when there is none; running the token then stops with an error.
Token *ifFalseMark(Token *ifToken);        // a false if: after it, and after an else right behind it
Token *whileExitMark(Token *whileToken);   // a false while
Token *forBodyMark(Token *forToken);       // a true for: its step comes after the body
Token *forExitMark(Token *forToken);       // a false for
Token *elseSkipMark(Token *thenEnd);       // a then-part's end followed by an else part
Token *whileStartMark(Token *whileToken);  // a continue in a while: continue at it

#endif
