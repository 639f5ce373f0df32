// The evaluator's loop: compiled code where the program has it and step
// mode is off, token by token otherwise.
#include "cmdscript/language/script_eval.h"

#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <new>

#include "cmdscript/language/script_builtins.h"
#include "cmdscript/language/script_code.h"
#include "cmdscript/language/script_frames.h"
#include "cmdscript/language/script_memory.h"
#include "cmdscript/language/script_step.h"

namespace {

ScriptState &g = g_script;

// The range ends at `end` only at the call depth it started at: a call
// made inside it may pass through that token (a top-level call of a
// function defined below enters its body start, main calling main reaches
// its own body end) and must run on.
inline bool rangeGoesOn(const Token *tok, const Token *end, int32_t depth) {
    return tok && (tok != end || g.frameCount > depth) && !g.error;
}

int32_t runLoop(Token *tok, Token *end) {
    g.error = 0;
    const int32_t depth = g.frameCount;
    // Compiled code knows the ends of the ranges a program runs: a function's
    // body end, the body start after top-level code, the end of the list.
    const bool compiled = !end || end->kind == K_BODY || end->kind == K_BODY_END;
    bool handedOver = false;
    while (rangeGoesOn(tok, end, depth)) {
        if (compiled && tok->code && !handedOver && !g.stepMode) {
            // Compiled code hands back a token that the token run must take.
            tok = runCode(tok->code, end, depth);
            handedOver = true;
            continue;
        }
        handedOver = false;
        Token *next = stepToken(tok, end);
        if (g.stepMode) stepPrompt();
        tok = next;
    }
    return g.error;
}

// The loop with running out of memory in the library containers it uses
// turned into a run error, like every other allocation of the run.
int32_t loop(Token *tok, Token *end) {
    try {
        return runLoop(tok, end);
    } catch (const std::bad_alloc &) {
        runError(SCRIPT_NO_MEMORY);
        return g.error;
    }
}

}  // namespace

Function *findFunction(const char *name) {
    for (Function *f = g.functions; f; f = f->next)
        if (strcmp(f->name, name) == 0) return f;
    return nullptr;
}

int32_t evaluateRange(Token *first, Token *end) {
    int32_t valueTop = g.valueTop, controlTop = g.controlTop, error = g.error, frames = g.frameCount;
    int32_t result = loop(first, end);
    // Calls a failed range left open are closed, so that their functions'
    // variables and call counts are right for the next run.
    while (g.frameCount > frames)
        popFrame();
    g.valueTop = valueTop;
    g.controlTop = controlTop;
    g.error = error;
    return result;
}

int32_t runProgram(void) {
    Function *entry = findFunction(SCRIPT_ENTRY_NAME);
    if (!entry) return 0;
    g.controlTop = -1;
    g.valueTop = 0;
    srand((unsigned)time(nullptr));
    g.frameCount = 0;
    memset(g.frames, 0, (g.controlCapacity + 1) * sizeof(FrameEntry));
    g.frames[0].function = entry;
    g.frames[0].saved = -1;
    g.frameCount = 1;
    g.statementBase = 0;
    entry->depth = 1;
    int32_t failed = loop(entry->body->next, entry->bodyEnd);
    unwindFrames();
    if (failed) {
        Function *handler = findFunction(SCRIPT_HANDLER_NAME);
        if (handler) evaluateRange(handler->body->next, handler->bodyEnd);
        unwindFrames();
    }
    dropTemps(-1);
    scriptReleaseSpare();

    if (g.reportStatus && g.hooks.reportStatus) g.hooks.reportStatus(failed ? 4 : 0);
    if (g.heldProgress) {
        releaseHandle(g.heldProgress);
        g.heldProgress = nullptr;
    }
    if (g.editOpen) {
        if (g.hooks.endEdit) g.hooks.endEdit(g.editValue);
        g.editValue = 0;
        g.editOpen = 0;
    }
    g.error = failed;
    return failed;
}
