// The evaluator's loop.  Kinds that would find their targets by a forward
// search use the parser's jump target when one is set, because a search
// lands inside a nested construct.
#include "cmdscript/language/script_eval.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <new>
#include <string>
#include <vector>

#include "cmdscript/language/script_builtins.h"
#include "cmdscript/language/script_memory.h"
#include "cmdscript/language/script_message.h"
#include "cmdscript/language/script_values.h"

namespace {

ScriptState &g = g_script;

Token *searchForward(Token *from, int kind) {
    for (Token *t = from ? from->next : nullptr; t; t = t->next)
        if (t->kind == kind) return t;
    return nullptr;
}

Token *searchBack(Token *from, int kind) {
    for (Token *t = from; t; t = t->prev)
        if (t->kind == kind) return t;
    return nullptr;
}

// Continue after `t`; a missing target ends the run.
Token *after(Token *t) {
    if (!t) {
        runError("the program has no place to continue");
        return nullptr;
    }
    return t->next;
}

bool pushControl(Token *t, int kind) {
    if (g.controlTop + 1 >= g.controlCapacity) {
        runError("constructs and calls are nested deeper than 10");
        return false;
    }
    g.control[++g.controlTop] = {t, kind};
    return true;
}

bool controlPresent() {
    if (g.controlTop >= 0) return true;
    runError("the program left a construct it had not entered");
    return false;
}

const char *kindWord(int kind) {
    switch (kind) {
    case K_ADD:
        return "+";
    case K_SUB:
        return "-";
    case K_DIV:
        return "/";
    case K_MUL:
        return "*";
    case K_ADD_ASSIGN:
        return "+=";
    case K_SUB_ASSIGN:
        return "-=";
    case K_DIV_ASSIGN:
        return "/=";
    case K_MUL_ASSIGN:
        return "*=";
    case K_REMAINDER:
        return "%";
    default:
        return "?";
    }
}

// An integer remainder by zero is an error that only the long way reports.
inline bool combinable(int kind, int aTag, int bTag, double y) {
    return kind != K_REMAINDER || aTag != T_INTEGER || bTag != T_INTEGER || y != 0;
}

// A op B for two numbers, written into `out`: arithmetic, comparisons and
// equality with the rules of the general paths below.
inline void numericOp(int kind, int aTag, double x, int bTag, double y, Value *out) {
    bool ints = aTag == T_INTEGER && bTag == T_INTEGER;
    out->token = nullptr;
    switch (kind) {
    case K_ADD:
        out->number = ints ? wrapInteger(x + y) : x + y;
        out->tag = ints ? T_INTEGER : T_NUMBER;
        return;
    case K_SUB:
        out->number = ints ? wrapInteger(x - y) : x - y;
        out->tag = ints ? T_INTEGER : T_NUMBER;
        return;
    case K_DIV:
        out->number = x / y;
        out->tag = T_NUMBER;
        return;
    case K_MUL:
        out->number = x * y;
        out->tag = T_NUMBER;
        return;
    case K_REMAINDER:
        // Only reached with a nonzero integer divisor, or with numbers.
        if (ints) {
            int32_t j = integerBits(y);
            out->number = j == -1 ? 0 : integerBits(x) % j;
            out->tag = T_INTEGER;
        } else {
            out->number = fmod(x, y);
            out->tag = T_NUMBER;
        }
        return;
    // Comparisons give the integers 1 and 0.  Integers are whole numbers
    // within 32 bits, so they compare as they are; > and >= are the
    // negations of <= and <, so that NaN makes them true.
    case K_LT:
        out->number = x < y;
        break;
    case K_GT:
        out->number = !(x <= y);
        break;
    case K_LE:
        out->number = x <= y;
        break;
    case K_GE:
        out->number = !(x < y);
        break;
    default:  // K_EQUAL
        out->number = x == y;
        break;
    }
    out->tag = T_INTEGER;
}

// A op B written into A's stack entry when one of them is a vector and
// the other a vector or a number, with the rules of arithmetic() below;
// false for every other pair.
inline bool vectorOp(int kind, Value *a, const Value *b) {
    if (a->tag == T_VECTOR && b->tag == T_VECTOR) {
        if (kind == K_ADD) {
            for (int i = 0; i < 3; i++)
                a->vector[i] += b->vector[i];
        } else if (kind == K_SUB) {
            for (int i = 0; i < 3; i++)
                a->vector[i] -= b->vector[i];
        } else if (kind == K_MUL) {
            for (int i = 0; i < 3; i++)
                a->vector[i] *= b->vector[i];
        } else {
            return false;
        }
        return true;
    }
    if (a->tag == T_VECTOR && isNumeric(*b) && (kind == K_MUL || kind == K_DIV)) {
        double y = b->number;
        for (int i = 0; i < 3; i++)
            a->vector[i] = kind == K_MUL ? a->vector[i] * y : a->vector[i] / y;
        return true;
    }
    if (isNumeric(*a) && b->tag == T_VECTOR && kind == K_MUL) {
        double x = a->number;
        a->tag = T_VECTOR;
        for (int i = 0; i < 3; i++)
            a->vector[i] = x * b->vector[i];
        return true;
    }
    return false;
}

// A op B for the arithmetic kinds (and compound assignment).
bool arithmetic(int kind, const Value &a, const Value &b, Value &out) {
    switch (kind) {
    case K_ADD_ASSIGN:
        kind = K_ADD;
        break;
    case K_SUB_ASSIGN:
        kind = K_SUB;
        break;
    case K_DIV_ASSIGN:
        kind = K_DIV;
        break;
    case K_MUL_ASSIGN:
        kind = K_MUL;
        break;
    default:
        break;
    }
    if (isNumeric(a) && isNumeric(b)) {
        bool ints = a.tag == T_INTEGER && b.tag == T_INTEGER;
        switch (kind) {
        case K_ADD:
            out = ints ? integerValue(wrapInteger(a.number + b.number)) : numberValue(a.number + b.number);
            return true;
        case K_SUB:
            out = ints ? integerValue(wrapInteger(a.number - b.number)) : numberValue(a.number - b.number);
            return true;
        case K_DIV:
            out = numberValue(a.number / b.number);
            return true;
        case K_MUL:
            out = numberValue(a.number * b.number);
            return true;
        case K_REMAINDER:
            if (ints) {
                int32_t x = integerBits(a.number), y = integerBits(b.number);
                if (y == 0) {
                    runError("remainder of a division by zero");
                    return false;
                }
                out = integerValue(y == -1 ? 0 : x % y);
            } else {
                out = numberValue(fmod(a.number, b.number));
            }
            return true;
        }
    }
    if (kind == K_ADD && (isText(a) || isText(b))) {
        std::string left, right;
        if (!isText(a)) appendValueText(left, a);
        if (!isText(b)) appendValueText(right, b);
        const char *l = isText(a) ? a.text : left.c_str();
        const char *r = isText(b) ? b.text : right.c_str();
        const char *t =
            isText(a) ? joinTexts(l, r, strlen(r)) : joinTexts(tempText(l, left.size()), r, strlen(r));
        if (!t) return false;
        out = textValue(t);
        return true;
    }
    if (a.tag == T_VECTOR && b.tag == T_VECTOR && kind != K_DIV && kind != K_REMAINDER) {
        out = a;
        for (int i = 0; i < 3; i++) {
            if (kind == K_ADD)
                out.vector[i] = a.vector[i] + b.vector[i];
            else if (kind == K_SUB)
                out.vector[i] = a.vector[i] - b.vector[i];
            else
                out.vector[i] = a.vector[i] * b.vector[i];
        }
        return true;
    }
    if (a.tag == T_VECTOR && isNumeric(b) && (kind == K_MUL || kind == K_DIV)) {
        out = a;
        for (int i = 0; i < 3; i++)
            out.vector[i] = kind == K_MUL ? a.vector[i] * b.number : a.vector[i] / b.number;
        return true;
    }
    if (isNumeric(a) && b.tag == T_VECTOR && kind == K_MUL) {
        out = b;
        for (int i = 0; i < 3; i++)
            out.vector[i] = a.number * b.vector[i];
        return true;
    }
    runErrorWith("'%s' cannot combine these values", kindWord(kind));
    return false;
}

bool compare(int kind, const Value &a, const Value &b, Value &out) {
    bool r;
    if (a.tag == T_INTEGER && b.tag == T_INTEGER) {
        double x = a.number, y = b.number;  // whole numbers within 32 bits
        r = kind == K_LT ? x < y : kind == K_GT ? x > y : kind == K_LE ? x <= y : x >= y;
    } else if (isNumeric(a) && isNumeric(b)) {
        // The comparison constant is zero; > and >= are the negations of
        // <= and <, so that NaN makes them true.
        double x = a.number + 0.0, y = b.number + 0.0;
        r = kind == K_LT ? x < y : kind == K_GT ? !(x <= y) : kind == K_LE ? x <= y : !(x < y);
    } else if (isText(a) && isText(b)) {
        int c = strcmp(a.text, b.text);
        r = kind == K_LT ? c < 0 : kind == K_GT ? c > 0 : kind == K_LE ? c <= 0 : c >= 0;
    } else {
        runError("only numbers or texts can be compared by size");
        return false;
    }
    out = integerValue(r ? 1 : 0);
    return true;
}

// Statement form of - and !: "-x" alone on a line negates x in place.
bool inPlaceForm(Token *t) {
    return t->prev && t->prev->kind == K_NAME && t->next && t->next->kind == K_STATEMENT && g.valueTop == 0;
}

bool canChangeInPlace(const Symbol *s) {
    if (s->type == T_TEXT || s->type == T_OWNED_TEXT || s->type == T_HANDLE || s->type == T_ITEM ||
        s->type == T_IMAGE) {
        runErrorWith("'%s' holds no number to change in place", s->name);
        return false;
    }
    return true;
}

bool storeInPlace(Token *nameToken, const Value &v) {
    return assignValue(nameToken->symbol, nameToken->count, v);
}

bool stepVariable(int kind, Value &result) {
    Value ref;
    if (!popValue(ref)) return false;
    if (!ref.token) {
        runError("++ and -- need a variable");
        return false;
    }
    Token *t = ref.token;
    Value old;
    if (!variableValue(t->symbol, t->count, old)) return false;
    if (!isNumeric(old)) {
        runErrorWith("'%s' holds no number to count", t->symbol->name);
        return false;
    }
    Value now = old;
    now.number += (kind == K_POST_INC || kind == K_PRE_INC) ? 1 : -1;
    if (now.tag == T_INTEGER) now.number = wrapInteger(now.number);
    if (!assignValue(t->symbol, t->count, now)) return false;
    result = (kind == K_POST_INC || kind == K_POST_DEC) ? old : now;
    return true;
}

bool assignment(int kind) {
    if (kind == K_ASSIGN && g.valueTop >= 2) {
        // A number into a number variable, in place.
        Value *pb = &g.values[g.valueTop - 1], *pr = pb - 1;
        if (isNumeric(*pb) && !pb->token && pr->token && !pr->token->count) {
            Symbol *s = pr->token->symbol;
            if (s->type == T_INTEGER || s->type == T_NUMBER || s->type == T_UNSET) {
                s->type = pb->tag;
                s->number = pb->number;
                g.valueTop -= 2;
                return true;
            }
        }
        // A vector into a variable that owns no text, in place.
        if (pb->tag == T_VECTOR && !pb->token && pr->token && !pr->token->count &&
            pr->token->symbol->type != T_OWNED_TEXT) {
            Symbol *s = pr->token->symbol;
            s->type = T_VECTOR;
            s->pointer = nullptr;
            memcpy(s->vector, pb->vector, sizeof s->vector);
            g.valueTop -= 2;
            return true;
        }
    }
    Value b, ref;
    if (!popValue(b) || !popValue(ref)) return false;
    if (!ref.token) {
        runError("an assignment needs a variable");
        return false;
    }
    Token *t = ref.token;
    if (kind == K_ASSIGN) return assignValue(t->symbol, t->count, b);
    if (kind == K_ADD_ASSIGN && !t->count && t->symbol->type == T_OWNED_TEXT) {
        if (!dereference(b)) return false;
        if (isText(b) && appendInPlace(t->symbol, b.text, strlen(b.text))) return true;
        if (!isText(b) && (isNumeric(b) || b.tag == T_VECTOR)) {
            std::string piece;
            appendValueText(piece, b);
            if (appendInPlace(t->symbol, piece.data(), piece.size())) return true;
        }
    }
    Value a, r;
    if (!variableValue(t->symbol, t->count, a)) return false;
    if (!dereference(b) || !arithmetic(kind, a, b, r)) return false;
    return assignValue(t->symbol, t->count, r);
}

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
// The buffer only grows; g_savedTop entries of it are in use.
std::vector<SavedVariable> g_saved;
size_t g_savedTop;

int32_t saveVariables(Function *f) {
    size_t from = g_savedTop, count = (size_t)f->variableCount;
    Symbol *lists[2] = {f->params, f->locals};
    // Room first, so that running out of memory leaves every variable
    // where it was.
    if (g_saved.size() < from + count) g_saved.resize(from + count);
    g_savedTop = from + count;
    SavedVariable *k = g_saved.data() + from;
    for (Symbol *head : lists) {
        for (Symbol *s = head; s; s = s->next, k++) {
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
    }
    return (int32_t)from;
}

void restoreVariables(Function *f, int32_t from) {
    const SavedVariable *k = g_saved.data() + from;
    Symbol *lists[2] = {f->params, f->locals};
    for (Symbol *head : lists) {
        for (Symbol *s = head; s; s = s->next, k++) {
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
    }
    g_savedTop = (size_t)from;
}

// Drops the innermost frame: parameter texts are freed, the variables of
// an outer run of the same function come back.
void popFrame() {
    FrameEntry &fr = g.frames[--g.frameCount];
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
    f->frameIndex = g.frameCount > 0 && g.frames[g.frameCount - 1].function == f ? g.frameCount - 1 : -1;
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
    fr.saved = f->depth > 0 ? saveVariables(f) : -1;
    f->depth++;
    f->frameIndex = g.frameCount++;
    return true;
}

bool takeArguments() {
    if (g.frameCount <= 0) {
        runError("a function body was entered without a call");
        return false;
    }
    Function *f = g.frames[g.frameCount - 1].function;
    int32_t n = f->paramCount;
    if (g.valueTop < n) {
        char text[160];
        snprintf(text, sizeof text, "'%.63s' needs %d argument%s", f->name, n, n == 1 ? "" : "s");
        runError(text);
        return false;
    }
    int32_t first = g.valueTop - n, i = 0;
    for (Symbol *p = f->params; p; p = p->next, i++) {
        Value v = g.values[first + i];
        if (v.token && (v.tag == T_NUMBER || v.tag == T_OUT_REF) && v.token->symbol->type == T_UNSET) {
            char text[160];
            snprintf(text, sizeof text, "argument %d of '%.63s' has no value", i + 1, f->name);
            runError(text);
            return false;
        }
        if (!v.token && isNumeric(v) && p->type != T_OWNED_TEXT) {
            // A plain number, as assignValue stores it, without the copy.
            p->type = v.tag;
            p->number = v.number;
            p->pointer = nullptr;
            continue;
        }
        if (!assignValue(p, 0, v)) return false;
    }
    g.valueTop = first;
    return true;
}

void housekeeping() {
    // Lets the user stop a long script: the host is asked every 100
    // statements whether the stop button was pressed.
    if (g.hooks.stopRequested && g.hooks.stopRequested()) runError("the script was stopped by the user");
}

inline void statementEnd() {
    if (++g.statements >= SCRIPT_HOUSEKEEPING) {
        g.statements = 0;
        housekeeping();
    }
    for (int32_t i = 0; i < g.breakpointCount; i++) {
        BreakpointRecord &b = g.breakpoints[i];
        if (b.active && b.line == g.line) {
            b.hits++;
            g.stepMode = 1;
        }
    }
    g.valueTop = g.frameCount > 0 ? g.frames[g.frameCount - 1].base : 0;
    if (g.tempCount > 0 && g.temps[g.tempCount - 1].depth >= g.frameCount) dropTemps(g.frameCount);
}

void stepPrompt() {
    FILE *out = g.stepOut ? g.stepOut : stdout;
    FILE *in = g.stepIn ? g.stepIn : stdin;
    fputs(SCRIPT_STEP_PROMPT, out);
    fflush(out);
    // Without input there is nobody to step for: run on.
    if (fgetc(in) == EOF) g.stepMode = 0;
}

bool pushTokenValue(Token *t) {
    Value v;
    switch (t->kind) {
    case K_NUMBER:
        v = numberValue(t->number);
        break;
    case K_INTEGER:
        v = integerValue(t->number);
        break;
    case K_TEXT:
    case K_RAW_TEXT:
        v = textValue(t->text);
        v.tag = t->kind;
        break;
    case K_ITEM:
    case K_IMAGE:
    case K_HANDLE:
        v = plainValue(t->kind);
        v.word = t->word;
        break;
    default:
        v = plainValue(t->kind);
        break;
    }
    return pushValue(v);
}

// The token after an if test whose condition is known.
Token *ifTest(Token *tok, bool yes) {
    if (yes) return tok->next;
    Token *next = after(tok->target ? tok->target : searchForward(tok, K_THEN_END));
    if (next && next->kind == K_ELSE) next = next->next;
    return next;
}

// The token after a loop test whose condition is known: the body (the loop
// entered) or the token after the loop's end.
Token *whileTest(Token *tok, bool yes) {
    if (yes) {
        pushControl(tok, K_WHILE);
        return tok->next;
    }
    if (tok->target) return tok->target->next;
    int depth = 0;
    Token *t = tok->next;
    for (; t; t = t->next) {
        if (t->kind == K_WHILE)
            depth++;
        else if (t->kind == K_WHILE_END && depth-- == 0)
            break;
    }
    return after(t);
}

// Runs the statement end that follows a fused step, as the loop would
// next; returns the token after it (or `t` itself when it is no statement
// end or the run stops before it).
Token *statementEndAt(Token *t, Token *end) {
    if (!t || t == end || t->kind != K_STATEMENT || g.error) return t;
    g.line = t->line;
    statementEnd();
    return t->next;
}

// A number variable followed by a number literal or a number variable and
// an arithmetic, comparison or equality operator (the loader's
// SHAPE_OPERATION): the three tokens run as one step.
struct FusedOperation {
    Token *op;
    int xTag, yTag;
    double x, y;
};

// The number an operand the loader marked gives, or false when it is a
// variable holding something else.
inline bool operandNumber(const Token *t, int &tag, double &y) {
    if (t->kind == K_NAME) {
        const Symbol *s = t->symbol;
        if (s->type != T_INTEGER && s->type != T_NUMBER) return false;
        tag = s->type;
        y = s->number;
    } else {
        tag = t->kind;
        y = t->number;
    }
    return true;
}

inline bool fusedOperation(Token *tok, FusedOperation &f) {
    Symbol *s = tok->symbol;
    if ((s->type != T_INTEGER && s->type != T_NUMBER) || !operandNumber(tok->next, f.yTag, f.y)) return false;
    f.op = tok->next->next;
    if (!combinable(f.op->kind, s->type, f.yTag, f.y)) return false;
    f.xTag = s->type;
    f.x = s->number;
    return true;
}

// The token after a for test whose condition is known: the body (the loop
// entered, its step run after it) or the token after the loop.
Token *forTest(Token *tok, bool yes) {
    if (!yes) return after(tok->target);
    if (!pushControl(tok, K_FOR)) return nullptr;
    return after(tok->stepEnd ? tok->stepEnd : searchForward(tok, K_STEP_END));
}

// Folds further "value op" pairs into a fused result: in postfix order a
// number literal or number variable and an operator after it combine with
// the result before them.  Returns the first token not folded.
Token *foldMore(Value &r, Token *t) {
    while (t && t->operand) {
        int yTag;
        double y;
        if (!operandNumber(t, yTag, y)) break;
        Token *op = t->next;
        if (!combinable(op->kind, r.tag, yTag, y)) break;
        numericOp(op->kind, r.tag, r.number, yTag, y, &r);
        t = op->next;
    }
    return t;
}

// A fused operation, with what follows it folded in, as one step: an if,
// while or for test right after it takes the result at once; otherwise it
// is pushed.  False when the stack has no room for what the long way
// would push there (which the long way then reports).
__attribute__((always_inline)) inline bool fusedExpression(const FusedOperation &f, Token *end,
                                                           Token *&next) {
    if (g.valueTop + 2 > SCRIPT_VALUE_STACK) return false;
    Value r;
    numericOp(f.op->kind, f.xTag, f.x, f.yTag, f.y, &r);
    Token *t = foldMore(r, f.op->next);
    if (t && t != end && (t->kind == K_IF || t->kind == K_WHILE || t->kind == K_FOR)) {
        g.line = t->line;
        bool yes = isTrue(r);
        next = t->kind == K_IF ? ifTest(t, yes) : t->kind == K_WHILE ? whileTest(t, yes) : forTest(t, yes);
        next = statementEndAt(next, end);
        return true;
    }
    Value *slot = pushSlot();
    slot->tag = r.tag;
    slot->number = r.number;
    next = t;
    return true;
}

// "x = <fused operation>" for a variable without a value or with a
// number: the result goes straight into the variable, as the in-place
// assignment does.  False when the statement has another form, or when the
// stack has no room for the two values (which the long way reports).
bool fusedAssignment(Token *tok, Token *end, Token *&next) {
    Symbol *s = tok->symbol;
    FusedOperation f;
    if ((s->type != T_INTEGER && s->type != T_NUMBER && s->type != T_UNSET) ||
        g.valueTop + 2 > SCRIPT_VALUE_STACK || !fusedOperation(next->next, f))
        return false;
    Token *assign = f.op->next;
    Value result;
    numericOp(f.op->kind, f.xTag, f.x, f.yTag, f.y, &result);
    s->type = result.tag;
    s->number = result.number;
    g.line = assign->line;
    next = statementEndAt(assign->next, end);
    return true;
}

// "x++" (or --, ++x, --x) as a statement of its own, x a number: the
// variable changes in place and nothing is pushed.  False for other forms,
// and when the stack has no room for the reference the long way pushes.
bool fusedStep(Token *tok, Token *end, Token *&next) {
    Symbol *s = tok->symbol;
    Token *statement = next->next;
    if ((s->type != T_INTEGER && s->type != T_NUMBER) || g.valueTop >= SCRIPT_VALUE_STACK) return false;
    double d = s->number + (next->kind == K_POST_INC || next->kind == K_PRE_INC ? 1 : -1);
    s->number = s->type == T_INTEGER ? wrapInteger(d) : d;
    g.line = next->line;
    next = statementEndAt(statement, end);
    return true;
}

bool pushName(Token *t, Token *&next) {
    Symbol *s = t->symbol;
    int nk = next ? next->kind : 0;
    if ((s->type == T_INTEGER || s->type == T_NUMBER || s->type == T_VECTOR) && !t->count && nk != K_TARGET &&
        nk != K_OUT && (nk < K_POST_INC || nk > K_PRE_DEC)) {
        Value *slot = pushSlot();
        if (!slot) return false;
        slot->tag = s->type;
        if (s->type == T_VECTOR)
            memcpy(slot->vector, s->vector, sizeof s->vector);
        else
            slot->number = s->number;
        return true;
    }
    Value v;
    if (nk == K_POST_INC || nk == K_POST_DEC || nk == K_PRE_INC || nk == K_PRE_DEC || nk == K_TARGET ||
        nk == K_OUT) {
        // References are written into their slot directly: this is the hot
        // path of every assignment.
        Value *slot = pushSlot();
        if (!slot) return false;
        slot->tag = nk == K_OUT ? T_OUT_REF : T_NUMBER;
        slot->token = t;
        slot->number = 0;
        if (nk == K_TARGET || nk == K_OUT) next = next->next;
        return true;
    }
    if (s->type == T_FUNCTION && s->pointer) {
        v = plainValue(T_FUNCTION_REF);
        v.token = t;
        return pushValue(v);
    }
    return variableValue(s, t->count, v) && pushValue(v);
}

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
    while (rangeGoesOn(tok, end, depth)) {
        g.line = tok->line;
        Token *next = tok->next;
        Value a, b, r;
        switch (tok->kind) {
        case K_NAME: {
            // Step mode shows every token, so only a plain run fuses.
            if (tok->shape && !g.stepMode) {
                FusedOperation f;
                if (tok->shape == SHAPE_ASSIGN_OPERATION ? fusedAssignment(tok, end, next)
                    : tok->shape == SHAPE_STEP           ? fusedStep(tok, end, next)
                                               : fusedOperation(tok, f) && fusedExpression(f, end, next))
                    break;
            }
            pushName(tok, next);
            break;
        }
        case K_ADD:
        case K_SUB:
        case K_DIV:
        case K_MUL:
        case K_REMAINDER: {
            // Two numbers are combined in place; everything else the long way.
            Value *pb = g.valueTop >= 2 ? &g.values[g.valueTop - 1] : nullptr;
            Value *pa = pb ? pb - 1 : nullptr;
            if (pa && isNumeric(*pa) && isNumeric(*pb) &&
                combinable(tok->kind, pa->tag, pb->tag, pb->number)) {
                g.valueTop--;
                numericOp(tok->kind, pa->tag, pa->number, pb->tag, pb->number, pa);
                break;
            }
            if (pa && !pa->token && !pb->token && vectorOp(tok->kind, pa, pb)) {
                g.valueTop--;
                break;
            }
            if (popValue(b) && popValue(a) && arithmetic(tok->kind, a, b, r)) pushValue(r);
            break;
        }
        case K_LT:
        case K_GT:
        case K_LE:
        case K_GE: {
            Value *pb = g.valueTop >= 2 ? &g.values[g.valueTop - 1] : nullptr;
            Value *pa = pb ? pb - 1 : nullptr;
            if (pa && isNumeric(*pa) && isNumeric(*pb)) {
                g.valueTop--;
                numericOp(tok->kind, pa->tag, pa->number, pb->tag, pb->number, pa);
                break;
            }
            if (popValue(b) && popValue(a) && compare(tok->kind, a, b, r)) pushValue(r);
            break;
        }
        case K_EQUAL: {
            Value *pb = g.valueTop >= 2 ? &g.values[g.valueTop - 1] : nullptr;
            Value *pa = pb ? pb - 1 : nullptr;
            if (pa && isNumeric(*pa) && isNumeric(*pb) && !pa->token && !pb->token) {
                g.valueTop--;
                numericOp(K_EQUAL, pa->tag, pa->number, pb->tag, pb->number, pa);
                break;
            }
            if (popValue(b) && popValue(a)) pushValue(integerValue(valuesEqual(a, b)));
            break;
        }
        case K_AND:
        case K_OR:
            if (popValue(b) && popValue(a)) {
                bool x = isTrue(a), y = isTrue(b);
                pushValue(integerValue(tok->kind == K_AND ? (x && y) : (x || y)));
            }
            break;
        case K_NEGATE:
        case K_NOT:
            if (!popValue(a)) break;
            if (inPlaceForm(tok) && !canChangeInPlace(tok->prev->symbol)) break;
            if (tok->kind == K_NEGATE) {
                if (a.tag == T_VECTOR) {
                    r = vectorValue(-a.vector[0], -a.vector[1], -a.vector[2]);
                } else if (isNumeric(a)) {
                    r = a;
                    r.number = a.tag == T_INTEGER ? wrapInteger(-a.number) : -a.number;
                } else {
                    runError("'-' needs a number or a vector");
                    break;
                }
            } else {
                r = a.tag == T_INTEGER ? integerValue(!isTrue(a)) : numberValue(!isTrue(a));
            }
            if (inPlaceForm(tok))
                storeInPlace(tok->prev, r);
            else
                pushValue(r);
            break;
        case K_NUMBER:
        case K_INTEGER:
            if (Value *slot = pushSlot()) {
                slot->tag = tok->kind;
                slot->number = tok->number;
            }
            break;
        case K_TEXT:
        case K_RAW_TEXT:
        case K_ITEM:
        case K_IMAGE:
        case K_HANDLE:
        case K_NONE:
        case K_ALL:
            pushTokenValue(tok);
            break;
        case K_OUT:
            a = plainValue(T_MARK_OUT);
            a.token = tok;
            pushValue(a);
            break;
        case K_MARK:
            pushValue(plainValue(T_MARK));
            break;
        case K_DROP:
            popValue(a);
            break;
        case K_POST_INC:
        case K_POST_DEC:
        case K_PRE_INC:
        case K_PRE_DEC:
            if (stepVariable(tok->kind, r)) pushValue(r);
            break;
        case K_ASSIGN:
        case K_ADD_ASSIGN:
        case K_SUB_ASSIGN:
        case K_DIV_ASSIGN:
        case K_MUL_ASSIGN:
            assignment(tok->kind);
            break;
        case K_VECTOR: {
            Value c;
            if (!popValue(c) || !popValue(b) || !popValue(a)) break;
            if (!dereference(a) || !dereference(b) || !dereference(c)) break;
            if (!isNumeric(a) || !isNumeric(b) || !isNumeric(c)) {
                runError("a vector is made of three numbers");
                break;
            }
            pushValue(vectorValue(a.number, b.number, c.number));
            break;
        }
        case K_REPLY_LOW:
        case K_REPLY_HIGH: {
            int32_t from = tok->kind == K_REPLY_LOW ? 0 : 10;
            for (int32_t i = from; i < from + 10 && !g.error; i++)
                pushValue(integerValue(g.replies ? g.replies[i] : 0));
            break;
        }
        case K_SKIP_PAIR:
            if (next && next->next && next->next->kind == K_SKIP_TARGET) next = next->next->next;
            break;
        case K_STATEMENT:
            statementEnd();
            break;
        case K_CALL:
            if (tok->function) {
                if (callFunction(tok, tok->function)) next = tok->function->body;
            } else {
                callBuiltin(tok);
            }
            break;
        case K_BODY:
            takeArguments();
            break;
        case K_BODY_END: {
            // Unwind to the call's own entry: a return from inside a loop or
            // switch leaves their entries above it.
            while (g.controlTop >= 0 && g.control[g.controlTop].kind != K_CALL)
                g.controlTop--;
            if (g.controlTop < 0 || g.frameCount <= 0) {
                runError("the end of a function was reached without its call");
                break;
            }
            next = g.control[g.controlTop--].token->next;
            popFrame();
            break;
        }
        case K_RETURN:
            if (g.frameCount > 0) {
                if (tok->count > 1) {
                    a = plainValue(T_COUNT);
                    a.count = tok->count;
                    if (!pushValue(a)) break;
                }
                next = g.frames[g.frameCount - 1].function->bodyEnd;
            } else {
                next = end;
            }
            break;
        case K_IF:
            if (Value *pa = popSlot()) next = ifTest(tok, isTrue(*pa));
            break;
        case K_THEN_END:
            if (next && next->kind == K_ELSE)
                next = after(tok->target ? tok->target : searchForward(tok, K_ELSE_END));
            break;
        case K_WHILE:
            if (Value *pa = popSlot()) next = whileTest(tok, isTrue(*pa));
            break;
        case K_WHILE_END: {
            if (!controlPresent()) break;
            // The loop's own start when the entry is this loop's, found by
            // walking back otherwise.
            Token *test = g.control[g.controlTop--].token;
            next = tok->target && test->target == tok ? tok->target : searchBack(test, K_WHILE_START);
            if (!next) runError("a loop has lost its start");
            // The start marker does nothing; only step mode shows it.
            else if (!g.stepMode)
                next = next->next;
            break;
        }
        case K_FOR_AGAIN:
            if (controlPresent()) next = g.control[g.controlTop].token->next;
            break;
        case K_CONTINUE:
            // Leave the switches and when-blocks between here and the loop.
            while (g.controlTop >= 0 &&
                   (g.control[g.controlTop].kind == K_SWITCH || g.control[g.controlTop].kind == K_WHEN))
                g.controlTop--;
            if (g.controlTop < 0) {
                next = end;
            } else if (g.control[g.controlTop].kind == K_WHILE) {
                next = searchBack(g.control[g.controlTop--].token, K_WHILE_START);
                if (!next) runError("a loop has lost its start");
            } else {
                next = g.control[g.controlTop].token->next;
            }
            break;
        case K_BREAK:
            if (g.controlTop < 0) {
                runError("break outside a loop, switch or when");
                break;
            }
            next = after(g.control[g.controlTop--].token->target);
            break;
        case K_FOR:
            if (Value *pa = popSlot()) next = forTest(tok, isTrue(*pa));
            break;
        case K_STEP_END: {
            if (!controlPresent()) break;
            Token *test = g.control[g.controlTop--].token;
            next = after(tok->target && test->stepEnd == tok ? tok->target : searchBack(test, K_CONDITION));
            break;
        }
        case K_SWITCH:
            pushControl(tok, K_SWITCH);
            break;
        case K_CASE:
            if (!popValue(b)) break;
            if (g.valueTop <= 0) {
                runError("a case has no value to compare with");
                break;
            }
            if (valuesEqual(g.values[g.valueTop - 1], b))
                g.valueTop--;
            else
                next = after(tok->target ? tok->target : searchForward(tok, K_CASE_END));
            break;
        case K_CASE_END:
            if (next && next->kind == K_FALL)
                next = after(tok->target ? tok->target : searchForward(tok, K_CASE));
            break;
        case K_SWITCH_END:
            if (controlPresent()) g.controlTop--;
            break;
        case K_WHEN_TEST:
            if (!popValue(a)) break;
            if (!isTrue(a)) {
                next = after(tok->target ? tok->target : searchForward(tok, K_WHEN_END));
                // The block is left here, so its entry goes too.
                if (g.controlTop >= 0 && g.control[g.controlTop].kind == K_WHEN) g.controlTop--;
            }
            break;
        case K_WHEN:
            pushControl(tok, K_WHEN);
            break;
        case K_WHEN_END:
            if (!controlPresent()) break;
            next = after(g.control[g.controlTop--].token->target);
            break;
        default:
            break;  // markers
        }
        if (g.stepMode) {
            stepPrompt();
        } else if (next == tok->next && tok->run) {
            // Markers after it do nothing outside step mode: the loader
            // found where the run goes on.
            next = tok->run;
        }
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

void unwindFrames() {
    while (g.frameCount > 0)
        popFrame();
    g.controlTop = -1;
    g.valueTop = 0;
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
    entry->depth = 1;
    entry->frameIndex = 0;
    int32_t failed = loop(entry->body->next, entry->bodyEnd);
    unwindFrames();
    if (failed) {
        Function *handler = findFunction(SCRIPT_HANDLER_NAME);
        if (handler) evaluateRange(handler->body->next, handler->bodyEnd);
        unwindFrames();
    }
    dropTemps(-1);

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
