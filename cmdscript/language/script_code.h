// The compiled form of a loaded program: an array of instructions the
// loader makes once from the token list, so that a run does not decide
// again at every step what the tokens around it mean.  Each instruction
// covers one token or a group of them; its jumps are resolved to
// instructions.
//
// Every computation (a run of names, literals and operators, of any shape)
// becomes register code: steps over operands, each step one operator with
// its operands and the cell of its result (`a * b - c * d + e`: two
// products and a difference into cells of their own, then the sum into the
// target).  Operands are variables, read where they are, literals, whose
// cells hold their values from the start, and the cells of earlier steps;
// values already on the value stack (after a call) are taken into cells as
// the computation starts.  The instruction then hands the result on: it is
// pushed, tested by an if, while or for, assigned, returned, or given to
// the parameters of the function called with it.
//
// Texts are operands too where the result is tested or assigned (=, +=) at
// once: comparisons and equality of texts compare them, and a join (+ with
// a text) is written into its step's own buffer instead of a temporary.
//
// An entry of a list, l[i], is a step too.  A call of a built-in command
// ends a computation: its arguments (values of any kind, texts, lists and
// the variables a command changes included) go from their operands into
// the value stack where the command takes them, and its result is pushed
// or, at a statement end, dropped.
//
// A test's computation that ends in a comparison branches on it at once.
// Where the loader sees that both operands of a step hold numbers
// (literals, results of steps that only make numbers, variables a guard
// at the computation's start checks), the step is typed and checks
// nothing; a computation whose guard meets another kind runs its steps
// that check every operand from then on.
//
// A computation changes nothing but its cells until it is complete, so
// where a step meets what only the general path handles (a text pushed, an
// integer remainder by zero, a value stack that would overflow), the
// instruction hands its first token to the token-by-token run
// (script_step.h), which does the whole computation again with the
// reference semantics and goes on until it meets a token that starts an
// instruction.  Results, errors and their lines are the same either way.
#ifndef QV_CMDSCRIPT_SCRIPT_CODE_H
#define QV_CMDSCRIPT_SCRIPT_CODE_H

#include <stdint.h>

#include <libdivide.h>

#include "cmdscript/language/script_program.h"

enum ScriptOp {
    OP_STOP,            // the end of the token list
    OP_TOKEN,           // one token, run token by token
    OP_REFERENCE,       // push a reference: a name before ++, --, = or an out argument
    OP_VALUES,          // a computation: its values pushed
    OP_VALUES_TEST,     // a computation of one value tested at once by an if, while or for
    OP_VALUES_ASSIGN,   // x or v.x = (+=, -=, /=, *=) a computation of one value, and the statement end after
                        // it; also -x or !x alone on a line (kind K_NEGATE, K_NOT), and v.x++ alone
    OP_VALUES_CALL,     // a computation (none for a call without arguments) whose last values are the
                        // arguments of a script function's call
    OP_VALUES_RETURN,   // return of a computation's value
    OP_VALUES_BUILTIN,  // a computation whose last values are the arguments of a built-in command's call
    OP_VALUES_ASSIGNED_CALL,  // x or v.x = (+=, -=, /=, *=) and an OP_VALUES_CALL: x's reference pushed
                              // first
    OP_STEP,                  // x++, x--, ++x or --x: alone as a statement, or its value pushed
    OP_ASSIGN,     // =, +=, -=, /= or *= of the two top entries (and the statement end after it), as
                   // OP_VALUES_ASSIGN assigns
    OP_STATEMENT,  // statement end
    OP_TEST,       // if, while or for on the popped top entry
    OP_JUMP,       // a then-part's end before an else part, a case's end falling through
    OP_WHILE_END,
    OP_STEP_END,
    OP_CONTINUE,
    OP_BREAK,      // out of the innermost loop, switch or when (also a when's end)
    OP_ENTER,      // a switch or when entering the control stack
    OP_CASE,       // a case's value against the switch's
    OP_LEAVE,      // a switch's end
    OP_DROP,       // the switch's value dropped when no case matched
    OP_FOR_ROUND,  // a for loop's next round: its continue, its step x++, the step's end and a condition
                   // that is one comparison (its steps: that comparison's step)
    OP_CALL,       // a call of a script function
    OP_BODY,
    OP_BODY_END,  // a function's end; kind K_NONE: the none before it, pushed as the value of a call that
                  // ends without return, and then the end
    OP_RETURN,
    OP_COUNT
};

// What a step of a computation does.
enum CellOp {
    CELL_ADD,
    CELL_SUB,
    CELL_MUL,
    CELL_DIV,
    CELL_REMAINDER,
    CELL_REMAINDER_BY,  // % by an integer literal other than 0 and -1
    CELL_LT,
    CELL_GT,
    CELL_LE,
    CELL_GE,
    CELL_EQUAL,
    CELL_AND,
    CELL_OR,
    CELL_NOT,
    CELL_NEGATE,
    CELL_VECTOR,     // three numbers made a vector
    CELL_COMPONENT,  // one component of a vector variable
    CELL_INDEX,      // an entry of a list: a[b]
    CELL_INPUT,      // a value from the value stack
    CELL_CHECK,      // a variable that is a result holds a number or vector (or what `n` and `texts` allow)
    CELL_DONE,       // the end of the computation
    // A test's comparison and its branch at once (in the order of CELL_LT
    // to CELL_EQUAL): the body when true, the jump when false.
    CELL_TEST_LT,
    CELL_TEST_GT,
    CELL_TEST_LE,
    CELL_TEST_GE,
    CELL_TEST_EQUAL,
    // Typed steps, where the loader sees that both operands hold numbers
    // (integers or not): literals, results of steps that only make
    // numbers, variables a guard checked.  They check nothing.
    CELL_GUARD,  // the variables a, b and c hold numbers; else the computation checks every operand from now
                 // on
    CELL_ADD_N,
    CELL_SUB_N,
    CELL_ADD_F,  // + and - where an operand is a number that is not an integer: the result is one too
    CELL_SUB_F,
    CELL_MUL_N,
    CELL_DIV_N,
    CELL_LT_N,  // CELL_LT_N to CELL_EQUAL_N and CELL_TEST_LT_N to CELL_TEST_EQUAL_N: in the order of CELL_LT
    CELL_GT_N,
    CELL_LE_N,
    CELL_GE_N,
    CELL_EQUAL_N,
    CELL_TEST_LT_N,
    CELL_TEST_GT_N,
    CELL_TEST_LE_N,
    CELL_TEST_GE_N,
    CELL_TEST_EQUAL_N,
    // A test of a != b: an equality and its negation tested at once, the
    // body when unequal.
    CELL_TEST_UNEQUAL,
    CELL_TEST_UNEQUAL_N,
    CELL_COUNT
};

// Where a step's operand or a computation's result is: a variable, or a
// cell (a literal's, or a step's result), read through its tag and value
// in place.
struct Operand {
    const int32_t *tag;
    const double *number;
    const double *vector;
};

// One step: *result = a op b (CELL_VECTOR: a, b and c).
struct CellStep {
    int32_t op;  // CellOp
    Value *result;
    Operand a, b, c;
    Symbol *var;  // CELL_COMPONENT
    // CELL_COMPONENT: the component, 1 to 3; CELL_INPUT: the entry, 0 the top
    // one; CELL_INDEX: 1 where the entry read may be a list (the list of
    // another CELL_INDEX, or the value a variable is given); CELL_CHECK: 1
    // where the variable may hold a list (the value a variable is given);
    // CELL_GUARD: the number of steps of `checked`
    int32_t n;
    const CellStep *checked;            // CELL_GUARD: the same computation in steps that check every operand
    int32_t divisor;                    // CELL_REMAINDER_BY
    libdivide::libdivide_s32_t divide;  // that divisor as a multiplication
    // CELL_ADD, CELL_CHECK, CELL_INDEX of a computation whose result is
    // tested or assigned at once (CELL_ADD: or given to a built-in): texts
    // are taken too (CELL_INDEX of a computation whose values are pushed or
    // given to a built-in: text and list entries, as temporaries; see
    // kEntriesKept).  A join (of less than 64 KB) or a character of a text
    // (CELL_INDEX) is written into the step's own buffer, which no value
    // outlives: the instruction is done with it before the step runs again.
    int32_t texts;
    mutable int32_t joinedCapacity;
    mutable char *joined;
};

struct Instr {
    int32_t op;          // ScriptOp
    int32_t kind;        // the test (K_IF, K_WHILE, K_FOR), the assignment or the step's kind (K_STATEMENT
                         // for a step alone); OP_FOR_ROUND with steps: the condition's comparison (K_LT,
                         // K_GT, K_LE, K_GE or K_EQUAL)
    Token *tok;          // the first token covered
    Token *last;         // the last token covered: a test, an assignment, a call or a statement end
    Instr *jump;         // a taken jump: a false test, a loop's way back, a then-part's end
    Instr *body;         // a true test: the loop's body; a call: its function's body start
    Symbol *target;      // the variable assigned or stepped (OP_VALUES_ASSIGN: null for a component;
                         // OP_VALUES_ASSIGNED_CALL: the variable the call's value is assigned to, null
                         // for a component)
    Token *loop;         // OP_FOR_ROUND: the for token of the loop
    Function *function;  // the function whose body holds it (the loader's, for the calls it compiles)
    // A computation: its steps, ending in CELL_DONE, its results (in stack
    // order) and the number of value-stack entries it takes.
    const CellStep *steps;
    int32_t stepCount;
    const Operand *results;
    int32_t resultCount;
    int32_t inputCount;
    int32_t work;               // steps before CELL_DONE
    int32_t arguments;          // OP_VALUES_CALL: the results that are the call's arguments
    uint32_t keep;              // OP_VALUES_CALL: the variables a run of the function called needs back
    int32_t argumentsOfCallee;  // OP_VALUES_CALL: an argument is a variable of the function called
    int32_t parametersKept;     // OP_VALUES_CALL: the body of the function called never changes a parameter
    int32_t room;               // stack entries the token-by-token run would push at most
    int32_t numbers;            // OP_FOR_ROUND: the condition's operands are known to hold numbers
    // OP_VALUES_BUILTIN: the built-in's code (builtinCode), null for a host command
    bool (*command)(Value *args, int count, Value &result);
    double number;  // OP_STEP: what the step adds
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
