/*
 * Turns a script file into a program ready to run, and takes it down again. Everything lives in
 * the one shared g_script: loading frees the previous program, allocates the stacks, parses, links
 * each function's variables, compiles, checks the names used and then runs the top-level code. A
 * failed load leaves what it had built in g_script, where the next freeScript finds it. A loaded
 * program has to go through freeScript before resetScript, which zeroes the pointers to it.
 */
#include "cmdscript/language/script_loader.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <new>

#include "cmdscript/language/script_builtins.h"
#include "cmdscript/language/script_code.h"
#include "cmdscript/language/script_eval.h"
#include "cmdscript/language/script_frames.h"
#include "cmdscript/language/script_lists.h"
#include "cmdscript/language/script_memory.h"
#include "cmdscript/language/script_message.h"
#include "cmdscript/language/script_parser.h"
#include "cmdscript/language/script_values.h"

// Static storage starts zeroed, so the very first reset or free finds null pointers and empty
// lists.
ScriptState g_script;

namespace {

void freeSymbols(Symbol *s) {
    while (s) {
        Symbol *next = s->next;
        // The type tells what `pointer` means: an owned text is freed, a list loses only this
        // variable's reference and lives on while others hold it.
        if (s->type == T_OWNED_TEXT) scriptFree(s->pointer);
        if (s->type == T_LIST) releaseList((ScriptList *)s->pointer);
        // Handles are closed by releaseHandle below, once per handle.
        scriptFree(s->name);
        scriptFree(s);
        s = next;
    }
}

void freeTables() {
    scriptFree(g_script.breakpoints);
    scriptFree(g_script.replies);
    g_script.breakpoints = nullptr;
    g_script.replies = nullptr;
    g_script.breakpointCapacity = g_script.replyCapacity = 0;
    g_script.breakpointCount = g_script.replyCount = 0;
}

// The variables a recursive call of each function saves, in one list.
void linkVariables() {
    for (Function *f = g_script.functions; f; f = f->next) {
        f->variableCount = 0;
        // `tail` is the address of the link to fill next, so the first variable needs no special
        // case. Parameters a, b and a local c become a, b, c with a count of 3.
        Symbol **tail = &f->variables;
        Symbol *lists[2] = {f->params, f->locals};
        for (Symbol *head : lists)
            for (Symbol *s = head; s; s = s->next) {
                *tail = s;
                // This chain has its own link field; `next` still keeps parameters and locals
                // apart, as freeSymbols needs them.
                tail = &s->nextVariable;
                f->variableCount++;
            }
        *tail = nullptr;
    }
}

}  // namespace

void resetScript(void) {
    // The tables and saved variables must go before the memset below, which would wipe the only
    // pointers to them.
    freeTables();
    freeSavedVariables();
    ScriptHooks hooks = g_script.hooks;
    FILE *stepIn = g_script.stepIn, *stepOut = g_script.stepOut;
    memset(&g_script, 0, sizeof g_script);
    g_script.hooks = hooks;
    g_script.stepIn = stepIn;
    g_script.stepOut = stepOut;
    // Zero is not the resting value of these fields, so they are set after the memset; -1 is the
    // empty control stack, as 0 is its first slot.
    g_script.controlTop = -1;
    g_script.lastCommand = -1;
    g_script.warnings = 1;
    g_script.reportStatus = 1;
    // Without memory for them the tables stay empty: breakpoint() then
    // reports that it has no room, and replies are not kept.
    g_script.breakpoints = (BreakpointRecord *)scriptAlloc(SCRIPT_BREAKPOINTS * sizeof(BreakpointRecord));
    g_script.breakpointCapacity = g_script.breakpoints ? SCRIPT_BREAKPOINTS : 0;
    g_script.replies = (int32_t *)scriptAlloc(SCRIPT_REPLIES * sizeof(int32_t));
    g_script.replyCapacity = g_script.replies ? SCRIPT_REPLIES : 0;
}

int32_t loadScript(const char *path) {
    freeScript();
    g_script.controlCapacity = SCRIPT_CONTROL_STACK;
    g_script.control = (ControlEntry *)scriptAlloc(SCRIPT_CONTROL_STACK * sizeof(ControlEntry));
    g_script.controlTop = -1;
    // One frame more than calls can nest: the entry function sits in slot 0.
    g_script.frames = (FrameEntry *)scriptAlloc((SCRIPT_CONTROL_STACK + 1) * sizeof(FrameEntry));
    g_script.values = (Value *)scriptAlloc(SCRIPT_VALUE_STACK * sizeof(Value));
    g_script.valueTop = 0;
    snprintf(g_script.fileName, sizeof g_script.fileName, "%s", path);
    if (!g_script.control || !g_script.frames || !g_script.values) {
        scriptMessage(nullptr, "#E%s: " SCRIPT_NO_MEMORY, path);
        return SP_NO_MEMORY;
    }

    int32_t code;
    // scriptAlloc reports failure with null, but C++ library code such as std::string throws; this
    // turns the exception into the same error code.
    try {
        code = parseScriptFile(path);
    } catch (const std::bad_alloc &) {
        scriptMessage(nullptr, "#E%s: " SCRIPT_NO_MEMORY, path);
        code = SP_NO_MEMORY;
    }
    if (code != 0) return code;
    linkVariables();
    compileProgram();

    if (!findFunction(SCRIPT_ENTRY_NAME)) {
        scriptMessage(nullptr, "#E%s: the script has no function " SCRIPT_ENTRY_NAME "()", path);
        return 1;
    }

    int32_t result = 0;
    // The checks go on after a failure so that one load reports every bad name; a single name can
    // draw both messages.
    for (Token *t = g_script.tokens; t; t = t->next) {
        if (t->kind != K_NAME) continue;
        if (t->flags & TF_GLOBAL) {
            if (t->flags & TF_NO_GLOBAL) {
                scriptMessage(nullptr, "#E%s line %d: no global variable '%s'", path, t->line,
                              t->symbol->name);
                result = 1;
            }
        }
        // A name directly followed by a K_OUT token passes even when nothing defines it.
        if (!t->symbol->defined && !(t->next && t->next->kind == K_OUT)) {
            scriptMessage(nullptr, "#E%s line %d: '%s' is never given a value", path, t->line,
                          t->symbol->name);
            result = 1;
        }
    }

    // Top-level code runs now, in order, around the function bodies.
    Token *t = g_script.tokens;
    while (t) {
        if (t->kind == K_BODY) {
            while (t && t->kind != K_BODY_END)
                t = t->next;
            if (t) t = t->next;
            continue;
        }
        // `t` is not a K_BODY here, so `end` moves at least one token and the loop advances. It
        // stops at the next body, or at null after the last token.
        Token *end = t;
        while (end && end->kind != K_BODY)
            end = end->next;
        evaluateRange(t, end);
        t = end;
    }
    return result;
}

void freeScript(void) {
    for (Function *f = g_script.functions; f;) {
        // The link is read before its block is freed, here and in the loops below.
        Function *next = f->next;
        freeSymbols(f->locals);
        freeSymbols(f->params);
        scriptFree(f->name);
        scriptFree(f);
        f = next;
    }
    freeSymbols(g_script.globals);
    for (ScriptHandle *h = g_script.handles; h;) {
        ScriptHandle *next = h->next;
        releaseHandle(h);
        scriptFree(h);
        h = next;
    }
    g_script.handles = nullptr;
    g_script.heldProgress = nullptr;
    freeCode();
    freeSavedVariables();
    for (Token *t = g_script.tokens; t;) {
        Token *next = t->next;
        scriptFree(t->text);
        scriptFree(t);
        t = next;
    }
    dropAllTemps();
    scriptFree(g_script.values);
    scriptFree(g_script.control);
    scriptFree(g_script.frames);
    g_script.values = nullptr;
    g_script.control = nullptr;
    g_script.frames = nullptr;
    // This comes after the last free: on Windows a large block being freed may be kept as the
    // spare, and one freed later would stay behind.
    scriptReleaseSpare();
    // stackShowsList reads `values` up to `valueTop`, so the top must not outlive the stack just
    // freed.
    g_script.valueTop = g_script.frameCount = g_script.statementBase = 0;
    g_script.controlTop = -1;
    g_script.tokens = g_script.lastToken = nullptr;
    g_script.globals = nullptr;
    g_script.functions = nullptr;
}
