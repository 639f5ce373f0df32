// The compiled run: instructions with fast paths for the values they
// usually meet.  Whatever a fast path does not cover goes to the
// token-by-token run in exactly the state that run would have reached, so
// results, errors and their lines are the same either way.
#include "cmdscript/language/script_arith.h"
#include "cmdscript/language/script_cell_assign.h"
#include "cmdscript/language/script_cell_texts.h"
#include "cmdscript/language/script_cell_values.h"
#include "cmdscript/language/script_frames.h"
#include "cmdscript/language/script_list_builtins.h"
#include "cmdscript/language/script_step.h"

namespace {

ScriptState &g = g_script;

// Equality of values of any kinds, and two lists joined into a temporary,
// as the token run makes it (a list too long it reports).
__attribute__((noinline)) bool combineOthers(int kind, const CellStep &s) {
    if (kind == K_EQUAL) return combineTexts(kind, s);
    Value a, b;
    if (kind != K_ADD || !operandAsValue(s.a, a) || !operandAsValue(s.b, b) || !isList(a) || !isList(b) ||
        (int64_t)listOf(a)->count + listOf(b)->count > SCRIPT_LIST_MAX)
        return false;
    return joinLists(a, b, *s.result);
}

// A op B for the operands of a step that are not two integers (two
// numbers, the vector arithmetic, texts, two lists joined, equality of any
// kinds), into its result; false where only the general path combines
// them.
__attribute__((noinline)) bool combineOperands(int kind, const CellStep &s) {
    if (isTextTag(*s.a.tag) || isTextTag(*s.b.tag)) return combineTexts(kind, s);
    Value a, b;
    if (!operandValue(s.a, a) || !operandValue(s.b, b)) return combineOthers(kind, s);
    Value &r = *s.result;
    if (isNumeric(a) && isNumeric(b)) {
        if (!combineNumbers(kind, a.tag, a.number, b.tag, b.number)) return false;
        r.tag = a.tag;
        r.number = a.number;
        return true;
    }
    if (kind == K_EQUAL) return combineTexts(kind, s);  // of vectors
    if (!vectorOp(kind, &a, &b)) return false;
    r.tag = T_VECTOR;
    copyVector(r.vector, a.vector);
    return true;
}

// The remainder of the integer `a` by a step's literal divisor, without
// the slow division.
inline int32_t remainderBy(int32_t a, const CellStep &s) {
    int32_t q = libdivide::libdivide_s32_do(a, &s.divide);
    return (int32_t)((uint32_t)a - (uint32_t)q * (uint32_t)s.divisor);
}

inline bool numberTag(int32_t tag) { return tag == T_NUMBER || tag == T_INTEGER; }

// Whether an operand holding a number or a vector is true; false where it
// holds something else.
inline bool truth(const Operand &o, bool &yes) {
    if (numberTag(*o.tag)) {
        yes = *o.number != 0;  // NaN is true: it is not zero
        return true;
    }
    Value v;
    if (!operandValue(o, v)) return false;
    yes = isTrue(v);
    return true;
}

// Pushes a computation's results from `first` to `count`: numbers or
// vectors (the steps made sure); the caller made sure of the room.
inline void pushResults(const Instr *pc, int32_t first, int32_t count) {
    for (int32_t i = first; i < count; i++)
        operandValue(pc->results[i], g.values[g.valueTop++]);
}

// Parameter `p` takes a number or vector (`number` is the first component
// of a vector); `clean`: it holds nothing to clear.
inline void giveParameter(Symbol *p, int32_t tag, double number, const double *vector, bool clean) {
    if (!clean && ownsStorage(p->type)) clearVariable(p);
    p->type = tag;
    if (tag == T_VECTOR)
        copyVector(p->vector, vector);
    else
        p->number = number;
    p->pointer = nullptr;
}

// A reference to the variable of the name token `t`, as a name before '='
// pushes it.
inline void pushReference(Token *t, int32_t tag) { g.values[g.valueTop++] = {tag, t, {0}}; }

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
    // the instruction pointer and the step in memory and load them for
    // every field.
    register Instr *pc asm("esi") = start;
    register const CellStep *s asm("edi") = nullptr;  // the step of a computation
#else
    Instr *pc = start;
    const CellStep *s = nullptr;
#endif
    Token *call;  // a call that takes its arguments from the value stack, and its body start
    Instr *body;
    int32_t textAnswer;  // a test's comparison of texts: 1, 0, or -1 where they do not compare
    // Each instruction jumps to the next one's code itself.
    static void *const kCode[] = {&&L_OP_STOP,      &&L_OP_TOKEN,    &&L_OP_REFERENCE, &&L_OP_VALUES,
                                  &&L_OP_VALUES,    &&L_OP_VALUES,   &&L_OP_VALUES,    &&L_OP_VALUES,
                                  &&L_OP_VALUES,    &&L_OP_VALUES,   &&L_OP_STEP,      &&L_OP_ASSIGN,
                                  &&L_OP_STATEMENT, &&L_OP_TEST,     &&L_OP_JUMP,      &&L_OP_WHILE_END,
                                  &&L_OP_STEP_END,  &&L_OP_CONTINUE, &&L_OP_BREAK,     &&L_OP_ENTER,
                                  &&L_OP_CASE,      &&L_OP_LEAVE,    &&L_OP_DROP,      &&L_OP_FOR_ROUND,
                                  &&L_OP_CALL,      &&L_OP_BODY,     &&L_OP_BODY_END,  &&L_OP_RETURN};
    static_assert(sizeof kCode / sizeof kCode[0] == OP_COUNT, "an instruction without its code");
    // The steps of a computation, each jumping to the next one's code, and
    // what each instruction does with the values computed.
    static void *const kStep[] = {
        &&S_ADD,          &&S_SUB,       &&S_MUL,          &&S_DIV,          &&S_REMAINDER,
        &&S_REMAINDER_BY, &&S_LT,        &&S_GT,           &&S_LE,           &&S_GE,
        &&S_EQUAL,        &&S_AND,       &&S_OR,           &&S_NOT,          &&S_NEGATE,
        &&S_VECTOR,       &&S_COMPONENT, &&S_INDEX,        &&S_INPUT,        &&S_CHECK,
        &&S_DONE,         &&S_TEST_LT,   &&S_TEST_GT,      &&S_TEST_LE,      &&S_TEST_GE,
        &&S_TEST_EQUAL,   &&S_GUARD,     &&S_ADD_N,        &&S_SUB_N,        &&S_ADD_F,
        &&S_SUB_F,        &&S_MUL_N,     &&S_DIV_N,        &&S_LT_N,         &&S_GT_N,
        &&S_LE_N,         &&S_GE_N,      &&S_EQUAL_N,      &&S_TEST_LT_N,    &&S_TEST_GT_N,
        &&S_TEST_LE_N,    &&S_TEST_GE_N, &&S_TEST_EQUAL_N, &&S_TEST_UNEQUAL, &&S_TEST_UNEQUAL_N};
    static_assert(sizeof kStep / sizeof kStep[0] == CELL_COUNT, "a step without its code");
    static void *const kComputed[] = {
        &&D_VALUES,        &&D_VALUES_TEST,    &&D_VALUES_ASSIGN,       &&D_VALUES_CALL,
        &&D_VALUES_RETURN, &&D_VALUES_BUILTIN, &&D_VALUES_ASSIGNED_CALL};
    static_assert(OP_VALUES_ASSIGNED_CALL - OP_VALUES + 1 == sizeof kComputed / sizeof kComputed[0],
                  "a computation without its end");
#define NEXT goto *kCode[pc->op]
#define NEXT_STEP           \
    do {                    \
        s++;                \
        goto *kStep[s->op]; \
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
L_OP_REFERENCE:
    if (g.valueTop >= SCRIPT_VALUE_STACK) return pc->tok;
    pushReference(pc->tok, pc->kind);
    pc++;
    NEXT;
// A computation runs its steps, with the rules of the token run for
// numbers and vectors, and changes nothing but its cells until it is done;
// the token run does it instead where the stack would overflow or a step
// meets what only the general path handles (a value of another kind, an
// integer remainder by zero).  Two integers and two numbers are combined
// in the steps; the rest out of line.
L_OP_VALUES:
    if (g.valueTop + pc->room > SCRIPT_VALUE_STACK) return pc->tok;
    if (!pc->work) goto *kComputed[pc->op - OP_VALUES];
    s = pc->steps;
    goto *kStep[s->op];
// The typed steps: their operands hold numbers; a product's is never an
// integer, nor a sum's with a number that is not one.
#define SUM_N(LABEL, OP)                                        \
    LABEL : {                                                   \
        Value &r = *s->result;                                  \
        double d = *s->a.number OP * s->b.number;               \
        if (*s->a.tag == T_INTEGER && *s->b.tag == T_INTEGER) { \
            r.tag = T_INTEGER;                                  \
            r.number = wrapIntegerSum(d);                       \
        } else {                                                \
            r.tag = T_NUMBER;                                   \
            r.number = d;                                       \
        }                                                       \
        NEXT_STEP;                                              \
    }
#define PRODUCT_N(LABEL, OP)                      \
    LABEL : {                                     \
        Value &r = *s->result;                    \
        r.tag = T_NUMBER;                         \
        r.number = *s->a.number OP * s->b.number; \
        NEXT_STEP;                                \
    }
#define COMPARISON_N(LABEL, KIND)                                    \
    LABEL : {                                                        \
        Value &r = *s->result;                                       \
        r.tag = T_INTEGER;                                           \
        r.number = compareNumbers(KIND, *s->a.number, *s->b.number); \
        NEXT_STEP;                                                   \
    }
// A test's comparison and then its branch, from each comparison's own code.
#define TEST_N(LABEL, KIND)                                          \
    LABEL : {                                                        \
        bool yes = compareNumbers(KIND, *s->a.number, *s->b.number); \
        g.valueTop -= pc->inputCount;                                \
        if (!yes) {                                                  \
            pc = pc->jump;                                           \
            NEXT;                                                    \
        }                                                            \
        goto testTrue;                                               \
    }
    SUM_N(S_ADD_N, +)
    SUM_N(S_SUB_N, -)
    PRODUCT_N(S_ADD_F, +)
    PRODUCT_N(S_SUB_F, -)
    PRODUCT_N(S_MUL_N, *)
    PRODUCT_N(S_DIV_N, /)
    COMPARISON_N(S_LT_N, K_LT)
    COMPARISON_N(S_GT_N, K_GT)
    COMPARISON_N(S_LE_N, K_LE)
    COMPARISON_N(S_GE_N, K_GE)
    COMPARISON_N(S_EQUAL_N, K_EQUAL)
    TEST_N(S_TEST_LT_N, K_LT)
    TEST_N(S_TEST_GT_N, K_GT)
    TEST_N(S_TEST_LE_N, K_LE)
    TEST_N(S_TEST_GE_N, K_GE)
    TEST_N(S_TEST_EQUAL_N, K_EQUAL)
S_TEST_UNEQUAL_N:
    g.valueTop -= pc->inputCount;
    if (*s->a.number == *s->b.number) {
        pc = pc->jump;
        NEXT;
    }
    goto testTrue;
// The steps that check their operands: two numbers go to a typed step's
// code; + and - of two vectors, * and / of a vector by a number here; the
// rest out of line.
#define NUMBERS numberTag(*s->a.tag) && numberTag(*s->b.tag)
// Two integers first: they are the usual operands of + and -.
#define SUM(LABEL, KIND, OP, FRACTION)                                \
    LABEL : {                                                         \
        Value &r = *s->result;                                        \
        if (*s->a.tag == T_INTEGER && *s->b.tag == T_INTEGER) {       \
            r.tag = T_INTEGER;                                        \
            r.number = wrapIntegerSum(*s->a.number OP * s->b.number); \
            NEXT_STEP;                                                \
        }                                                             \
        if (NUMBERS) goto FRACTION;                                   \
        if (*s->a.tag == T_VECTOR && *s->b.tag == T_VECTOR) {         \
            const double *u = s->a.vector, *w = s->b.vector;          \
            r.tag = T_VECTOR;                                         \
            r.vector[0] = u[0] OP w[0];                               \
            r.vector[1] = u[1] OP w[1];                               \
            r.vector[2] = u[2] OP w[2];                               \
        } else if (!combineOperands(KIND, *s)) {                      \
            return pc->tok;                                           \
        }                                                             \
        NEXT_STEP;                                                    \
    }
#define PRODUCT(LABEL, KIND, OP, TYPED)                      \
    LABEL : {                                                \
        if (NUMBERS) goto TYPED;                             \
        Value &r = *s->result;                               \
        if (*s->a.tag == T_VECTOR && numberTag(*s->b.tag)) { \
            const double *u = s->a.vector, y = *s->b.number; \
            r.tag = T_VECTOR;                                \
            r.vector[0] = u[0] OP y;                         \
            r.vector[1] = u[1] OP y;                         \
            r.vector[2] = u[2] OP y;                         \
        } else if (!combineOperands(KIND, *s)) {             \
            return pc->tok;                                  \
        }                                                    \
        NEXT_STEP;                                           \
    }
#define COMPARISON(LABEL, KIND, TYPED)              \
    LABEL:                                          \
    if (NUMBERS) goto TYPED;                        \
    if (!combineOperands(KIND, *s)) return pc->tok; \
    NEXT_STEP;
// Texts compared out of line.
#define TEST(LABEL, KIND, TYPED)                 \
    LABEL:                                       \
    if (NUMBERS) goto TYPED;                     \
    textAnswer = compareTexts(KIND, s->a, s->b); \
    goto textsCompared;
    SUM(S_ADD, K_ADD, +, S_ADD_F)
    SUM(S_SUB, K_SUB, -, S_SUB_F)
    PRODUCT(S_MUL, K_MUL, *, S_MUL_N)
    PRODUCT(S_DIV, K_DIV, /, S_DIV_N)
    COMPARISON(S_LT, K_LT, S_LT_N)
    COMPARISON(S_GT, K_GT, S_GT_N)
    COMPARISON(S_LE, K_LE, S_LE_N)
    COMPARISON(S_GE, K_GE, S_GE_N)
    COMPARISON(S_EQUAL, K_EQUAL, S_EQUAL_N)
    TEST(S_TEST_LT, K_LT, S_TEST_LT_N)
    TEST(S_TEST_GT, K_GT, S_TEST_GT_N)
    TEST(S_TEST_LE, K_LE, S_TEST_LE_N)
    TEST(S_TEST_GE, K_GE, S_TEST_GE_N)
    TEST(S_TEST_EQUAL, K_EQUAL, S_TEST_EQUAL_N)
S_TEST_UNEQUAL:
    if (NUMBERS) goto S_TEST_UNEQUAL_N;
    textAnswer = compareTexts(K_EQUAL, s->a, s->b);
    if (textAnswer >= 0) textAnswer = !textAnswer;
    goto textsCompared;
textsCompared:
    if (textAnswer < 0) return pc->tok;
    g.valueTop -= pc->inputCount;
    if (!textAnswer) {
        pc = pc->jump;
        NEXT;
    }
    goto testTrue;
#undef NUMBERS
#undef SUM_N
#undef PRODUCT_N
#undef COMPARISON_N
#undef TEST_N
#undef TEST
#undef SUM
#undef PRODUCT
#undef COMPARISON
// Two numbers here, the rest out of line; the divisor of CELL_REMAINDER_BY
// is an integer literal other than 0 and -1.
S_REMAINDER : {
    Value &r = *s->result;
    if (*s->a.tag == T_INTEGER && *s->b.tag == T_INTEGER) {
        int32_t j = integerBits(*s->b.number);
        if (j == 0) return pc->tok;  // the error the token run reports
        r.tag = T_INTEGER;
        r.number = j == -1 ? 0 : integerBits(*s->a.number) % j;
    } else if (numberTag(*s->a.tag) && numberTag(*s->b.tag)) {
        r.tag = T_NUMBER;
        r.number = numberRemainder(*s->a.number, *s->b.number);
    } else if (!combineOperands(K_REMAINDER, *s)) {
        return pc->tok;
    }
    NEXT_STEP;
}
S_REMAINDER_BY:
    if (__builtin_expect(*s->a.tag != T_INTEGER, 0)) goto S_REMAINDER;  // its b: the literal
    s->result->tag = T_INTEGER;
    s->result->number = remainderBy(integerBits(*s->a.number), *s);
    NEXT_STEP;
S_AND:
S_OR : {
    bool x, y;
    if (!truth(s->a, x) || !truth(s->b, y)) return pc->tok;
    s->result->tag = T_INTEGER;
    s->result->number = s->op == CELL_AND ? (x && y) : (x || y);
    NEXT_STEP;
}
S_NOT : {
    bool x;
    if (!truth(s->a, x)) return pc->tok;
    s->result->tag = *s->a.tag == T_INTEGER ? T_INTEGER : T_NUMBER;
    s->result->number = !x;
    NEXT_STEP;
}
S_NEGATE : {
    Value a;
    if (!operandValue(s->a, a)) return pc->tok;
    Value &r = *s->result;
    r.tag = a.tag;
    if (a.tag == T_VECTOR) {
        r.vector[0] = -a.vector[0];
        r.vector[1] = -a.vector[1];
        r.vector[2] = -a.vector[2];
    } else {
        r.number = a.tag == T_INTEGER ? wrapInteger(-a.number) : -a.number;
    }
    NEXT_STEP;
}
S_VECTOR : {
    Value a, b, c;
    if (!operandValue(s->a, a) || !operandValue(s->b, b) || !operandValue(s->c, c) || !isNumeric(a) ||
        !isNumeric(b) || !isNumeric(c))
        return pc->tok;
    Value &r = *s->result;
    r.tag = T_VECTOR;
    r.vector[0] = a.number;
    r.vector[1] = b.number;
    r.vector[2] = c.number;
    NEXT_STEP;
}
S_COMPONENT:
    if (s->var->type != T_VECTOR) return pc->tok;
    s->result->tag = T_NUMBER;
    s->result->number = s->var->vector[s->n - 1];
    NEXT_STEP;
S_INDEX : {
    const ScriptList *list = operandList(s->a);
    if (!list) goto character;
    if (!readEntry(*s, list, s->b)) return pc->tok;
    NEXT_STEP;
character:
    if (!readCharacter(*s)) return pc->tok;
    NEXT_STEP;
}
S_INPUT : {
    int32_t at = g.valueTop - 1 - s->n;
    if (at < 0) return pc->tok;
    const Value &v = g.values[at];
    if (v.token) return pc->tok;  // a reference the token run reads
    copyValue(*s->result, v);
    NEXT_STEP;
}
S_GUARD:
    if (!numberTag(*s->a.tag) || !numberTag(*s->b.tag) || !numberTag(*s->c.tag)) {
        // A variable holds another kind: from now on the computation runs
        // the steps that check every operand.
        pc->stepCount = s->n;
        s = pc->steps = s->checked;
        goto *kStep[s->op];
    }
    NEXT_STEP;
S_CHECK : {
    Value v;  // a number or a vector; a text or a list where the result may be one
    if (!operandValue(s->a, v) && !(s->texts && isTextTag(v.tag)) && !(s->n && v.tag == T_LIST))
        return pc->tok;
    NEXT_STEP;
}
S_DONE:
    g.valueTop -= pc->inputCount;
    goto *kComputed[pc->op - OP_VALUES];
D_VALUES:
    if (!pushValues(pc)) return pc->tok;
    pc++;
    NEXT;
D_VALUES_TEST : {
    const Operand &o = pc->results[0];
    bool yes;
    if (!truth(o, yes)) {
        Value r;
        r.tag = *o.tag;
        r.text = operandText(o);  // a text
        yes = isTrue(r);
    }
    if (!yes) {
        pc = pc->jump;
        NEXT;
    }
}
testTrue : {
    Instr *to = testGoesTo(pc, pc->last, true);
    if (!to) return pc->last->next;
    pc = to;
    NEXT;
}
D_VALUES_ASSIGN : {
    // A number given to a variable that holds one (or nothing yet), a
    // vector to one that owns no text or list, a text to any, here; the
    // rest (a component among them) in assignTo.
    const Operand &o = pc->results[0];
    Symbol *x = pc->target;
    int32_t tag = *o.tag;
    bool whole = pc->kind == K_ASSIGN && x;
    if (whole && numberTag(tag) && (numberTag(x->type) || x->type == T_UNSET)) {
        x->type = tag;
        x->number = *o.number;
    } else if (whole && tag == T_VECTOR && !ownsStorage(x->type)) {
        x->type = T_VECTOR;
        x->pointer = nullptr;
        copyVector(x->vector, o.vector);
    } else if (whole && isTextTag(tag)) {
        if (!assignText(x, operandText(o))) return pc->tok;
    } else {
        Value r;
        if (!operandValue(o, r)) {
            if (isTextTag(r.tag)) r.text = operandText(o);
            if (r.tag == T_LIST) r.word = const_cast<ScriptList *>(operandList(o));
        }
        // A component's variable and number are named by its token.
        if (!assignTo(x ? x : pc->tok->symbol, x ? 0 : pc->tok->count, pc->kind, r)) return pc->tok;
    }
    if (pc->last->kind == K_STATEMENT && !statementAt(pc->last)) return pc->last->next;
    pc++;
    NEXT;
}
D_VALUES_ASSIGNED_CALL:
    // x = f(...): the reference to x first, below the arguments.
    pushReference(pc->tok, T_NUMBER);
D_VALUES_CALL : {
    // The arguments go from their operands into the parameters.  Arguments
    // that are variables of the function called, which the call saves or
    // gives, are first copied into the stack entries they would be pushed
    // into.  Where the call cannot take them so, they are pushed and the
    // call takes them from the stack.
    const Operand *args = pc->results;
    if (int32_t before = pc->resultCount - pc->arguments) {
        pushResults(pc, 0, before);
        args += before;
    }
    Function *f = pc->last->function;
    Value *copies = nullptr;
    if (pc->argumentsOfCallee) {
        copies = &g.values[g.valueTop];
        for (int32_t i = 0; i < pc->arguments; i++)
            operandValue(args[i], copies[i]);
    }
    // Parameters hold no text or list to clear, but where the call leaves
    // them the values of a run going on.
    bool clean = f->depth == 0;
    if (!enterCall(pc->last, f, pc->keep, pc->parametersKept)) {
        if (!copies) {
            for (int32_t i = 0; i < pc->arguments; i++)
                operandValue(args[i], g.values[g.valueTop + i]);
        }
        g.valueTop += pc->arguments;
        call = pc->last;
        body = pc->body;
        goto callFromStack;
    }
    Symbol *p = f->params;
    if (copies) {
        for (const Value *v = copies; p; p = p->next, v++)
            giveParameter(p, v->tag, v->number, v->vector, clean);
    } else {
        for (const Operand *o = args; p; p = p->next, o++)
            giveParameter(p, *o->tag, *o->number, o->vector, clean);
    }
    // After the body start, done: the current line is left to the checks
    // and error reports that need it, as at a statement end.
    pc = pc->body + 1;
    NEXT;
}
D_VALUES_RETURN : {
    // The value handed back, a number or a vector, goes on top of the
    // stack, where the caller takes it; a text the token run returns.
    int32_t value = pc->resultCount - 1;
    if (value) pushResults(pc, 0, value);
    if (!operandValue(pc->results[value], g.values[g.valueTop])) {
        g.valueTop += pc->inputCount - value;  // as the computation found it
        return pc->tok;
    }
    g.valueTop++;
    goto returnFrom;
}
D_VALUES_BUILTIN : {
    if (!pushCallValues(pc)) return pc->tok;
    Token *call = pc->last;
    g.line = call->line;
    runCompiledBuiltin(pc);
    // As after the call's token in the token run.
    if (g.stepMode) {
        stepPrompt();
        return call->next;
    }
    if (g.error) return call->next;
    if (pc->kind == K_STATEMENT && !statementAt(call->next)) return call->next->next;
    pc++;
    NEXT;
}
L_OP_STEP : {
    Symbol *x = pc->target;
    double before = x->number;
    if (!stepInPlace(pc)) return pc->tok;
    if (pc->kind != K_STATEMENT) {
        // Inside an expression: the old value (x++) or the new one (++x).
        Value &v = g.values[g.valueTop++];
        v.tag = x->type;
        v.token = nullptr;
        v.number = pc->kind == K_POST_INC || pc->kind == K_POST_DEC ? before : x->number;
    } else if (!statementAt(pc->last)) {
        return pc->last->next;
    }
    pc++;
    NEXT;
}
L_OP_ASSIGN : {
    // The top entry given to the reference below it, as an OP_VALUES_ASSIGN
    // gives its result.
    if (g.valueTop < 2) return pc->tok;
    Value *pb = &g.values[g.valueTop - 1], *pr = pb - 1;
    Token *t = pr->token;
    if (!t || pb->token) return pc->tok;
    g.valueTop -= 2;  // no stack entry shows a text while it grows
    if (!assignTo(t->symbol, t->count, pc->kind, *pb)) {
        g.valueTop += 2;
        return pc->tok;
    }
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
L_OP_BREAK : {
    // Out of the innermost loop, switch or when: after its end.
    Token *out = g.controlTop >= 0 ? g.control[g.controlTop].token->target : nullptr;
    if (!out) return pc->tok;
    g.controlTop--;
    GO_TO(out->next);
    NEXT;
}
L_OP_ENTER:
    if (g.controlTop + 1 >= g.controlCapacity) return pc->tok;
    g.control[++g.controlTop] = {pc->tok, pc->tok->kind};
    pc++;
    NEXT;
L_OP_CASE : {
    // Equal: the case's body, the switch's value taken; else the next case.
    if (g.valueTop < 2) return pc->tok;
    Value *b = &g.values[g.valueTop - 1];
    if (b->token || b[-1].token) return pc->tok;
    bool equal = isNumeric(b[-1]) && isNumeric(*b) ? b[-1].number == b->number : valuesEqual(b[-1], *b);
    g.valueTop -= 1 + equal;
    pc = equal ? pc + 1 : pc->jump;
    NEXT;
}
L_OP_LEAVE:
    if (g.controlTop < 0) return pc->tok;
    g.controlTop--;
    pc++;
    NEXT;
L_OP_DROP:
    if (g.valueTop < 1) return pc->tok;
    g.valueTop--;
    pc++;
    NEXT;
L_OP_FOR_ROUND : {
    // This loop's entry on top: its step, the step's statement end and its
    // end run here, then the condition; anything else is an ordinary
    // continue.  Only a for test enters the control stack with its own token.
    if (g.controlTop < 0 || g.control[g.controlTop].token != pc->loop) goto plainContinue;
    Instr *step = pc->body;
    if (!stepInPlace(step)) {
        pc = step;
        NEXT;
    }
    if (!statementAt(step->last)) return step->last->next;
    Instr *condition = pc->jump;
    const CellStep *test = pc->steps;  // the condition, when it is a comparison alone
    if (test && g.valueTop + condition->room <= SCRIPT_VALUE_STACK) {
        if (pc->numbers || (numberTag(*test->a.tag) && numberTag(*test->b.tag))) {
            // A true condition leaves the loop's entry where the test
            // would enter it again.
            if (compareNumbers(pc->kind, *test->a.number, *test->b.number)) {
                pc = condition->body;
                NEXT;
            }
            g.controlTop--;
            pc = condition->jump;
            NEXT;
        }
    }
    // The step's end leaves the loop; the condition's test enters it again.
    g.controlTop--;
    pc = condition;
    NEXT;
}
L_OP_CALL:
    call = pc->tok;
    body = pc->body;
callFromStack : {
    // The call, then its body start: the function takes its arguments.
    Function *f = call->function;
    g.line = call->line;
    if (!callFunction(call, f)) return call->next;
    pc = body;
    g.line = pc->tok->line;
    if (!takeArgumentsOf(f)) return pc->tok->next;
    pc++;
    NEXT;
}
L_OP_BODY:
    if (pc->tok == end && g.frameCount <= depth) return end;
    g.line = pc->tok->line;
    if (!takeArguments()) return pc->tok->next;
    pc++;
    NEXT;
L_OP_BODY_END : {
    if (pc->kind == K_NONE) {
        // The value of a call that ends without return, then the end.
        if (g.valueTop >= SCRIPT_VALUE_STACK) return pc->tok;
        g.values[g.valueTop++] = plainValue(T_NONE);
        pc++;
    }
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
L_OP_RETURN:
    if (pc->tok->count > 1 && g.frameCount > 0) return pc->tok;  // the count of the values returned
returnFrom : {
    // To the end of the innermost called function, and there back to the
    // call's own entry: at once where that entry is on top (the return is
    // not inside a loop or switch of the body) and the call was made in
    // this range, whose end it cannot be.
    int32_t frame = g.frameCount - 1, top = g.controlTop;
    if (frame < 0) return end;
    if (frame >= depth && top >= 0 && g.control[top].kind == K_CALL) {
        Token *next = g.control[top].token->next;
        g.controlTop = top - 1;
        popFrame();
        GO_TO(next);
        NEXT;
    }
    // Else the body end unwinds the entries above the call's, or ends the
    // range.
    GO_TO(g.frames[frame].function->bodyEnd);
    NEXT;
}
#undef NEXT_STEP
#undef NEXT
}
