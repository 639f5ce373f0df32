// The compiled run: instructions with fast paths for the values they
// usually meet.  Whatever a fast path does not cover goes to the
// token-by-token run in exactly the state that run would have reached, so
// results, errors and their lines are the same either way.
#include <string.h>

#include "cmdscript/language/script_arith.h"
#include "cmdscript/language/script_code.h"
#include "cmdscript/language/script_frames.h"
#include "cmdscript/language/script_step.h"

namespace {

ScriptState &g = g_script;

// The number of a literal or of a variable; false for a variable holding
// something else.
inline bool operandNumber(const Symbol *var, int32_t literalTag, double literal, int &tag, double &y) {
    if (!var) {
        tag = literalTag;
        y = literal;
        return true;
    }
    if (var->type != T_INTEGER && var->type != T_NUMBER) return false;
    tag = var->type;
    y = var->number;
    return true;
}

// A term's first operand, the number (tag, y), combined with its second.
__attribute__((noinline)) bool combineTerm(const ChainStep &s, int &tag, double &y) {
    int bTag;
    double b;
    return operandNumber(s.termVar, s.termTag, s.termNumber, bTag, b) &&
           combineNumbers(s.termKind, tag, y, bTag, b);
}

// The number a chain step's operand gives, a term combined; false for
// anything else, or a term that only the general path combines.  Kept
// small, to be inlined everywhere: a term is combined out of line.
inline bool stepOperand(const ChainStep &s, int &tag, double &y) {
    return operandNumber(s.var, s.tag, s.number, tag, y) && (!s.termKind || combineTerm(s, tag, y));
}

// The number or vector of a literal or of a variable.
inline bool operandValue(const Symbol *var, int32_t literalTag, double literal, Value &y) {
    if (operandNumber(var, literalTag, literal, y.tag, y.number)) return true;
    if (var->type != T_VECTOR) return false;
    y.tag = T_VECTOR;
    copyVector(y.vector, var->vector);
    return true;
}

// The number or vector a chain step's operand gives, as stepOperand.
inline bool stepValue(const ChainStep &s, Value &y) {
    int bTag;
    double b;
    if (s.termKind == K_MUL && s.var && s.var->type == T_VECTOR &&
        operandNumber(s.termVar, s.termTag, s.termNumber, bTag, b)) {
        // A vector times a number, made in one pass.
        const double *v = s.var->vector;
        y.tag = T_VECTOR;
        y.vector[0] = v[0] * b;
        y.vector[1] = v[1] * b;
        y.vector[2] = v[2] * b;
        return true;
    }
    if (!operandValue(s.var, s.tag, s.number, y)) return false;
    if (!s.termKind) return true;
    Value w;
    if (!operandValue(s.termVar, s.termTag, s.termNumber, w)) return false;
    if (isNumeric(y) && isNumeric(w)) return combineNumbers(s.termKind, y.tag, y.number, w.tag, w.number);
    return vectorOp(s.termKind, &y, &w);
}

// Applies steps to a vector, as the vector arithmetic does; returns how
// many it applied.
__attribute__((flatten, noinline)) int32_t vectorSteps(Value &r, const ChainStep *steps, int32_t count) {
    for (int32_t i = 0; i < count; i++) {
        Value y;
        if (!stepValue(steps[i], y) || !vectorOp(steps[i].kind, &r, &y)) return i;
    }
    return count;
}

// The remainder of the integer `a` by a step's literal divisor, without
// the slow division.
inline int32_t remainderBy(int32_t a, const ChainStep &s) {
    int32_t q = libdivide::libdivide_s32_branchfree_do(a, &s.divide);
    return (int32_t)((uint32_t)a - (uint32_t)q * (uint32_t)s.divisor);
}

// Applies a chain's steps to the number (xTag, x) as pushing each operand
// and running its operator would; returns how many steps it applied.  A
// step stops the chain where the general path must take over: an operand
// that is no number, an integer remainder by zero.  The number stays in
// locals: one in memory would go through a store and a load at each step.
__attribute__((always_inline)) inline int32_t applyNumberSteps(int32_t &xTag, double &x,
                                                               const ChainStep *steps, int32_t count) {
    int32_t i = 0;
    for (; i < count; i++) {
        const ChainStep &s = steps[i];
        if (s.adds && xTag == T_INTEGER) {
            x = wrapIntegerSum(x + s.addend);
            continue;
        }
        int tag;
        double y;
        if (!stepOperand(s, tag, y)) break;
        if (s.divisor && xTag == T_INTEGER && tag == T_INTEGER) {
            x = remainderBy(integerBits(x), s);
            continue;
        }
        if (!combineNumbers(s.kind, xTag, x, tag, y)) break;
    }
    return i;
}

// The same for the number or vector `r`.
__attribute__((always_inline)) inline int32_t applySteps(Value &r, const ChainStep *steps, int32_t count) {
    if (r.tag == T_VECTOR) return vectorSteps(r, steps, count);
    int32_t xTag = r.tag;  // in locals: a variable's number may be read between steps
    double x = r.number;
    int32_t i = applyNumberSteps(xTag, x, steps, count);
    r.tag = xTag;
    r.number = x;
    return i;
}

// compareNumbers for two integers.
inline bool compareIntegers(int kind, int32_t a, int32_t b) {
    switch (kind) {
    case K_LT:
        return a < b;
    case K_GT:
        return a > b;
    case K_LE:
        return a <= b;
    case K_GE:
        return a >= b;
    default:  // K_EQUAL
        return a == b;
    }
}

// The number an instruction's first operand gives; false for a variable
// holding something else.
inline bool firstNumber(const Instr *pc, int32_t &tag, double &x) {
    return operandNumber(pc->var, pc->tag, pc->number, tag, x);
}

// The value a chain's first operand gives; false for a variable holding
// neither a number nor a vector.
inline bool firstValue(const Instr *pc, Value &r) { return operandValue(pc->var, pc->tag, pc->number, r); }

// The bits of an instruction's first operand when it is an integer.
inline bool firstInteger(const Instr *pc, int32_t &a) {
    const Symbol *s = pc->var;
    if ((s ? s->type : pc->tag) != T_INTEGER) return false;
    a = integerBits(s ? s->number : pc->number);
    return true;
}

// Pushes a number or vector; the caller made sure of the room.  A number's
// value leaves the other vector components unset, which the compiler
// cannot see from the tag test.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
inline void pushPlain(const Value &r) {
    Value *slot = &g.values[g.valueTop++];
    slot->tag = r.tag;
    slot->token = nullptr;
    if (r.tag == T_VECTOR)
        copyVector(slot->vector, r.vector);
    else
        slot->number = r.number;
}
#pragma GCC diagnostic pop

// Pushes a number; the caller made sure of the room.
inline void pushNumber(int32_t tag, double x) {
    Value *slot = &g.values[g.valueTop++];
    slot->tag = tag;
    slot->token = nullptr;
    slot->number = x;
}

// A reference to the variable of the name token `t`, as a name before '='
// pushes it.
inline void pushReference(Token *t, int32_t tag) {
    Value *slot = &g.values[g.valueTop++];
    slot->tag = tag;
    slot->token = t;
    slot->number = 0;
}

// x++ (or the like) of an OP_STEP in place, when x holds a number and the
// stack has room for the reference the general path pushes; false
// otherwise, with nothing changed.
inline bool stepInPlace(const Instr *step) {
    Symbol *x = step->target;
    if ((x->type != T_INTEGER && x->type != T_NUMBER) || g.valueTop + step->room > SCRIPT_VALUE_STACK)
        return false;
    double d = x->number + step->number;
    // One bound: the step is 1 or -1.
    if (x->type == T_INTEGER && !(step->number > 0 ? d < 2147483648.0 : d >= -2147483648.0))
        d = truncate32Slow(d);
    x->number = d;
    x->pointer = nullptr;
    return true;
}

// The statement end `t`; false when compiled code must stop after it: an
// error, or step mode (whose prompt has then been shown).
inline bool statementAt(const Token *t) {
    g.valueTop = g.statementBase;
    // Step mode is on only where the statement ends run their checks, and
    // a fast path sets no error.  The current line is for the checks and
    // for errors, whose reporters set it themselves.
    if (--g.untilChecks > 0) return true;
    g.line = t->line;
    statementChecks();
    if (g.stepMode) {
        stepPrompt();
        return false;
    }
    return !g.error;
}

// Where a test whose condition is known goes on; null (with an error) when
// the loop it enters would nest too deep.
inline Instr *testGoesTo(const Instr *pc, Token *test, bool yes) {
    if (!yes) return pc->jump;
    if (pc->kind != K_IF) {  // the test's kind, kept in the instruction
        g.line = test->line;
        if (!pushControl(test, test->kind)) return nullptr;
    }
    return pc->body;
}

}  // namespace

// Continue at token `to`: its instruction, or the token-by-token run when
// it has none (it lies inside an instruction, or is the end of the list).
#define GO_TO(to)                           \
    do {                                    \
        Token *to_ = (to);                  \
        if (!to_ || !to_->code) return to_; \
        pc = to_->code;                     \
    } while (0)

Token *runCode(Instr *start, Token *end, int32_t depth) {
#if defined(__i386__)
    // With the few registers of the 32-bit target the compiler would keep
    // the instruction pointer in memory and load it for every field.
    register Instr *pc asm("esi") = start;
#else
    Instr *pc = start;
#endif
    // Each instruction jumps to the next one's code itself.
    static void *const kCode[] = {
        &&L_OP_STOP,           &&L_OP_TOKEN,         &&L_OP_LITERAL,    &&L_OP_NAME,
        &&L_OP_REFERENCE,      &&L_OP_BINARY,        &&L_OP_ADD,        &&L_OP_SUBTRACT,
        &&L_OP_CHAIN,          &&L_OP_CHAIN_TEST,    &&L_OP_TEST_LT,    &&L_OP_TEST_GT,
        &&L_OP_TEST_LE,        &&L_OP_TEST_GE,       &&L_OP_TEST_EQUAL, &&L_OP_TEST_REMAINDER,
        &&L_OP_TEST_DIVISIBLE, &&L_OP_CHAIN_ASSIGN,  &&L_OP_ON_TOP,     &&L_OP_STEP,
        &&L_OP_ASSIGN,         &&L_OP_STATEMENT,     &&L_OP_TEST,       &&L_OP_JUMP,
        &&L_OP_WHILE_END,      &&L_OP_STEP_END,      &&L_OP_CONTINUE,   &&L_OP_FOR_ROUND,
        &&L_OP_CALL,           &&L_OP_ARGUMENT_CALL, &&L_OP_BODY,       &&L_OP_BODY_END,
        &&L_OP_RETURN,         &&L_OP_RETURN_NAME};
    static_assert(sizeof kCode / sizeof kCode[0] == OP_COUNT, "an instruction without its code");
#define NEXT goto *kCode[pc->op]
// A test whose instruction's last token is the if, while or for, with its answer.
#define TEST_GOES_TO(yes)                             \
    do {                                              \
        Instr *to_ = testGoesTo(pc, pc->last, (yes)); \
        if (!to_) return pc->last->next;              \
        pc = to_;                                     \
        NEXT;                                         \
    } while (0)
    NEXT;
L_OP_STOP:
    return nullptr;
L_OP_TOKEN : {
    Token *next = stepToken(pc->tok, end);
    if (g.stepMode) {
        stepPrompt();
        return next;
    }
    if (g.error) return next;
    GO_TO(next);
    NEXT;
}
L_OP_LITERAL : {
    if (g.valueTop >= SCRIPT_VALUE_STACK) return pc->tok;
    Value *slot = &g.values[g.valueTop++];
    slot->tag = pc->tag;
    slot->token = nullptr;
    slot->number = pc->number;
    pc++;
    NEXT;
}
L_OP_NAME:
    // Values are made in their stack entry, pushed once complete.
    if (g.valueTop >= SCRIPT_VALUE_STACK || !firstValue(pc, g.values[g.valueTop])) return pc->tok;
    g.values[g.valueTop++].token = nullptr;
    pc++;
    NEXT;
L_OP_REFERENCE:
    if (g.valueTop >= SCRIPT_VALUE_STACK) return pc->tok;
    pushReference(pc->tok, pc->tag);
    pc++;
    NEXT;
L_OP_BINARY:
    if (!combineTop(pc->kind)) return pc->tok;
    pc++;
    NEXT;
// The most frequent operators, each with the operator known where it is
// combined: no switch on it.
L_OP_ADD:
    if (!combineTop(K_ADD)) return pc->tok;
    pc++;
    NEXT;
L_OP_SUBTRACT:
    if (!combineTop(K_SUB)) return pc->tok;
    pc++;
    NEXT;
// One case for each comparison, so that each compares without a switch.
#define COMPARE_TEST(OP, KIND)                                                         \
    L_##OP : {                                                                         \
        int32_t xTag;                                                                  \
        double x;                                                                      \
        if (!firstNumber(pc, xTag, x)) goto chainTest; /* a vector or another value */ \
        if (g.valueTop + pc->room > SCRIPT_VALUE_STACK) return pc->tok;                \
        int32_t before = pc->stepCount - 1;                                            \
        const ChainStep *c = pc->steps + before;                                       \
        int32_t done = before ? applyNumberSteps(xTag, x, pc->steps, before) : 0;      \
        int tag;                                                                       \
        double y;                                                                      \
        if (done < before || !operandNumber(c->var, c->tag, c->number, tag, y)) {      \
            pushNumber(xTag, x);                                                       \
            return pc->steps[done].operand;                                            \
        }                                                                              \
        TEST_GOES_TO(compareNumbers(KIND, x, y));                                      \
    }
    COMPARE_TEST(OP_TEST_LT, K_LT)
    COMPARE_TEST(OP_TEST_GT, K_GT)
    COMPARE_TEST(OP_TEST_LE, K_LE)
    COMPARE_TEST(OP_TEST_GE, K_GE)
    COMPARE_TEST(OP_TEST_EQUAL, K_EQUAL)
#undef COMPARE_TEST
L_OP_TEST_DIVISIBLE : {
    // For an integer x: whether it is a multiple of the divisor.
    int32_t a;
    if (!firstInteger(pc, a) || g.valueTop + pc->room > SCRIPT_VALUE_STACK) goto chainTest;
    TEST_GOES_TO(divisible(a, pc->steps->multiple));
}
L_OP_TEST_REMAINDER : {
    // For an integer x, in integers: no conversion back to a number
    // between the remainder and the comparison.
    int32_t a;
    if (!firstInteger(pc, a) || g.valueTop + pc->room > SCRIPT_VALUE_STACK) goto chainTest;
    const ChainStep *c = pc->steps;
    TEST_GOES_TO(compareIntegers(c[1].kind, remainderBy(a, c[0]), c[1].whole));
}
L_OP_CHAIN:
L_OP_CHAIN_TEST:
chainTest : {
    if (g.valueTop + pc->room > SCRIPT_VALUE_STACK) return pc->tok;
    Value &r = g.values[g.valueTop];
    if (!firstValue(pc, r)) return pc->tok;
    r.token = nullptr;
    if (pc->op >= OP_TEST_LT && pc->op <= OP_TEST_DIVISIBLE) {
        // Come from a comparison test: it takes the comparison's answer as it is.
        int32_t n = pc->stepCount - 1;
        int32_t done = applySteps(r, pc->steps, n);
        const ChainStep &s = pc->steps[n];
        int tag;
        double y;
        if (done == n && r.tag != T_VECTOR && stepOperand(s, tag, y))
            TEST_GOES_TO(compareNumbers(s.kind, r.number, y));
        g.valueTop++;
        return pc->steps[done].operand;
    }
    int32_t done = applySteps(r, pc->steps, pc->stepCount);
    if (done < pc->stepCount || pc->op != OP_CHAIN_TEST) {  // pushed: a chain, or an argument
        g.valueTop++;
        if (done < pc->stepCount) return pc->steps[done].operand;
        pc++;
        NEXT;
    }
    TEST_GOES_TO(isTrue(r));
}
L_OP_CHAIN_ASSIGN : {
    if (g.valueTop + pc->room > SCRIPT_VALUE_STACK) return pc->tok;
    // The value is made above the reference the general path pushes.
    Value &r = g.values[g.valueTop + 1];
    if (!firstValue(pc, r)) return pc->tok;
    r.token = nullptr;
    int32_t done = applySteps(r, pc->steps, pc->stepCount);
    Token *assign = pc->last->kind == K_STATEMENT ? pc->last->prev : pc->last;
    if (done < pc->stepCount || !assignInPlace(pc->target, r)) {
        pushReference(pc->tok, T_NUMBER);
        g.valueTop++;
        return done < pc->stepCount ? pc->steps[done].operand : assign;
    }
    if (pc->last != assign && !statementAt(pc->last)) return pc->last->next;
    pc++;
    NEXT;
}
L_OP_ON_TOP : {
    if (g.valueTop < 1 || g.valueTop + pc->room > SCRIPT_VALUE_STACK) return pc->tok;
    Value *top = &g.values[g.valueTop - 1];
    if (top->token || (!isNumeric(*top) && top->tag != T_VECTOR)) return pc->tok;
    int32_t done = applySteps(*top, pc->steps, pc->stepCount);
    if (done < pc->stepCount) return pc->steps[done].operand;
    pc++;
    NEXT;
}
L_OP_STEP:
    if (!stepInPlace(pc)) return pc->tok;
    if (!statementAt(pc->last)) return pc->last->next;
    pc++;
    NEXT;
L_OP_ASSIGN : {
    // A plain variable given a number or a vector, or changed by a
    // number, or a text it owns grown by a text: in place.
    if (g.valueTop < 2) return pc->tok;
    Value *pb = &g.values[g.valueTop - 1], *pr = pb - 1;
    Token *t = pr->token;
    if (!t || t->count || pb->token) return pc->tok;
    Symbol *s = t->symbol;
    if (pc->kind == K_ASSIGN) {
        if (!assignInPlace(s, *pb)) return pc->tok;
    } else if (pc->kind == K_ADD_ASSIGN && s->type == T_OWNED_TEXT) {
        if (!isText(*pb)) return pc->tok;
        g.valueTop -= 2;  // no stack entry shows the text while it grows
        if (!appendInPlace(s, pb->text, strlen(pb->text))) {
            g.valueTop += 2;
            return pc->tok;
        }
        g.valueTop += 2;
    } else {
        if ((s->type != T_INTEGER && s->type != T_NUMBER) || !isNumeric(*pb)) return pc->tok;
        int32_t tag = s->type;
        double x = s->number;
        combineNumbers(operatorOf(pc->kind), tag, x, pb->tag, pb->number);  // + - / * always combine
        s->type = tag;
        s->number = x;
        s->pointer = nullptr;
    }
    g.valueTop -= 2;
    if (pc->last != pc->tok && !statementAt(pc->last)) return pc->last->next;
    pc++;
    NEXT;
}
L_OP_STATEMENT:
    if (!statementAt(pc->tok)) return pc->tok->next;
    pc++;
    NEXT;
L_OP_TEST : {
    if (g.valueTop <= 0) return pc->tok;
    Instr *to = testGoesTo(pc, pc->tok, isTrue(g.values[--g.valueTop]));
    if (!to) return pc->tok->next;
    pc = to;
    NEXT;
}
L_OP_JUMP:
    pc = pc->jump;
    NEXT;
L_OP_WHILE_END:
    // The loop's own entry on top: back to its condition.
    if (g.controlTop < 0 || g.control[g.controlTop].token->target != pc->tok) return pc->tok;
    g.controlTop--;
    pc = pc->jump;
    NEXT;
L_OP_STEP_END:
    if (g.controlTop < 0 || g.control[g.controlTop].token->stepEnd != pc->tok) return pc->tok;
    g.controlTop--;
    pc = pc->jump;
    NEXT;
L_OP_CONTINUE:
plainContinue : {
    // Leave the switches and when-blocks between here and the loop.
    while (g.controlTop >= 0 &&
           (g.control[g.controlTop].kind == K_SWITCH || g.control[g.controlTop].kind == K_WHEN))
        g.controlTop--;
    if (g.controlTop < 0) return end;
    if (g.control[g.controlTop].kind == K_WHILE) {
        // Back to the loop's start, where the loader found it.
        Instr *again = g.control[g.controlTop].token->again;
        if (!again) return pc->tok;
        g.controlTop--;
        pc = again;
        NEXT;
    }
    GO_TO(g.control[g.controlTop].token->next);
    NEXT;
}
L_OP_FOR_ROUND : {
    // This loop's entry on top: its step, the step's statement end
    // and its end run here; anything else is an ordinary continue.
    // Only a for test enters the control stack with its own token.
    if (g.controlTop < 0 || g.control[g.controlTop].token != pc->loop) goto plainContinue;
    Instr *step = pc->body;
    if (!stepInPlace(step)) {
        pc = step;
        NEXT;
    }
    if (!statementAt(step->last)) return step->last->next;
    Instr *condition = pc->jump;
    if (pc->conditionInside && g.valueTop + 2 <= SCRIPT_VALUE_STACK) {
        // The condition of two numbers: a true one leaves the
        // loop's entry where the test would enter it again.
        const ChainStep *c = condition->steps;
        int32_t tag, otherTag;
        double a, b;
        if (condition->var == step->target)
            a = step->target->number;  // the variable just stepped: a number
        else if (!firstNumber(condition, tag, a))
            goto toCondition;
        if (!operandNumber(c->var, c->tag, c->number, otherTag, b)) goto toCondition;
        if (c->kind == K_LT ? a < b : compareNumbers(c->kind, a, b)) {  // the usual condition, first
            pc = condition->body;
        } else {
            g.controlTop--;
            pc = condition->jump;
        }
        NEXT;
    }
toCondition:
    g.controlTop--;
    pc = condition;
    NEXT;
}
L_OP_CALL : {
    // The call, then its body start: the function takes its arguments.
    Function *f = pc->tok->function;
    g.line = pc->tok->line;
    if (!callFunction(pc->tok, f)) return pc->tok->next;
    pc = pc->jump;
    g.line = pc->tok->line;
    if (!takeArgumentsOf(f)) return pc->tok->next;
    pc++;
    NEXT;
}
L_OP_ARGUMENT_CALL : {
    // The argument is made aside and only pushed when the call cannot take it.
    int32_t xTag;
    double x;
    if (!firstNumber(pc, xTag, x)) goto chainTest;  // a vector or another value: pushed
    if (g.valueTop + pc->room > SCRIPT_VALUE_STACK) return pc->tok;
    int32_t done = pc->stepCount ? applyNumberSteps(xTag, x, pc->steps, pc->stepCount) : 0;
    if (done < pc->stepCount) {
        pushNumber(xTag, x);
        return pc->steps[done].operand;
    }
    Instr *call = pc + 1;
    if (callWithNumber(call->tok, call->tok->function, xTag, x, !pc->nothingToRestore)) {
        // After the body start, done: the current line is left to the
        // checks and error reports that need it, as at a statement end.
        pc = call->jump + 1;
        NEXT;
    }
    pushNumber(xTag, x);
    pc = call;
    NEXT;
}
L_OP_BODY:
    if (pc->tok == end && g.frameCount <= depth) return end;
    g.line = pc->tok->line;
    if (!takeArguments()) return pc->tok->next;
    pc++;
    NEXT;
L_OP_BODY_END:
bodyEnd : {
    if (pc->tok == end && g.frameCount <= depth) return end;
    // Unwind to the call's own entry: a return from inside a loop or
    // switch leaves their entries above it.
    const ControlEntry *control = g.control;
    int32_t top = g.controlTop;
    while (top >= 0 && control[top].kind != K_CALL)
        top--;
    g.controlTop = top;
    if (top < 0 || g.frameCount <= 0) return pc->tok;
    g.controlTop = top - 1;
    Token *next = control[top].token->next;
    popFrame();
    GO_TO(next);
    NEXT;
}
L_OP_RETURN_NAME : {
    int32_t top = g.valueTop;
    if (g.frameCount <= 0 || top >= SCRIPT_VALUE_STACK || !firstValue(pc, g.values[top])) return pc->tok;
    g.values[top].token = nullptr;
    g.valueTop = top + 1;
    goto returnFrom;
}
L_OP_RETURN:
    if (g.frameCount <= 0) return end;
    if (pc->tok->count > 1) return pc->tok;
returnFrom : {
    // To the end of the innermost called function: the one the
    // return is in, whose end the loader found, or another.
    Function *f = g.frames[g.frameCount - 1].function;
    if (f == pc->function && pc->jump) {
        pc = pc->jump;
        goto bodyEnd;
    }
    GO_TO(f->bodyEnd);
    NEXT;
}
#undef TEST_GOES_TO
#undef NEXT
}
