// The control stack (the constructs a run is inside) and the frame table
// (the script functions it is calling).
#ifndef QV_CMDSCRIPT_SCRIPT_FRAMES_H
#define QV_CMDSCRIPT_SCRIPT_FRAMES_H

#include "cmdscript/language/script_program.h"

// Enters a construct; false with an error when the stack is full.
void controlStackFull();
inline bool pushControl(Token *t, int kind) {
    if (g_script.controlTop + 1 >= g_script.controlCapacity) {
        controlStackFull();
        return false;
    }
    g_script.control[++g_script.controlTop] = {t, kind};
    return true;
}
// True when the stack holds a construct; false with an error otherwise.
bool controlPresent();

// A call of `f` from the call token `t`: enters the control stack, takes a
// frame, saves the variables of a run of `f` still going on.  False with
// an error when calls nest too deep.
bool callFunction(Token *t, Function *f);
// The innermost called function takes its arguments from the stack.
bool takeArguments();
// Drops the innermost frame: parameter texts are freed, the variables of
// an outer run of the same function come back.
void popFrame();
// Drops every frame and empties both stacks.
void unwindFrames();
// Gives back the store of saved variables (the program is freed).
void freeSavedVariables();

#endif
