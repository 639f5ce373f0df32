/*
 * Takes the rarer branches of the inline call and return code: reporting errors, enlarging the
 * store of saved variables, asking the host about a stop and ending a run. It all works on the one
 * global state. Except in userStopped, a false result means that runError already has the error.
 */
#include "cmdscript/language/script_frames.h"

#include <stdio.h>

#include "cmdscript/language/script_memory.h"

namespace {

ScriptState &g = g_script;

}  // namespace

void controlStackFull() { runError("constructs and calls are nested deeper than 10"); }

bool controlPresent() {
    if (g.controlTop >= 0) return true;
    runError("the program left a construct it had not entered");
    return false;
}

// With 6 variables saved and 4 more wanted, the store grows to 20 entries. The block may move, so
// frames hold indexes into it; on failure the old store stays in use.
bool growSavedVariables(size_t count) {
    size_t capacity = (g.savedTop + count) * 2;
    SavedVariable *grown = (SavedVariable *)scriptResize(g.saved, capacity * sizeof(SavedVariable));
    if (!grown) {
        runError(SCRIPT_NO_MEMORY);
        return false;
    }
    g.saved = grown;
    g.savedCapacity = capacity;
    return true;
}

bool userStopped() {
    if (!g.hooks.stopRequested || !g.hooks.stopRequested()) return false;
    runError("the script was stopped by the user");
    return true;
}

bool callChecks() {
    g.calls = 0;
    return !userStopped();
}

void callsTooDeep() { runError("calls are nested deeper than 10"); }

void bodyWithoutCall() { runError("a function body was entered without a call"); }

void argumentsMissing(const Function *f) {
    char text[160];
    int n = f->paramCount;
    snprintf(text, sizeof text, "'%.63s' needs %d argument%s", f->name, n, n == 1 ? "" : "s");
    runError(text);
}

void argumentWithoutValue(const Function *f, int position) {
    char text[160];
    snprintf(text, sizeof text, "argument %d of '%.63s' has no value", position, f->name);
    runError(text);
}

void unwindFrames() {
    // Innermost first, because a frame's saved variables lie above those of the frames outside it.
    while (g.frameCount > 0)
        popFrame();
    g.controlTop = -1;
    g.valueTop = 0;
}

void freeSavedVariables() {
    scriptFree(g.saved);
    g.saved = nullptr;
    g.savedCapacity = g.savedTop = 0;
}
