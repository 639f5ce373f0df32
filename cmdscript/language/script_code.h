// The compiled form of a loaded program: an array of instructions the
// loader makes once from the token list, so that a run does not decide
// again at every step what the tokens around it mean.  Each instruction
// covers one token or a group of them (a superinstruction); its jumps are
// resolved to instructions.  Tokens keep the reference semantics: an
// instruction whose fast path does not apply hands its first token, or the
// token it got to, to the token-by-token run (script_step.h), which goes on
// until it meets a token that starts an instruction.
#ifndef QV_CMDSCRIPT_SCRIPT_CODE_H
#define QV_CMDSCRIPT_SCRIPT_CODE_H

#include <stdint.h>

#include <libdivide.h>

#include "cmdscript/language/script_divisible.h"
#include "cmdscript/language/script_program.h"

enum ScriptOp {
    OP_STOP,       // the end of the token list
    OP_TOKEN,      // one token, run token by token
    OP_LITERAL,    // push a number or integer literal
    OP_NAME,       // push a number or vector variable
    OP_REFERENCE,  // push a reference: a name before ++, --, = or an out argument
    OP_BINARY,     // A op B for the two top entries
    OP_ADD,        // the same for + and -, each with its own code
    OP_SUBTRACT,
    OP_CHAIN,       // a number or vector and "operand op" steps after it: push the result
    OP_CHAIN_TEST,  // the same, tested at once by an if, while or for
    OP_TEST_LT,     // a chain ending in a comparison, tested at once: the test takes its answer
    OP_TEST_GT,
    OP_TEST_LE,
    OP_TEST_GE,
    OP_TEST_EQUAL,
    OP_TEST_REMAINDER,  // x % an integer literal, compared with an integer literal, tested at once
    OP_TEST_DIVISIBLE,  // x % an integer literal == 0, tested at once
    OP_CHAIN_ASSIGN,    // x = a chain: the result goes straight into x
    OP_ON_TOP,          // "operand op" steps applied to the top entry
    OP_STEP,            // x++, x--, ++x or --x alone as a statement
    OP_ASSIGN,          // =, +=, -=, /= or *= (and the statement end after it)
    OP_STATEMENT,       // statement end
    OP_TEST,            // if, while or for on the popped top entry
    OP_JUMP,            // a then-part's end before an else part
    OP_WHILE_END,
    OP_STEP_END,
    OP_CONTINUE,
    OP_FOR_ROUND,      // a for loop's next round: its continue, its step x++ and the step's end
    OP_CALL,           // a call of a script function
    OP_ARGUMENT_CALL,  // a number, name or chain, then a call of a function of one parameter with it
    OP_BODY,
    OP_BODY_END,
    OP_RETURN,
    OP_RETURN_NAME,  // return x, x a plain variable
    OP_COUNT
};

// One "operand op" step of a chain: a number literal or a plain variable,
// then an arithmetic, comparison or equality operator.  The operand can be
// a term, two such operands and the operator between them ("b c *" in
// "a + b * c"), which the step combines first.
struct ChainStep {
    Token *operand;    // where the token-by-token run takes over when the step does not apply
    Symbol *var;       // the variable, or null for a literal
    double number;     // the literal
    int32_t tag;       // the literal's tag
    int32_t termKind;  // a term's operator, else 0
    Symbol *termVar;   // a term's second operand: a variable, or null for the literal below
    double termNumber;
    int32_t termTag;
    int32_t kind;     // the operator
    int32_t divisor;  // %: an integer literal divisor other than 0 and -1, else 0
    int32_t whole;    // an integer literal operand within 32 bits, as one
    int32_t adds;     // 1 when the step is + or - such a literal other than 0
    double addend;    // then what an integer gains by it
    libdivide::libdivide_s32_branchfree_t divide;  // that divisor as a multiplication, without branches
    Divisibility multiple;                         // the test of its multiples
};

struct Instr {
    int32_t op;          // ScriptOp
    int32_t kind;        // the operator, the test (K_IF, K_WHILE, K_FOR) or the step's kind
    Token *tok;          // the first token covered
    Token *last;         // the last token covered: a test, an assignment or a statement end
    Instr *jump;         // a taken jump: a false test, a loop's way back, a then-part's end
    Instr *body;         // a true for test: the loop's body
    Symbol *var;         // the variable read first (null: the literal below)
    Symbol *target;      // the variable assigned or stepped
    Token *loop;         // OP_FOR_ROUND: the for token of the loop
    Function *function;  // OP_RETURN*: the function whose body holds it
    ChainStep *steps;    // the chain after the first operand
    int32_t stepCount;
    int32_t conditionInside;   // OP_FOR_ROUND: the loop's condition is one comparison, tested in the round
    int32_t nothingToRestore;  // OP_ARGUMENT_CALL: a call the caller's variables need not survive
    int32_t room;              // stack entries the token-by-token run would push at most
    double number;             // a literal first operand; OP_STEP: what the step adds
    int32_t tag;               // its tag (0: the first operand is `var`)
};

// Compiles the loaded token list.  Without memory for it the program has
// no compiled form and runs token by token, with the same results.
void compileProgram(void);
void freeCode(void);
// Whether loading compiles programs: on unless switched off, so that
// tests and the fuzzer can hold a compiled run against a token run.
void setCompiling(bool on);

// Runs compiled code from `pc` until the range (ending at `end` at call
// depth `depth`) ends, an error stops it, or the token-by-token run must
// take over; returns the token it must run next (or `end`, or null).
Token *runCode(Instr *pc, Token *end, int32_t depth);

#endif
