// The loader's compiler: the token list becomes an array of instructions,
// one per token that does something, with the usual groups of tokens
// fused into one instruction and every jump resolved.
#include <string.h>

#include "cmdscript/language/script_arith.h"
#include "cmdscript/language/script_code.h"
#include "cmdscript/language/script_memory.h"
#include "cmdscript/language/script_step.h"

namespace {

ScriptState &g = g_script;
bool g_compiling = true;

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

// `t` is reached only from the token before it.
bool inner(const Token *t) { return t && t->prev && valueKind(t->prev->kind); }

bool plainName(const Token *t) { return t->kind == K_NAME && !t->count; }

bool literal(const Token *t) { return t->kind == K_NUMBER || t->kind == K_INTEGER; }

bool whole32(double d) { return d >= -2147483648.0 && d < 2147483648.0 && d == (int32_t)d; }

// A number literal or plain name followed by an operator that two numbers
// combine with, the operator reached only from the operand, the operand
// only from the token before unless it starts the instruction.
bool chainStepAt(const Token *t, bool starts = false) {
    return t && (starts || inner(t)) && (literal(t) || plainName(t)) && t->next && inner(t->next) &&
           numericKind(t->next->kind);
}

// Two such operands and an operator that combines them, then another: a
// step whose operand is a term ("b c * +" in "a + b * c").
bool termStepAt(const Token *t, bool starts = false) {
    const Token *b = t ? t->next : nullptr, *op = b ? b->next : nullptr;
    return t && (starts || inner(t)) && (literal(t) || plainName(t)) && b && inner(b) &&
           (literal(b) || plainName(b)) && op && inner(op) && numericKind(op->kind) && op->next &&
           inner(op->next) && numericKind(op->next->kind);
}

// The operator that ends a step starting at `t`, or null where none does.
Token *stepAt(Token *t, bool starts = false) {
    if (chainStepAt(t, starts)) return t->next;
    if (termStepAt(t, starts)) return t->next->next->next;
    return nullptr;
}

// How the instructions are built: the tokens are walked in order; each one
// that is not swallowed by the instruction before it starts one.
class Compiler {
  public:
    Compiler(Instr *instrs, ChainStep *steps) : instrs_(instrs), steps_(steps) {}

    int32_t build() {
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
        for (int32_t i = 0; i + 1 < count_; i++)
            fuseArgument(instrs_[i], instrs_[i + 1]);
    }

  private:
    Instr *instrs_;
    ChainStep *steps_;
    int32_t count_ = 0, stepCount_ = 0;

    // The instruction `t` starts (or a marker runs); the end of the list
    // is the stop instruction.  Null when `t` lies inside an instruction.
    Instr *codeOf(Token *t) { return t ? t->code : &instrs_[count_ - 1]; }

    // The steps of a chain from `t` on, into the shared step array;
    // returns the last token taken (the last operator).
    Token *takeSteps(Instr &in, Token *t, bool starts = false) {
        in.steps = steps_ + stepCount_;
        Token *last = nullptr;
        for (Token *op; (op = stepAt(t, starts)); t = op->next, starts = false) {
            ChainStep &s = steps_[stepCount_++];
            memset(&s, 0, sizeof s);
            s.operand = t;
            s.var = t->kind == K_NAME ? t->symbol : nullptr;
            s.number = t->number;
            s.tag = t->kind;
            s.kind = op->kind;
            last = op;
            in.stepCount++;
            if (op != t->next) {
                Token *b = t->next;
                s.termKind = b->next->kind;
                s.termVar = b->kind == K_NAME ? b->symbol : nullptr;
                s.termNumber = b->number;
                s.termTag = b->kind;
                continue;
            }
            s.whole = t->kind == K_INTEGER && whole32(t->number) ? (int32_t)t->number : 0;
            s.adds = s.whole && (s.kind == K_ADD || s.kind == K_SUB);
            s.addend = s.kind == K_ADD ? s.whole : -(double)s.whole;
            if (s.kind == K_REMAINDER && s.whole && s.whole != -1) {
                s.divisor = s.whole;
                s.divide = libdivide::libdivide_s32_branchfree_gen(s.divisor);
                s.multiple = divisibilityBy(s.divisor);
            }
        }
        return last;
    }

    // Stack entries the token-by-token run pushes for a chain's operands
    // at most: one, or two for a term.
    static int32_t operandRoom(const Instr &in) {
        for (int32_t i = 0; i < in.stepCount; i++)
            if (in.steps[i].termKind) return 2;
        return 1;
    }

    // The first operand of a chain: a literal or a plain name.
    void firstOperand(Instr &in, Token *t) {
        if (t->kind == K_NAME) {
            in.var = t->symbol;
        } else {
            in.number = t->number;
            in.tag = t->kind;
        }
    }

    // Builds the instruction `t` starts; returns the last token it covers.
    Token *compileAt(Instr &in, Token *t) {
        Token *n = t->next;
        in.kind = t->kind;
        // x = <chain> (;)
        if (plainName(t) && n && n->kind == K_TARGET && n->next && inner(n->next) &&
            (literal(n->next) || plainName(n->next)) && stepAt(n->next->next)) {
            Token *last = takeSteps(in, n->next->next);
            if (last->next && inner(last->next) && last->next->kind == K_ASSIGN) {
                in.op = OP_CHAIN_ASSIGN;
                in.target = t->symbol;
                firstOperand(in, n->next);
                in.room = 2 + operandRoom(in);  // the reference and the value below them
                return foldStatement(in, last->next);
            }
            stepCount_ -= in.stepCount;
            in.stepCount = 0;
            in.steps = nullptr;
        }
        // x++ (;)
        if (plainName(t) && n && inner(n) && n->kind >= K_POST_INC && n->kind <= K_PRE_DEC && n->next &&
            inner(n->next) && n->next->kind == K_STATEMENT) {
            in.op = OP_STEP;
            in.kind = n->kind;
            in.target = t->symbol;
            in.number = n->kind == K_POST_INC || n->kind == K_PRE_INC ? 1 : -1;
            in.room = 1;
            in.last = n->next;
            return n->next;
        }
        // a chain, tested at once or pushed
        if ((literal(t) || plainName(t)) && stepAt(n)) {
            firstOperand(in, t);
            Token *last = takeSteps(in, n);
            in.room = 1 + operandRoom(in);
            Token *test = last->next;
            if (test && inner(test) && (test->kind == K_IF || test->kind == K_WHILE || test->kind == K_FOR)) {
                in.op = OP_CHAIN_TEST;
                in.kind = test->kind;
                in.last = test;
                // A comparison with a plain operand last is tested as it is.
                const ChainStep &lastStep = in.steps[in.stepCount - 1];
                int lastKind = lastStep.termKind ? 0 : lastStep.kind;
                if (lastKind == K_EQUAL) in.op = OP_TEST_EQUAL;
                if (lastKind >= K_LT && lastKind <= K_GE) in.op = OP_TEST_LT + (lastKind - K_LT);
                if (in.op != OP_CHAIN_TEST && in.stepCount == 2 && in.steps[0].divisor &&
                    in.steps[1].tag == K_INTEGER && !in.steps[1].var && whole32(in.steps[1].number))
                    in.op =
                        lastKind == K_EQUAL && in.steps[1].whole == 0 ? OP_TEST_DIVISIBLE : OP_TEST_REMAINDER;
                return test;
            }
            in.op = OP_CHAIN;
            in.last = last;
            return last;
        }
        if (stepAt(t, true)) {
            Token *last = takeSteps(in, t, true);
            in.op = OP_ON_TOP;
            in.room = operandRoom(in);
            in.last = last;
            return last;
        }
        switch (t->kind) {
        case K_NUMBER:
        case K_INTEGER:
            in.op = OP_LITERAL;
            in.number = t->number;
            in.tag = t->kind;
            in.room = 1;
            return t;
        case K_NAME: {
            int nk = n ? n->kind : 0;
            in.var = t->symbol;
            in.room = 1;
            in.tag = nk == K_OUT ? T_OUT_REF : T_NUMBER;
            if (nk == K_TARGET || nk == K_OUT) {
                in.op = OP_REFERENCE;
                in.last = n;
                return n;
            }
            if (nk >= K_POST_INC && nk <= K_PRE_DEC) {
                in.op = OP_REFERENCE;
                return t;
            }
            if (!t->count && n && inner(n) && n->kind == K_RETURN && n->count == 1) {
                in.op = OP_RETURN_NAME;
                in.last = n;
                return n;
            }
            in.op = t->count ? OP_TOKEN : OP_NAME;
            return t;
        }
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
            in.op = OP_TEST;
            return t;
        case K_THEN_END:
            in.op = OP_JUMP;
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
        case K_CALL:
            in.op = t->function ? OP_CALL : OP_TOKEN;
            return t;
        case K_BODY:
            in.op = OP_BODY;
            return t;
        case K_BODY_END:
            in.op = OP_BODY_END;
            return t;
        case K_RETURN:
            in.op = OP_RETURN;
            in.room = 1;
            return t;
        default:
            in.op = t->kind == K_ADD       ? OP_ADD
                    : t->kind == K_SUB     ? OP_SUBTRACT
                    : numericKind(t->kind) ? OP_BINARY
                                           : OP_TOKEN;
            return t;
        }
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
    // runs them and goes on with the condition.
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
        // A condition that is one comparison of two operands is tested here too.
        in.conditionInside = condition->op >= OP_TEST_LT && condition->op <= OP_TEST_EQUAL &&
                             condition->stepCount == 1 && condition->last == loop;
    }

    // A value pushed right before the call of a function of one parameter,
    // the call reached only from it: the call takes it as its argument.
    void fuseArgument(Instr &in, const Instr &call) {
        Token *t = call.tok;
        if ((in.op != OP_LITERAL && in.op != OP_NAME && in.op != OP_CHAIN) || call.op != OP_CALL ||
            in.last->next != t || !inner(t) || t->count != 1 || t->function->paramCount != 1)
            return;
        in.op = OP_ARGUMENT_CALL;
        in.nothingToRestore = readsNothingAfter(in, t);
    }

    // A call of the function it is in, after which that run reads none of
    // its variables: it goes on with literals, operators, other names and
    // calls of the function up to a return of one value.  The variables of
    // the run need not come back after the call, so the call need not save
    // them.  Only for a function without locals: its parameters are given
    // anew at each call, so nothing ever sees what the inner run left.
    static bool readsNothingAfter(const Instr &in, const Token *call) {
        const Function *f = call->function;
        if (f != in.function || f->variableCount != f->paramCount) return false;
        for (const Token *t = call->next; t; t = t->next) {
            if (t->kind == K_RETURN) return t->count == 1;
            bool allowed = literal(t) || numericKind(t->kind) || (t->kind == K_CALL && t->function == f) ||
                           (t->kind == K_NAME && !variableOf(f, t->symbol));
            if (!allowed) return false;
        }
        return false;
    }

    static bool variableOf(const Function *f, const Symbol *s) {
        for (const Symbol *v = f->variables; v; v = v->nextVariable)
            if (v == s) return true;
        return false;
    }

    // Resolves the jumps an instruction makes; one whose jumps cannot be
    // resolved (a list without its targets) runs token by token.
    void resolve(Instr &in) {
        bool resolved = true;
        Token *t = in.tok;
        switch (in.op) {
        case OP_CHAIN_TEST:
        case OP_TEST_LT:
        case OP_TEST_GT:
        case OP_TEST_LE:
        case OP_TEST_GE:
        case OP_TEST_EQUAL:
        case OP_TEST_REMAINDER:
        case OP_TEST_DIVISIBLE:
            resolved = resolveTest(in, in.last);
            break;
        case OP_TEST:
            resolved = resolveTest(in, t);
            break;
        case OP_JUMP: {
            Token *mark = elseSkipMark(t);
            resolved = mark && (in.jump = codeOf(mark->next));
            break;
        }
        case OP_WHILE_END:
            resolved = t->target && (in.jump = codeOf(t->target));
            break;
        case OP_STEP_END:
            resolved = t->target && (in.jump = codeOf(t->target->next));
            break;
        case OP_CALL:
            // The call runs its body start too.
            in.jump = codeOf(t->function->body);
            resolved = in.jump && in.jump->op == OP_BODY && in.jump->tok == t->function->body;
            break;
        case OP_CONTINUE:
            if (in.loop) fuseRound(in, in.loop);
            break;
        case OP_RETURN:
        case OP_RETURN_NAME:
            // Where a return of the function it is in goes.
            if (in.function && (in.jump = codeOf(in.function->bodyEnd)) && in.jump->op != OP_BODY_END)
                in.jump = nullptr;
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
    int32_t tokens = 0;
    for (Token *t = g.tokens; t; t = t->next)
        tokens++;
    Instr *instrs = (Instr *)scriptAlloc((tokens + 1) * sizeof(Instr));
    ChainStep *steps = (ChainStep *)scriptAlloc((tokens + 1) * sizeof(ChainStep));
    if (!instrs || !steps) {
        scriptFree(instrs);
        scriptFree(steps);
        return;
    }
    Compiler compiler(instrs, steps);
    compiler.build();
    compiler.link();
    g.code = instrs;
    g.codeSteps = steps;
}

void freeCode(void) {
    for (Token *t = g.tokens; t; t = t->next)
        t->code = t->again = nullptr;
    scriptFree(g.code);
    scriptFree(g.codeSteps);
    g.code = nullptr;
    g.codeSteps = nullptr;
}

void setCompiling(bool on) { g_compiling = on; }
