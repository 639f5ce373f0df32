// The control stack (the constructs a run is inside) and the frame table
// (the script functions it is calling).  Calls and returns are on the hot
// path of every run, so their work is inline here; errors are reported out
// of line.
#ifndef QV_CMDSCRIPT_SCRIPT_FRAMES_H
#define QV_CMDSCRIPT_SCRIPT_FRAMES_H

#include <string.h>

#include "cmdscript/language/script_program.h"
#include "cmdscript/language/script_values.h"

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

// Room for `count` more saved variables; false (with an error) without memory.
bool growSavedVariables(size_t count);
// Asks the host whether the user pressed the stop button; true, with the
// error, when the user did.
bool userStopped();
// Asks the host whether the user stopped the script, every 100 calls, as
// every 100 statements: a computation made of calls alone (recursion up to
// a return) may run long without a statement end.  False, with the error,
// when the user did.
bool callChecks();
inline bool countCall() { return ++g_script.calls < SCRIPT_HOUSEKEEPING || callChecks(); }
// The errors of a call, each with the current line.
void callsTooDeep();
void bodyWithoutCall();
void argumentsMissing(const Function *f);
void argumentWithoutValue(const Function *f, int position);

inline void saveVariable(SavedVariable *k, Symbol *s) {
    k->type = s->type;
    k->pointer = s->pointer;
    if (s->type == T_VECTOR) {
        copyVector(k->vector, s->vector);
    } else if (s->type == T_OWNED_TEXT) {
        k->text.length = s->textLength;
        k->text.capacity = s->textCapacity;
    } else {
        k->number = s->number;
    }
    s->type = T_UNSET;  // the saved copy owns the text now
    s->pointer = nullptr;
}

inline void restoreVariable(Symbol *s, const SavedVariable *k) {
    if (ownsStorage(s->type)) clearVariable(s);
    s->type = k->type;
    s->pointer = k->pointer;
    if (k->type == T_VECTOR) {
        copyVector(s->vector, k->vector);
    } else if (k->type == T_OWNED_TEXT) {
        s->textLength = k->text.length;
        s->textCapacity = k->text.capacity;
    } else {
        s->number = k->number;
    }
}

// Saves the variables of `f` that the caller's run still needs, where the
// store has room for them all: bit i of `keep` stands for the i-th variable
// (those from the 32nd on are always kept).  A text or list a variable left
// unsaved owns stays while a value on the stack shows it (see
// clearVariable).  Returns where they went.
inline int32_t saveKeptVariables(Function *f, uint32_t keep) {
    ScriptState &g = g_script;
    size_t from = g.savedTop;
    SavedVariable *k = g.saved + from;
    int32_t i = 0;
    for (Symbol *s = f->variables; s; s = s->nextVariable, i++)
        if (i >= 31 || (keep >> i & 1)) {
            k->symbol = s;
            saveVariable(k++, s);
        }
    g.savedTop = (size_t)(k - g.saved);
    return (int32_t)from;
}

// Saves every variable of `f`; returns where they went, or -1 (with an
// error) without memory, every variable then staying where it was.
inline int32_t saveVariables(Function *f) {
    ScriptState &g = g_script;
    size_t count = (size_t)f->variableCount;
    if (g.savedTop + count > g.savedCapacity && !growSavedVariables(count)) return -1;
    return saveKeptVariables(f, ~0u);
}

// Brings back the variables saved from `from` on: the last ones saved.
inline void restoreVariables(int32_t from) {
    ScriptState &g = g_script;
    const SavedVariable *k = g.saved + from, *end = g.saved + g.savedTop;
    for (; k < end; k++)
        restoreVariable(k->symbol, k);
    g.savedTop = (size_t)from;
}

// Takes the next frame for a run of `f` whose parameters start at `base`,
// the variables of an outer run saved at `saved` (see FrameEntry).
inline void enterFrame(Function *f, int32_t base, int32_t saved) {
    ScriptState &g = g_script;
    FrameEntry &fr = g.frames[g.frameCount++];
    fr.function = f;
    fr.base = base;
    fr.saved = saved;
    f->depth++;
    g.statementBase = base;
}

// A call of `f` from the call token `t`: enters the control stack, takes a
// frame, saves the variables of a run of `f` still going on.  False with
// an error when calls nest too deep.
inline bool callFunction(Token *t, Function *f) {
    ScriptState &g = g_script;
    if (!countCall() || !pushControl(t, K_CALL)) return false;
    if (g.frameCount >= g.controlCapacity + 1) {
        callsTooDeep();
        return false;
    }
    int32_t base = g.valueTop - f->paramCount, saved = -1;
    if (f->depth > 0 && (saved = saveVariables(f)) < 0) return false;
    enterFrame(f, base < 0 ? 0 : base, saved);
    return true;
}

// A call of `f` from the call token `t`, and the body start after it,
// whose arguments the caller gives to the parameters itself: the state that
// pushing the arguments, the call and the body start make, but for the
// parameters' values.  The variables of a run of `f` going on that the
// caller needs (`keep`, see saveVariables; none: 0) are saved, to come back
// when the call returns.  `numbers`: the parameters are given numbers or
// vectors, which the body never replaces, so a return has none to clear.
// False, with nothing changed, where those steps must run instead: no room
// in a stack or in the saved variables, or the call that asks the host.
inline bool enterCall(Token *t, Function *f, uint32_t keep, bool numbers) {
    ScriptState &g = g_script;
    int32_t top = g.controlTop + 1;
    bool save = f->depth > 0 && keep;
    // A loaded program's control stack has SCRIPT_CONTROL_STACK entries.
    if (top >= SCRIPT_CONTROL_STACK || g.frameCount > SCRIPT_CONTROL_STACK ||
        g.calls + 1 >= SCRIPT_HOUSEKEEPING ||
        (save && g.savedTop + (size_t)f->variableCount > g.savedCapacity))
        return false;
    g.calls++;
    g.control[top] = {t, K_CALL};
    g.controlTop = top;
    enterFrame(f, g.valueTop, save ? saveKeptVariables(f, keep) : numbers ? -2 : -1);
    return true;
}

// The innermost called function, `f`, takes its arguments from the stack.
inline bool takeArgumentsOf(Function *f) {
    ScriptState &g = g_script;
    int32_t n = f->paramCount;
    if (g.valueTop < n) {
        argumentsMissing(f);
        return false;
    }
    const Value *v = g.values + g.valueTop - n;
    int32_t i = 0;
    for (Symbol *p = f->params; p; p = p->next, v++, i++) {
        if (!v->token) {
            if (isNumeric(*v) && !ownsStorage(p->type)) {
                // A plain number, as assignValue stores it, without the copy.
                p->type = v->tag;
                p->number = v->number;
                p->pointer = nullptr;
                continue;
            }
        } else if ((v->tag == T_NUMBER || v->tag == T_OUT_REF) && v->token->symbol->type == T_UNSET) {
            argumentWithoutValue(f, i + 1);
            return false;
        }
        if (!assignValue(p, 0, *v)) return false;
    }
    g.valueTop -= n;
    return true;
}

// The innermost called function takes its arguments from the stack.
inline bool takeArguments() {
    if (g_script.frameCount <= 0) {
        bodyWithoutCall();
        return false;
    }
    return takeArgumentsOf(g_script.frames[g_script.frameCount - 1].function);
}

// Drops the innermost frame: parameter texts are freed, the variables of
// an outer run of the same function come back.
inline void popFrame() {
    ScriptState &g = g_script;
    int32_t frame = g.frameCount - 1;
    const FrameEntry &fr = g.frames[frame];
    Function *f = fr.function;
    g.frameCount = frame;
    g.statementBase = frame > 0 ? (&fr)[-1].base : 0;
    f->depth--;
    // Restoring an outer run's variables releases the texts they held.
    if (fr.saved >= 0) {
        restoreVariables(fr.saved);
    } else if (fr.saved == -1) {
        for (Symbol *p = f->params; p; p = p->next)
            if (ownsStorage(p->type)) clearVariable(p);
    }
    if (g.tempCount > 0) adoptTemps(frame);
}

// Drops every frame and empties both stacks.
void unwindFrames();
// Gives back the store of saved variables (the program is freed).
void freeSavedVariables();

#endif
