#include "cmdscript/language/script_frames.h"

#include <stdio.h>
#include <string.h>

#include "cmdscript/language/script_memory.h"
#include "cmdscript/language/script_values.h"

namespace {

ScriptState &g = g_script;

// Variables of a function entered again while it still runs are saved on a
// stack of their own; calls and returns nest, so the last saved comes back
// first.  Only what the variable's type makes its value is kept.
struct SavedVariable {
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
// The buffer only grows while a program is loaded; g_savedTop entries of
// it are in use.
SavedVariable *g_saved;
size_t g_savedCapacity, g_savedTop;

inline void saveOne(SavedVariable *k, Symbol *s) {
    k->type = s->type;
    k->pointer = s->pointer;
    if (s->type == T_VECTOR) {
        memcpy(k->vector, s->vector, sizeof k->vector);
    } else if (s->type == T_OWNED_TEXT) {
        k->text.length = s->textLength;
        k->text.capacity = s->textCapacity;
    } else {
        k->number = s->number;
    }
    s->type = T_UNSET;  // the saved copy owns the text now
    s->pointer = nullptr;
}

inline void restoreOne(Symbol *s, const SavedVariable *k) {
    if (s->type == T_OWNED_TEXT) releaseOwnedText((char *)s->pointer);
    s->type = k->type;
    s->pointer = k->pointer;
    if (k->type == T_VECTOR) {
        memcpy(s->vector, k->vector, sizeof s->vector);
    } else if (k->type == T_OWNED_TEXT) {
        s->textLength = k->text.length;
        s->textCapacity = k->text.capacity;
    } else {
        s->number = k->number;
    }
}

// Where the variables of `f` went, or -1 (with an error) without memory;
// then every variable stays where it was.
int32_t saveVariables(Function *f) {
    size_t from = g_savedTop, count = (size_t)f->variableCount;
    if (from + count > g_savedCapacity) {
        size_t capacity = (from + count) * 2;
        SavedVariable *grown = (SavedVariable *)scriptResize(g_saved, capacity * sizeof(SavedVariable));
        if (!grown) {
            runError(SCRIPT_NO_MEMORY);
            return -1;
        }
        g_saved = grown;
        g_savedCapacity = capacity;
    }
    g_savedTop = from + count;
    SavedVariable *k = g_saved + from;
    for (Symbol *s = f->params; s; s = s->next)
        saveOne(k++, s);
    for (Symbol *s = f->locals; s; s = s->next)
        saveOne(k++, s);
    return (int32_t)from;
}

void restoreVariables(Function *f, int32_t from) {
    const SavedVariable *k = g_saved + from;
    for (Symbol *s = f->params; s; s = s->next)
        restoreOne(s, k++);
    for (Symbol *s = f->locals; s; s = s->next)
        restoreOne(s, k++);
    g_savedTop = (size_t)from;
}

}  // namespace

void controlStackFull() { runError("constructs and calls are nested deeper than 10"); }

bool controlPresent() {
    if (g.controlTop >= 0) return true;
    runError("the program left a construct it had not entered");
    return false;
}

// Drops the innermost frame: parameter texts are freed, the variables of
// an outer run of the same function come back.
void popFrame() {
    FrameEntry &fr = g.frames[--g.frameCount];
    g.statementBase = g.frameCount > 0 ? g.frames[g.frameCount - 1].base : 0;
    Function *f = fr.function;
    // Restoring an outer run's variables releases the texts they held.
    if (fr.saved >= 0) {
        restoreVariables(f, fr.saved);
    } else {
        for (Symbol *p = f->params; p; p = p->next)
            if (p->type == T_OWNED_TEXT) clearVariable(p);
    }
    fr.saved = -1;
    f->depth--;
    f->frameIndex = fr.outer;
    if (g.tempCount > 0) adoptTemps(g.frameCount);
}

bool callFunction(Token *t, Function *f) {
    if (!pushControl(t, K_CALL)) return false;
    if (g.frameCount >= g.controlCapacity + 1) {
        runError("calls are nested deeper than 10");
        return false;
    }
    FrameEntry &fr = g.frames[g.frameCount];
    fr.function = f;
    fr.base = g.valueTop - f->paramCount;
    if (fr.base < 0) fr.base = 0;
    fr.saved = -1;
    if (f->depth > 0 && (fr.saved = saveVariables(f)) < 0) return false;
    f->depth++;
    fr.outer = f->frameIndex;
    f->frameIndex = g.frameCount++;
    g.statementBase = fr.base;
    return true;
}

namespace {

__attribute__((noinline)) void argumentsMissing(const Function *f) {
    char text[160];
    int n = f->paramCount;
    snprintf(text, sizeof text, "'%.63s' needs %d argument%s", f->name, n, n == 1 ? "" : "s");
    runError(text);
}

__attribute__((noinline)) void argumentWithoutValue(const Function *f, int position) {
    char text[160];
    snprintf(text, sizeof text, "argument %d of '%.63s' has no value", position, f->name);
    runError(text);
}

}  // namespace

bool takeArguments() {
    if (g.frameCount <= 0) {
        runError("a function body was entered without a call");
        return false;
    }
    Function *f = g.frames[g.frameCount - 1].function;
    int32_t n = f->paramCount;
    if (g.valueTop < n) {
        argumentsMissing(f);
        return false;
    }
    const Value *v = g.values + g.valueTop - n;
    int32_t i = 0;
    for (Symbol *p = f->params; p; p = p->next, v++, i++) {
        if (!v->token) {
            if (isNumeric(*v) && p->type != T_OWNED_TEXT) {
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

void unwindFrames() {
    while (g.frameCount > 0)
        popFrame();
    g.controlTop = -1;
    g.valueTop = 0;
}

void freeSavedVariables() {
    scriptFree(g_saved);
    g_saved = nullptr;
    g_savedCapacity = g_savedTop = 0;
}
