// The loader's compiler: the token list becomes an array of instructions,
// one per token that does something, with the usual groups of tokens
// fused into one instruction and every jump resolved.
#include <string.h>

#include "cmdscript/language/script_arith.h"
#include "cmdscript/language/script_builtins.h"
#include "cmdscript/language/script_cell_texts.h"
#include "cmdscript/language/script_cell_values.h"
#include "cmdscript/language/script_memory.h"
#include "cmdscript/language/script_step.h"

namespace {

ScriptState &g = g_script;
bool g_compiling = true;
int g_entryBuiltin = -1;  // the built-in at(), which l[i] calls

// A token that does nothing when the run reaches it from the token before:
// the markers, a then-part's end with no else after it, and a case's end
// that does not fall through.  Their neighbours look at them through their
// own links, never by running them.
bool doesNothing(const Token *t) {
    switch (t->kind) {
    case 14:
    case K_ELSE:
    case 28:
    case 31:
    case 34:
    case 38:
    case K_SKIP_TARGET:
    case 40:
    case 42:
    case 45:
    case 46:
    case 47:
    case 48:
    case K_TARGET:
    case 52:
    case K_ELSE_END:
    case 61:
    case 62:
    case K_WHILE_START:
    case K_CONDITION:
    case K_FALL:
        return true;
    case K_THEN_END:
        return !(t->next && t->next->kind == K_ELSE);
    case K_CASE_END:
        return !(t->next && t->next->kind == K_FALL);
    default:
        return false;
    }
}

// Kinds that make or combine values within a statement.  Every jump of
// the run goes to a construct's token or to the token after one (or after
// a call), never to the token after one of these: a token behind one of
// them is only reached from it, so it can be fused with it.
bool valueKind(int kind) {
    switch (kind) {
    case K_NAME:
    case K_NUMBER:
    case K_INTEGER:
    case K_TEXT:
    case K_RAW_TEXT:
    case K_ITEM:
    case K_IMAGE:
    case K_HANDLE:
    case K_NONE:
    case K_ALL:
    case K_MARK:
    case K_OUT:
    case K_TARGET:
    case K_VECTOR:
    case K_AND:
    case K_OR:
    case K_NOT:
    case K_NEGATE:
    case K_ASSIGN:
    case K_ADD_ASSIGN:
    case K_SUB_ASSIGN:
    case K_DIV_ASSIGN:
    case K_MUL_ASSIGN:
        return true;
    default:
        return numericKind(kind) || (kind >= K_POST_INC && kind <= K_PRE_DEC);
    }
}

// A call of a built-in command: the run goes on after it, as after a token
// of valueKind().
bool builtinCall(const Token *t) { return t->kind == K_CALL && !t->function && t->builtin >= 0; }

// An entry read: l[i], or at(l, i) written out.
bool entryRead(const Token *t) { return builtinCall(t) && t->builtin == g_entryBuiltin && t->count == 2; }

// `t` is reached only from the token before it.
bool inner(const Token *t) { return t && t->prev && (valueKind(t->prev->kind) || builtinCall(t->prev)); }

bool plainName(const Token *t) { return t->kind == K_NAME && !t->count; }

bool literal(const Token *t) { return t->kind == K_NUMBER || t->kind == K_INTEGER; }

bool whole32(double d) { return d >= -2147483648.0 && d < 2147483648.0 && d == (int32_t)d; }

bool referenced(const Token *name) {
    int nk = name->next ? name->next->kind : 0;
    return nk == K_TARGET || nk == K_OUT || (nk >= K_POST_INC && nk <= K_PRE_DEC);
}

// A token a computation takes: a literal, a name read for its value, an
// operator of numbers and vectors, an entry read.  A - or ! alone before a
// statement end may change the name before it in place, which only its
// token does.
bool computes(const Token *t) {
    switch (t->kind) {
    case K_CALL:
        return entryRead(t);
    case K_NUMBER:
    case K_INTEGER:
    case K_AND:
    case K_OR:
    case K_VECTOR:
        return true;
    case K_NAME:
        return !referenced(t);
    case K_NEGATE:
    case K_NOT:
        return !(t->next && t->next->kind == K_STATEMENT);
    default:
        return numericKind(t->kind);
    }
}

bool assignmentKind(int kind) { return kind >= K_ASSIGN && kind <= K_MUL_ASSIGN; }

// A token that tests the value before it: if, while, for, or a when's test.
bool testKind(int kind) { return kind == K_IF || kind == K_WHILE || kind == K_FOR || kind == K_WHEN_TEST; }

// The kind a test instruction keeps: a when's test enters nothing, as an if.
int testedAs(int kind) { return kind == K_WHEN_TEST ? K_IF : kind; }

// The pools the instructions' computations draw from, each sized for the
// most a token list of that length can need.
struct Pools {
    CellStep *steps;
    Value *cells;
    Operand *results;
    Operand *stack;  // the compiler's own: the values a computation has made so far
};

// The step of an operator of numbers and vectors.
int32_t cellOp(int kind) {
    switch (kind) {
    case K_ADD:
        return CELL_ADD;
    case K_SUB:
        return CELL_SUB;
    case K_MUL:
        return CELL_MUL;
    case K_DIV:
        return CELL_DIV;
    case K_REMAINDER:
        return CELL_REMAINDER;
    case K_LT:
        return CELL_LT;
    case K_GT:
        return CELL_GT;
    case K_LE:
        return CELL_LE;
    case K_GE:
        return CELL_GE;
    case K_EQUAL:
        return CELL_EQUAL;
    case K_AND:
        return CELL_AND;
    case K_OR:
        return CELL_OR;
    case K_NOT:
        return CELL_NOT;
    case K_NEGATE:
        return CELL_NEGATE;
    default:
        return CELL_VECTOR;
    }
}

Operand variableOperand(Symbol *s) { return {&s->type, &s->number, s->vector}; }

// A literal that computations take only where a text may be their result:
// a text, or none (whose cell holds its tag).
bool textLiteral(const Token *t) { return t->kind == K_TEXT || t->kind == K_RAW_TEXT || t->kind == K_NONE; }

// A variable given to a command that changes it: `&x`, or the list of
// append() and the like.
bool changedVariable(const Token *t) { return t->kind == K_NAME && t->next && t->next->kind == K_OUT; }

// How the instructions are built: the tokens are walked in order; each one
// that is not swallowed by the instruction before it starts one.
class Compiler {
  public:
    explicit Compiler(const Pools &pools) : p_(pools) {}

    int32_t build(Instr *instrs) {
        instrs_ = instrs;
        Function *within = nullptr;  // the function whose body is being compiled
        for (Token *t = g.tokens; t;) {
            if (t->kind == K_BODY) within = t->function;
            if (doesNothing(t)) {
                t = t->next;
                continue;
            }
            Instr &in = instrs_[count_];
            memset(&in, 0, sizeof in);
            in.tok = in.last = t;
            in.function = within;
            if (t->kind == K_BODY_END) within = nullptr;
            t->code = &in;
            count_++;
            t = compileAt(in, t)->next;
        }
        Instr &stop = instrs_[count_++];
        memset(&stop, 0, sizeof stop);
        stop.op = OP_STOP;
        return count_;
    }

    CellStep *steps() const { return p_.steps; }

    // Types every computation's steps (see typing()): in place where no
    // guard is needed; with a guard in a copy, kept with the steps that
    // check every operand for when a guarded variable holds another kind.
    // The steps move into a pool of the size they take, the copies at its
    // end; without memory for it they stay, untyped where a copy would be
    // needed.
    void typeAll() {
        Typing t;
        int32_t copies = 0;
        for (int32_t i = 0; i < count_; i++)
            if (typingOf(instrs_[i], t) && t.guardCount) copies += instrs_[i].stepCount + 1;
        CellStep *pool = (CellStep *)scriptAlloc((size_t)(stepCount_ + copies + 1) * sizeof(CellStep));
        if (pool) {
            memcpy(pool, p_.steps, (size_t)stepCount_ * sizeof(CellStep));
            for (int32_t i = 0; i < count_; i++)
                if (instrs_[i].steps) instrs_[i].steps = pool + (instrs_[i].steps - p_.steps);
            scriptFree(p_.steps);
            p_.steps = pool;
        }
        for (int32_t i = 0; i < count_; i++) {
            Instr &in = instrs_[i];
            if (!typingOf(in, t)) continue;
            CellStep *steps = const_cast<CellStep *>(in.steps);
            if (!t.guardCount) {
                for (int32_t k = 0; k < in.stepCount; k++)
                    steps[k].op = t.ops[k];
                continue;
            }
            if (!pool) continue;
            CellStep *copy = p_.steps + stepCount_;
            stepCount_ += in.stepCount + 1;
            memset(copy, 0, sizeof *copy);
            copy->op = CELL_GUARD;
            // A guard's unused operands read a tag that is always a number's.
            static const int32_t kNumber = T_NUMBER;
            copy->a.tag = t.guards[0];
            copy->b.tag = t.guardCount > 1 ? t.guards[1] : &kNumber;
            copy->c.tag = t.guardCount > 2 ? t.guards[2] : &kNumber;
            copy->checked = steps;
            copy->n = in.stepCount;
            for (int32_t k = 0; k < in.stepCount; k++) {
                copy[1 + k] = steps[k];
                copy[1 + k].op = t.ops[k];
            }
            in.steps = copy;
            in.stepCount++;
        }
    }

    // Markers run the instruction after them; then jumps are resolved.
    void link() {
        Instr *following = &instrs_[count_ - 1];
        for (Token *t = g.lastToken; t; t = t->prev) {
            if (t->code && t->code->tok == t)
                following = t->code;
            else if (doesNothing(t))
                t->code = following;
        }
        for (Token *t = g.tokens; t; t = t->next)
            if (t->kind == K_WHILE) {
                Token *start = whileStartMark(t);
                t->again = start ? start->code : nullptr;
            }
        for (Token *t = g.tokens; t; t = t->next)
            if (t->kind == K_FOR && t->target && t->target->kind == K_CONTINUE && t->target->code &&
                t->target->code->tok == t->target)
                t->target->code->loop = t;
        for (int32_t i = 0; i + 1 < count_; i++)
            resolve(instrs_[i]);
    }

  private:
    static constexpr int32_t kTypedSteps = 64;  // the most steps of a computation that is typed
    Pools p_;
    Instr *instrs_ = nullptr;
    int32_t count_ = 0, stepCount_ = 0, cellCount_ = 0, resultCount_ = 0, inputCount_ = 0;
    bool texts_ = false;     // text literals and changed variables are taken into computations
    bool tookText_ = false;  // the last computation took one

    // The instruction `t` starts (or a marker runs); the end of the list
    // is the stop instruction.  Null when `t` lies inside an instruction.
    Instr *codeOf(Token *t) { return t ? t->code : &instrs_[count_ - 1]; }

    Value &newCell() {
        Value &v = p_.cells[cellCount_++];
        memset(&v, 0, sizeof v);
        return v;
    }
    static Operand cellOperand(Value &v) { return {&v.tag, &v.number, v.vector}; }

    CellStep &newStep(int kind, Value &result) {
        CellStep &s = p_.steps[stepCount_++];
        memset(&s, 0, sizeof s);
        s.op = cellOp(kind);
        s.result = &result;
        return s;
    }

    // The value of the name `t`: its variable, or a step reading its component.
    Operand nameOperand(Token *t) {
        if (!t->count) return variableOperand(t->symbol);
        Value &cell = newCell();
        CellStep &s = newStep(0, cell);
        s.op = CELL_COMPONENT;
        s.var = t->symbol;
        s.n = t->count;
        return cellOperand(cell);
    }

    // The computation from `t` on, as long as its tokens compute and are
    // reached only from the one before: its steps and results into the
    // instruction (finish() ends them).  Returns the last token taken.
    Token *computation(Instr &in, Token *t) {
        in.steps = p_.steps + stepCount_;
        int32_t top = 0, depth = 0, most = 0;  // the compiler's stack; the token run's, as it runs
        auto pop = [&]() {
            if (top > 0) return p_.stack[--top];
            // A value on the stack below the computation, taken into a cell.
            Value &cell = newCell();
            CellStep &s = newStep(0, cell);
            s.op = CELL_INPUT;
            s.n = in.inputCount++;
            return cellOperand(cell);
        };
        Token *last = t;
        tookText_ = false;
        for (Token *at = t; at && (at == t || inner(at)) &&
                            (computes(at) || (texts_ && (textLiteral(at) || changedVariable(at))));
             at = at->next) {
            last = at;
            Operand made;
            if (textLiteral(at)) {
                Value &cell = newCell();
                cell.tag = at->kind;
                cell.text = at->text;
                made = cellOperand(cell);
                tookText_ = true;
            } else if (changedVariable(at)) {
                // The reference the name pushes; its mark is taken with it.
                Value &cell = newCell();
                cell.tag = T_OUT_REF;
                cell.token = at;
                made = cellOperand(cell);
                tookText_ = true;
                last = at = at->next;
            } else if (literal(at)) {
                Value &cell = newCell();
                cell.tag = at->kind;
                cell.number = at->number;
                made = cellOperand(cell);
            } else if (at->kind == K_NAME) {
                made = nameOperand(at);
            } else if (at->kind == K_NEGATE || at->kind == K_NOT) {
                Operand a = pop();
                Value &cell = newCell();
                newStep(at->kind, cell).a = a;
                made = cellOperand(cell);
                depth--;  // taken and made again
            } else if (entryRead(at)) {
                Operand b = pop(), a = pop();
                Value &cell = newCell();
                // The entry of an entry read is a list: that step may give one.
                for (CellStep *e = const_cast<CellStep *>(in.steps); e < p_.steps + stepCount_; e++)
                    if (e->op == CELL_INDEX && &e->result->tag == a.tag) e->n = 1;
                CellStep &s = newStep(0, cell);
                s.op = CELL_INDEX;
                s.a = a;
                s.b = b;
                made = cellOperand(cell);
                depth -= 2;
            } else if (at->kind == K_VECTOR) {
                Operand c = pop(), b = pop(), a = pop();
                Value &cell = newCell();
                CellStep &s = newStep(K_VECTOR, cell);
                s.a = a;
                s.b = b;
                s.c = c;
                made = cellOperand(cell);
                depth -= 3;
            } else {
                Operand b = pop(), a = pop();
                Value &cell = newCell();
                CellStep &s = newStep(at->kind, cell);
                s.a = a;
                s.b = b;
                double d = at->prev->number;
                if (at->kind == K_REMAINDER && at != t && at->prev->kind == K_INTEGER && whole32(d) &&
                    d != 0 && d != -1) {
                    s.op = CELL_REMAINDER_BY;
                    s.divisor = (int32_t)d;
                    s.divide = libdivide::libdivide_s32_gen(s.divisor);
                }
                made = cellOperand(cell);
                depth -= 2;
            }
            p_.stack[top++] = made;
            if (++depth > most) most = depth;
        }
        in.results = p_.results + resultCount_;
        in.resultCount = top;
        for (int32_t i = 0; i < top; i++)
            p_.results[resultCount_++] = p_.stack[i];
        in.room = most;
        return last;
    }

    // Ends a computation's steps: variables that are results are checked
    // to hold numbers or vectors (a variable's number and vector lie apart,
    // a cell's share their place), then the end.
    // A result tested or assigned at once may be a text (see
    // CellStep::texts); the arguments of a built-in may be any value and
    // are taken as they are.
    void finish(Instr &in) {
        int32_t texts = in.op == OP_VALUES_TEST ||
                        (in.op == OP_VALUES_ASSIGN && (in.kind == K_ASSIGN || in.kind == K_ADD_ASSIGN));
        // Values pushed are pushed as they are: a variable's text or list,
        // a join as a temporary.
        int32_t pushed = in.op == OP_VALUES || in.op == OP_VALUES_BUILTIN;
        // A list is given to a variable as it is (shared).
        int32_t lists = in.op == OP_VALUES_ASSIGN && in.kind == K_ASSIGN;
        for (CellStep *s = const_cast<CellStep *>(in.steps); s < p_.steps + stepCount_; s++) {
            if (s->op == CELL_ADD) s->texts = texts || pushed;
            if (s->op == CELL_INDEX) s->texts = pushed ? kEntriesKept : texts;
            if (s->op == CELL_INDEX && lists && &s->result->tag == in.results[0].tag) s->n = 1;
        }
        in.work = p_.steps + stepCount_ > in.steps;
        // A built-in's values are pushed as they are, of any kind, as the
        // token run pushes them; a return checks the value it hands back
        // itself.
        int32_t checked = in.op == OP_VALUES_BUILTIN  ? 0
                          : in.op == OP_VALUES_RETURN ? in.resultCount - 1
                                                      : in.resultCount;
        for (int32_t i = 0; i < checked; i++) {
            const Operand &o = in.results[i];
            if (o.number == o.vector) continue;
            CellStep &s = p_.steps[stepCount_++];
            memset(&s, 0, sizeof s);
            s.op = CELL_CHECK;
            s.a = o;
            s.texts = texts || pushed;
            s.n = lists || pushed;
            in.work = 1;
        }
        CellStep &end = p_.steps[stepCount_++];
        memset(&end, 0, sizeof end);
        end.op = CELL_DONE;
        in.stepCount = (int32_t)(p_.steps + stepCount_ - in.steps);
    }

    // The typed form of a computation's steps (CELL_ADD_N and the like):
    // steps whose operands the loader sees to be numbers check nothing.
    // Literals and the results of steps that only make numbers are
    // numbers; with `guarding`, so are up to three variables, which a
    // guard at the start checks.  `ops` gets each step's op; the answer is
    // the number of typed steps.  `joins`: a step that may join texts stays.
    static int32_t typing(const CellStep *steps, int32_t count, bool guarding, int32_t *ops,
                          const int32_t **guards, int32_t &guardCount, bool &joins) {
        const int32_t *numbers[kTypedSteps];    // the result tags of steps that made numbers
        const int32_t *fractions[kTypedSteps];  // of those that made numbers that are not integers
        int32_t numberCount = 0, fractionCount = 0, typed = 0;
        guardCount = 0;
        joins = false;
        auto known = [&](const Operand &o, const int32_t **guard) {
            *guard = nullptr;
            if (o.number != o.vector) {  // a variable: its number and vector lie apart
                for (int32_t i = 0; i < guardCount; i++)
                    if (guards[i] == o.tag) return true;
                *guard = o.tag;
                return guarding;
            }
            if (*o.tag == T_NUMBER || *o.tag == T_INTEGER) return true;  // a literal: a step's cell is unset
            for (int32_t i = 0; i < numberCount; i++)
                if (numbers[i] == o.tag) return true;
            return false;
        };
        // A number that is never an integer: a literal one, a product's.
        auto fraction = [&](const Operand &o) {
            if (o.number != o.vector) return false;
            for (int32_t i = 0; i < fractionCount; i++)
                if (fractions[i] == o.tag) return true;
            return *o.tag == T_NUMBER;
        };
        for (int32_t i = 0; i < count; i++) {
            const CellStep &s = steps[i];
            int32_t op = typedOp(s.op);
            const int32_t *ga, *gb;
            if (op >= 0 && known(s.a, &ga) && known(s.b, &gb) &&
                guardCount + (ga != nullptr) + (gb != nullptr && gb != ga) <= 3) {
                if (ga) guards[guardCount++] = ga;
                if (gb && gb != ga) guards[guardCount++] = gb;
                if ((op == CELL_ADD_N || op == CELL_SUB_N) && (fraction(s.a) || fraction(s.b)))
                    op = op == CELL_ADD_N ? CELL_ADD_F : CELL_SUB_F;
                typed++;
            } else {
                op = s.op;
                if ((s.op == CELL_ADD || s.op == CELL_INDEX) && s.texts) joins = true;
            }
            ops[i] = op;
            if (makesNumber(op)) numbers[numberCount++] = &s.result->tag;
            if (op >= CELL_ADD_F && op <= CELL_DIV_N) fractions[fractionCount++] = &s.result->tag;
        }
        return typed;
    }

    // The typed step of a step, -1 for none.
    static int32_t typedOp(int32_t op) {
        switch (op) {
        case CELL_ADD:
            return CELL_ADD_N;
        case CELL_SUB:
            return CELL_SUB_N;
        case CELL_MUL:
            return CELL_MUL_N;
        case CELL_DIV:
            return CELL_DIV_N;
        default:
            if (op >= CELL_LT && op <= CELL_EQUAL) return CELL_LT_N + (op - CELL_LT);
            if (op >= CELL_TEST_LT && op <= CELL_TEST_EQUAL) return CELL_TEST_LT_N + (op - CELL_TEST_LT);
            return op == CELL_TEST_UNEQUAL ? CELL_TEST_UNEQUAL_N : -1;
        }
    }

    // A step whose result is a number whenever the computation goes on
    // after it: comparisons, remainders and logic give numbers or leave
    // the computation to the token run.
    static bool makesNumber(int32_t op) {
        return (op >= CELL_ADD_N && op <= CELL_EQUAL_N) || (op >= CELL_LT && op <= CELL_NOT) ||
               op == CELL_REMAINDER || op == CELL_REMAINDER_BY || op == CELL_COMPONENT;
    }

    // How a computation is typed: each step's op and the guarded variables.
    struct Typing {
        int32_t ops[kTypedSteps];
        const int32_t *guards[3];
        int32_t guardCount;
    };

    // The typing of an instruction's computation into `t`; false where
    // none of its steps is typed.  A guard is taken where it saves more
    // than it costs and the steps hold no join, whose buffer the run of
    // either copy would keep.
    static bool typingOf(const Instr &in, Typing &t) {
        if (!in.steps || in.stepCount > kTypedSteps) return false;
        Typing plain;
        bool joins;
        int32_t typed =
            typing(in.steps, in.stepCount, false, plain.ops, plain.guards, plain.guardCount, joins);
        int32_t typedGuarded = typing(in.steps, in.stepCount, true, t.ops, t.guards, t.guardCount, joins);
        if (t.guardCount > 0 && typedGuarded >= typed + 2 && !joins) return true;
        t = plain;
        return typed > 0;
    }

    // Where the pools stand, to give back a computation that is not used.
    struct Mark {
        int32_t steps, cells, results;
    };
    Mark mark() const { return {stepCount_, cellCount_, resultCount_}; }
    void backTo(Instr &in, const Mark &m) {
        stepCount_ = m.steps;
        cellCount_ = m.cells;
        resultCount_ = m.results;
        in.steps = nullptr;
        in.results = nullptr;
        in.stepCount = in.resultCount = in.inputCount = in.room = 0;
    }

    // Builds the instruction `t` starts; returns the last token it covers.
    Token *compileAt(Instr &in, Token *t) {
        Token *n = t->next;
        in.kind = t->kind;
        // x = a computation (;), or +=, -=, /=, *=; x a variable or its component
        if (t->kind == K_NAME && n && n->kind == K_TARGET && n->next && inner(n->next) &&
            (computes(n->next) || textLiteral(n->next))) {
            Mark before = mark();
            texts_ = true;
            Token *last = computation(in, n->next), *assign = last->next;
            texts_ = false;
            if (assign && inner(assign) && assignmentKind(assign->kind) && in.resultCount == 1 &&
                !in.inputCount) {
                in.op = OP_VALUES_ASSIGN;
                in.kind = assign->kind;
                in.target = t->count ? nullptr : t->symbol;  // a component: its token names it
                in.room++;                                   // the reference below the value
                finish(in);
                return foldStatement(in, assign);
            }
            // x = f(...) (or +=, -=, /=, *=; x a variable or its component):
            // the call pushes the reference to x itself, below its
            // arguments; the assignment after the return takes it, as after
            // the token run's call.
            if (assign && inner(assign) && scriptCall(assign, in) && !in.inputCount && !tookText_ &&
                assigned(assign))
                return assignedCall(in, t, assign);
            backTo(in, before);
        }
        // x = f(), a call without arguments: the same with no computation
        if (t->kind == K_NAME && n && n->kind == K_TARGET && n->next && inner(n->next) &&
            scriptCall(n->next, in) && !n->next->count && assigned(n->next)) {
            in.steps = p_.steps + stepCount_;
            in.results = p_.results + resultCount_;
            return assignedCall(in, t, n->next);
        }
        // x++ alone (;) or inside an expression
        if (plainName(t) && n && inner(n) && n->kind >= K_POST_INC && n->kind <= K_PRE_DEC && n->next) {
            in.op = OP_STEP;
            in.target = t->symbol;
            in.number = n->kind == K_POST_INC || n->kind == K_PRE_INC ? 1 : -1;
            in.room = 1;
            in.last = inner(n->next) && n->next->kind == K_STATEMENT ? n->next : n;
            in.kind = in.last->kind == K_STATEMENT ? K_STATEMENT : n->kind;
            return in.last;
        }
        // -x, !x or v.x++ alone: x given the negation, or the component changed by one, in place
        bool negated = n && (n->kind == K_NEGATE || n->kind == K_NOT);
        if (t->kind == K_NAME && n && inner(n) &&
            (negated || (t->count && n->kind >= K_POST_INC && n->kind <= K_PRE_DEC)) && n->next &&
            inner(n->next) && n->next->kind == K_STATEMENT) {
            in.steps = p_.steps + stepCount_;
            Operand made = nameOperand(t);
            if (negated) {
                Value &cell = newCell();
                newStep(n->kind, cell).a = made;
                made = cellOperand(cell);
            } else {
                Value &one = newCell();
                one.tag = T_INTEGER;
                one.number = n->kind == K_POST_INC || n->kind == K_PRE_INC ? 1 : -1;
                made = cellOperand(one);
            }
            in.results = p_.results + resultCount_;
            p_.results[resultCount_++] = made;
            in.resultCount = 1;
            in.room = 1;
            in.op = OP_VALUES_ASSIGN;
            in.kind = negated ? n->kind : K_ADD_ASSIGN;
            in.target = t->count ? nullptr : t->symbol;  // a component: its token names it
            finish(in);
            in.last = n->next;
            return n->next;
        }
        // The none of a function that ends without return: its end's
        // instruction pushes it (see compileOther).
        if (t->kind == K_NONE && n && n->kind == K_BODY_END) return compileOther(in, t);
        if (computes(t) || textLiteral(t) || changedVariable(t)) {
            // Texts (and changed variables) except where the values go to a
            // script function's parameters or are returned: there the
            // computation stops before them.
            Mark before = mark();
            texts_ = true;
            Token *last = computation(in, t), *after = last->next;
            texts_ = false;
            bool handed = after && inner(after) && !(testKind(after->kind) && in.resultCount == 1) &&
                          (scriptCall(after, in) || (after->kind == K_RETURN && after->count == 1));
            if (tookText_ && handed) {
                backTo(in, before);
                if (!computes(t)) return compileOther(in, t);
                last = computation(in, t);
                after = last->next;
            }
            in.op = OP_VALUES;
            in.last = last;
            if (!after || !inner(after)) {
                finish(in);
                return last;
            }
            if (testKind(after->kind) && in.resultCount == 1) {
                in.op = OP_VALUES_TEST;
                in.kind = testedAs(after->kind);
                compareAtOnce(in);
            } else if (scriptCall(after, in)) {
                return callAfter(in, after);
            } else if (after->kind == K_RETURN && after->count == 1) {
                in.op = OP_VALUES_RETURN;
            } else if (builtinCall(after)) {
                return builtinAfter(in, after);
            } else {
                finish(in);
                return last;
            }
            finish(in);
            in.last = after;
            return after;
        }
        return compileOther(in, t);
    }

    // An instruction that is not a computation.
    Token *compileOther(Instr &in, Token *t) {
        Token *n = t->next;
        switch (t->kind) {
        case K_NAME:
            // A reference: a value it is not (see computes()).
            in.op = OP_REFERENCE;
            in.kind = n && n->kind == K_OUT ? T_OUT_REF : T_NUMBER;  // the reference's tag
            in.room = 1;
            if (n && (n->kind == K_TARGET || n->kind == K_OUT)) in.last = n;
            return in.last;
        case K_STATEMENT:
            in.op = OP_STATEMENT;
            return t;
        case K_ASSIGN:
        case K_ADD_ASSIGN:
        case K_SUB_ASSIGN:
        case K_DIV_ASSIGN:
        case K_MUL_ASSIGN:
            in.op = OP_ASSIGN;
            return foldStatement(in, t);
        case K_IF:
        case K_WHILE:
        case K_FOR:
        case K_WHEN_TEST:
            in.op = OP_TEST;
            in.kind = testedAs(t->kind);
            return t;
        case K_THEN_END:
        case K_CASE_END:  // followed by a fall (see doesNothing)
            in.op = OP_JUMP;
            return t;
        case K_SWITCH:
        case K_WHEN:
            in.op = OP_ENTER;
            return t;
        case K_CASE:
            in.op = OP_CASE;
            return t;
        case K_SWITCH_END:
            in.op = OP_LEAVE;
            return t;
        case K_DROP:
            in.op = OP_DROP;
            return t;
        case K_WHEN_END:
            in.op = OP_BREAK;
            return t;
        case K_WHILE_END:
            in.op = OP_WHILE_END;
            return t;
        case K_STEP_END:
            in.op = OP_STEP_END;
            return t;
        case K_CONTINUE:
            in.op = OP_CONTINUE;
            return t;
        case K_BREAK:
            in.op = OP_BREAK;
            return t;
        case K_CALL:
            if (builtinCall(t)) {
                // Its arguments are on the value stack already.
                in.steps = p_.steps + stepCount_;
                in.results = p_.results + resultCount_;
                return builtinAfter(in, t);
            }
            if (t->function && !t->count) return plainCall(in, t);
            in.op = t->function ? OP_CALL : OP_TOKEN;
            return t;
        case K_BODY:
            in.op = OP_BODY;
            return t;
        case K_NONE:
            // The none a function that ends without return gives, pushed by
            // its end's instruction: its own, as a return jumps to the end.
            if (n && n->kind == K_BODY_END) {
                in.op = OP_BODY_END;
                in.kind = K_NONE;
            } else {
                in.op = OP_TOKEN;
            }
            return t;
        case K_BODY_END:
            in.op = OP_BODY_END;
            return t;
        case K_RETURN:
            in.op = OP_RETURN;
            in.room = 1;
            return t;
        default:
            in.op = OP_TOKEN;
            return t;
        }
    }

    // Whether an assignment takes the value of the call `call`.
    static bool assigned(const Token *call) { return call->next && assignmentKind(call->next->kind); }

    // x = f(...) from the name `t`: the call `call` after the computation
    // of `in` (which may be empty), whose value an assignment takes.
    Token *assignedCall(Instr &in, Token *t, Token *call) {
        in.target = t->count ? nullptr : t->symbol;
        in.room++;
        callAfter(in, call);
        in.op = OP_VALUES_ASSIGNED_CALL;
        return call;
    }

    // A call of a script function without arguments: a computation of no
    // steps whose call takes its arguments from no operand.
    Token *plainCall(Instr &in, Token *call) {
        in.steps = p_.steps + stepCount_;
        in.results = p_.results + resultCount_;
        return callAfter(in, call);
    }

    // `t` calls a script function with the last values of `in`.
    static bool scriptCall(const Token *t, const Instr &in) {
        return t->kind == K_CALL && t->function && t->count <= in.resultCount;
    }

    // The call of a script function after the computation of `in`: the
    // last of its values are the call's arguments, the others are pushed
    // first.
    Token *callAfter(Instr &in, Token *call) {
        in.op = OP_VALUES_CALL;
        in.arguments = call->count;
        in.keep = variablesNeededAfter(in, call);
        in.argumentsOfCallee = readsVariablesOf(in, call->function);
        in.parametersKept = !changesParameters(call->function);
        finish(in);
        in.last = call;
        return call;
    }

    // The call of a built-in after the computation of `in` (which may be
    // empty): the last of its values are the call's arguments, the others
    // are pushed first, and the statement end after the call joins it.
    Token *builtinAfter(Instr &in, Token *call) {
        in.op = OP_VALUES_BUILTIN;
        in.command = builtinCode(call->builtin);
        in.arguments = call->count < in.resultCount ? call->count : in.resultCount;
        // The command's result is made in the entry above the values.
        if (in.room < in.resultCount + 1) in.room = in.resultCount + 1;
        finish(in);
        in.last = call;
        in.kind = K_CALL;
        if (call->next && call->next->kind == K_STATEMENT) {
            in.kind = K_STATEMENT;
            return call->next;
        }
        return call;
    }

    // A test whose computation ends in a comparison branches on it at once
    // (CELL_TEST_LT and the like), without its result.
    void compareAtOnce(Instr &in) {
        if (p_.steps + stepCount_ == in.steps) return;
        CellStep &last = p_.steps[stepCount_ - 1];
        // a != b: the equality, then its negation, tested as one.
        if (last.op == CELL_NOT && p_.steps + stepCount_ - 1 > in.steps &&
            in.results[0].tag == &last.result->tag) {
            CellStep &equal = p_.steps[stepCount_ - 2];
            if (equal.op == CELL_EQUAL && last.a.tag == &equal.result->tag) {
                equal.op = CELL_TEST_UNEQUAL;
                stepCount_--;
            }
            return;
        }
        if (last.op < CELL_LT || last.op > CELL_EQUAL || in.results[0].tag != &last.result->tag) return;
        last.op = CELL_TEST_LT + (last.op - CELL_LT);
    }

    // A statement end right after `t` joins the instruction.
    Token *foldStatement(Instr &in, Token *t) {
        in.last = t;
        if (t->next && inner(t->next) && t->next->kind == K_STATEMENT) in.last = t->next;
        return in.last;
    }

    // Where a test goes, by kind: `body` when true, `jump` when false.
    bool resolveTest(Instr &in, Token *test) {
        switch (test->kind) {
        case K_IF: {
            Token *mark = ifFalseMark(test);
            if (!mark) return false;
            Token *no = mark->next;
            if (no && no->kind == K_ELSE) no = no->next;
            in.body = codeOf(test->next);
            in.jump = codeOf(no);
            break;
        }
        case K_WHILE: {
            Token *mark = whileExitMark(test);
            if (!mark) return false;
            in.body = codeOf(test->next);
            in.jump = codeOf(mark->next);
            break;
        }
        case K_WHEN_TEST:
            // False: to the block's end, which leaves it.
            if (!test->target) return false;
            in.body = codeOf(test->next);
            in.jump = codeOf(test->target);
            break;
        default: {
            Token *body = forBodyMark(test), *exit = forExitMark(test);
            if (!body || !exit) return false;
            in.body = codeOf(body->next);
            in.jump = codeOf(exit->next);
            break;
        }
        }
        return in.body && in.jump;
    }

    // The continue that ends a for loop's body, with the loop's step when it
    // is x++ (or the like) right before the step's end: one instruction
    // runs them and goes on with the condition (see OP_FOR_ROUND).
    void fuseRound(Instr &in, Token *loop) {
        Instr *step = codeOf(loop->next);
        Token *stepEnd = loop->stepEnd;
        if (!step || step->op != OP_STEP || step->tok != loop->next || !stepEnd ||
            step->last->next != stepEnd || !stepEnd->target)
            return;
        Instr *condition = codeOf(stepEnd->target->next);
        if (!condition) return;
        in.op = OP_FOR_ROUND;
        in.body = step;
        in.jump = condition;
        // A condition that is one comparison is tested by the round itself.
        if (condition->op == OP_VALUES_TEST && !condition->inputCount && condition->steps &&
            ((condition->steps[0].op >= CELL_TEST_LT && condition->steps[0].op <= CELL_TEST_EQUAL) ||
             (condition->steps[0].op >= CELL_TEST_LT_N && condition->steps[0].op <= CELL_TEST_EQUAL_N))) {
            in.steps = condition->steps;
            static const int kKinds[] = {K_LT, K_GT, K_LE, K_GE, K_EQUAL};
            int32_t op = in.steps->op;
            in.kind =
                kKinds[op >= CELL_TEST_LT_N ? op - CELL_TEST_LT_N : op - CELL_TEST_LT];  // its comparison
            // The counter the round has just stepped holds a number, and so
            // does a literal.
            const Symbol *counter = step->target;
            auto number = [counter](const Operand &o) {
                return o.tag == &counter->type ||
                       (o.number == o.vector && (*o.tag == T_NUMBER || *o.tag == T_INTEGER));
            };
            in.numbers = number(in.steps->a) && number(in.steps->b);
        }
    }

    // The variables of the function called that a run of it going on may
    // still read when the call returns, as bits (see saveVariables; 0:
    // none).  For a call of another function, all of them: the run going on
    // is not the caller.  For a call of the function it is in: its locals,
    // whose values outlive a run and which a run may read before it gives
    // them one, and the parameters that the call's statement refers to (a
    // name before =, += or ++ is read or written after the call) or that are
    // named after it, or anywhere in the body when the call is inside a
    // loop, which may come back to them.  The other parameters are given
    // anew at each call, and so are the locals every run gives a value
    // before it reads them (see givenFirst).
    static uint32_t variablesNeededAfter(const Instr &in, const Token *call) {
        const Function *f = call->function;
        if (f != in.function || f->variableCount > 31) return ~0u;
        bool loop = false;
        for (const Token *t = f->body; t != call; t = t->next)
            loop |=
                t->kind == K_WHILE_START || t->kind == K_WHILE || t->kind == K_CONDITION || t->kind == K_FOR;
        const Token *from = call;
        if (loop)
            from = f->body;
        else
            while (from->prev && !startsStatement(from->prev))
                from = from->prev;
        uint32_t keep = 0, bit = 1;
        for (const Symbol *v = f->variables; v; v = v->nextVariable, bit <<= 1)
            if (!parameterOf(f, v) && !givenFirst(f, v)) keep |= bit;
        bool after = loop;  // in a loop every name may be read again after the call
        for (const Token *t = from; t && t != f->bodyEnd; t = t->next) {
            after |= t == call;
            if (t->kind == K_NAME && (after || referenced(t))) keep |= variableBit(f, t->symbol);
        }
        return keep;
    }

    // Whether every run of `f` gives its local `v` a value before it may
    // read it: `v` is first named in the body as `v = ...` among the body's
    // first statements, before any construct, and that statement's value
    // does not read it.
    static bool givenFirst(const Function *f, const Symbol *v) {
        for (const Token *t = f->body->next; t && t != f->bodyEnd; t = t->next) {
            if (t->kind == K_NAME && t->symbol == v) {
                if (t->count || !t->next || t->next->kind != K_TARGET) return false;
                for (const Token *u = t->next->next; u && u != f->bodyEnd; u = u->next) {
                    if (u->kind == K_NAME && u->symbol == v) return false;
                    if (u->kind == K_STATEMENT) return u->prev->kind == K_ASSIGN;
                    if (startsStatement(u)) return false;
                }
                return false;
            }
            if (t->kind != K_STATEMENT && startsStatement(t)) return false;
        }
        return false;
    }

    static uint32_t variableBit(const Function *f, const Symbol *s) {
        uint32_t bit = 1;
        for (const Symbol *v = f->variables; v; v = v->nextVariable, bit <<= 1)
            if (v == s) return bit;
        return 0;
    }

    // Whether the body of `f` may give a parameter a new value: a name
    // assigned, stepped, given to a call to fill, or negated in place.
    static bool changesParameters(const Function *f) {
        for (const Token *t = f->body; t && t != f->bodyEnd; t = t->next) {
            const Token *n = t->next;
            bool inPlace =
                n && (n->kind == K_NEGATE || n->kind == K_NOT) && n->next && n->next->kind == K_STATEMENT;
            if (t->kind == K_NAME && (referenced(t) || inPlace) && parameterOf(f, t->symbol)) return true;
        }
        return false;
    }

    static bool parameterOf(const Function *f, const Symbol *s) {
        for (const Symbol *p = f->params; p; p = p->next)
            if (p == s) return true;
        return false;
    }

    // A token that no statement holds: a statement's end and the tokens of
    // the constructs around statements.
    static bool startsStatement(const Token *t) {
        switch (t->kind) {
        case K_STATEMENT:
        case K_BODY:
        case K_IF:
        case K_ELSE:
        case K_THEN_END:
        case K_ELSE_END:
        case K_WHILE_START:
        case K_WHILE:
        case K_WHILE_END:
        case K_CONDITION:
        case K_FOR:
        case K_FOR_AGAIN:
        case K_STEP_END:
        case K_SWITCH:
        case K_CASE:
        case K_CASE_END:
        case K_SWITCH_END:
        case K_WHEN_TEST:
        case K_FALL:
        case K_WHEN:
        case K_WHEN_END:
        case K_RETURN:
        case K_BREAK:
        case K_CONTINUE:
            return true;
        default:
            return false;
        }
    }

    // Whether a call's arguments read a variable of the function called,
    // which the call saves or gives new values before they are taken.
    static bool readsVariablesOf(const Instr &in, const Function *f) {
        for (int32_t i = in.resultCount - in.arguments; i < in.resultCount; i++)
            for (const Symbol *v = f->variables; v; v = v->nextVariable)
                if (in.results[i].tag == &v->type) return true;
        return false;
    }

    // Resolves the jumps an instruction makes; one whose jumps cannot be
    // resolved (a list without its targets) runs token by token.
    void resolve(Instr &in) {
        bool resolved = true;
        Token *t = in.tok;
        switch (in.op) {
        case OP_VALUES_TEST:
            resolved = resolveTest(in, in.last);
            break;
        case OP_TEST:
            resolved = resolveTest(in, t);
            break;
        case OP_JUMP: {
            Token *mark = t->kind == K_CASE_END ? t->target : elseSkipMark(t);
            resolved = mark && (in.jump = codeOf(mark->next));
            break;
        }
        case OP_CASE:  // not equal: to the next case
            resolved = t->target && (in.jump = codeOf(t->target->next));
            break;
        case OP_WHILE_END:
            resolved = t->target && (in.jump = codeOf(t->target));
            break;
        case OP_STEP_END:
            resolved = t->target && (in.jump = codeOf(t->target->next));
            break;
        case OP_CALL:
        case OP_VALUES_CALL:
        case OP_VALUES_ASSIGNED_CALL: {
            // The call runs its body start too.
            Token *body = in.last->function->body;
            in.body = codeOf(body);
            resolved = in.body && in.body->op == OP_BODY && in.body->tok == body;
            break;
        }
        case OP_CONTINUE:
            if (in.loop) fuseRound(in, in.loop);
            break;
        default:
            break;
        }
        if (!resolved) {
            in.op = OP_TOKEN;
            in.last = t;
        }
    }
};

}  // namespace

void compileProgram(void) {
    freeCode();
    if (!g_compiling) return;
    int minArgs, maxArgs;
    g_entryBuiltin = findBuiltin("at", &minArgs, &maxArgs);
    size_t tokens = 0;
    for (Token *t = g.tokens; t; t = t->next)
        tokens++;
    // A token makes at most one cell, one step, one result and one entry of
    // the compiler's stack; an operator takes at most three inputs, each a
    // cell and a step; a computation's results are checked in a step each,
    // and it ends in one.
    size_t cells = 4 * tokens + 1, steps = 6 * tokens + 1;
    Instr *instrs = (Instr *)scriptAlloc((tokens + 1) * sizeof(Instr));
    Pools pools = {(CellStep *)scriptAlloc(steps * sizeof(CellStep)),
                   (Value *)scriptAlloc(cells * sizeof(Value)),
                   (Operand *)scriptAlloc((tokens + 1) * sizeof(Operand)),
                   (Operand *)scriptAlloc((tokens + 1) * sizeof(Operand))};
    if (!instrs || !pools.steps || !pools.cells || !pools.results || !pools.stack) {
        scriptFree(instrs);
        scriptFree(pools.steps);
        scriptFree(pools.cells);
        scriptFree(pools.results);
        scriptFree(pools.stack);
        return;
    }
    Compiler compiler(pools);
    compiler.build(instrs);
    compiler.typeAll();
    compiler.link();
    scriptFree(pools.stack);
    g.code = instrs;
    g.codeSteps = compiler.steps();
    g.cells = pools.cells;
    g.codeResults = pools.results;
}

void freeCode(void) {
    freeJoins(g.code);
    for (Token *t = g.tokens; t; t = t->next)
        t->code = t->again = nullptr;
    scriptFree(g.code);
    scriptFree(g.codeSteps);
    scriptFree(g.cells);
    scriptFree(g.codeResults);
    g.code = nullptr;
    g.codeSteps = nullptr;
    g.cells = nullptr;
    g.codeResults = nullptr;
}

void setCompiling(bool on) { g_compiling = on; }
