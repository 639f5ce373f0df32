// Limits, token kinds and value tags of the script interpreter, gathered in
// one place.  Kinds and tags are the numbers the compiled token list and
// the evaluator agree on.
#ifndef QV_CMDSCRIPT_SCRIPT_LIMITS_H
#define QV_CMDSCRIPT_SCRIPT_LIMITS_H

enum {
    SCRIPT_VALUE_STACK = 100,     // value-stack entries
    SCRIPT_CONTROL_STACK = 10,    // control-stack entries, also the call depth
    SCRIPT_PATH_MAX = 99,         // characters of a path buffer (plus a zero)
    SCRIPT_MESSAGE_MAX = 511,     // characters of one formatted diagnostic
    SCRIPT_PIECE_MAX = 99,        // characters one conversion may produce
    SCRIPT_DEST_CAPACITY = 1024,  // bytes a scriptMessage destination must hold
    SCRIPT_HOUSEKEEPING = 100,    // statements between two housekeeping calls
    SCRIPT_NAME_MAX = 63,         // characters of a name
    SCRIPT_TEXT_MAX = 1 << 20,    // characters of one text value
    SCRIPT_BREAKPOINTS = 50,      // records of the breakpoint table
    SCRIPT_REPLIES = 20,          // words of the host-reply table
    SCRIPT_NEST_MAX = 64,         // nesting depth the parser accepts
    SCRIPT_LIST_MAX = 1 << 24     // entries of one list
};

// Token kinds.
enum ScriptKind {
    K_NAME = 1,
    K_ADD = 2,
    K_SUB = 3,
    K_DIV = 4,
    K_MUL = 5,
    K_LT = 6,
    K_GT = 7,
    K_LE = 8,
    K_GE = 9,
    K_POST_INC = 10,    // x++  (leaves the old value)
    K_POST_DEC = 11,    // x--
    K_PRE_INC = 12,     // ++x  (leaves the new value)
    K_PRE_DEC = 13,     // --x
    K_REPLY_LOW = 15,   // pushes host-reply words 0 to 9
    K_REPLY_HIGH = 16,  // pushes host-reply words 10 to 19
    K_SKIP_PAIR = 17,
    K_NUMBER = 18,
    K_ASSIGN = 19,
    K_ADD_ASSIGN = 20,
    K_SUB_ASSIGN = 21,
    K_DIV_ASSIGN = 22,
    K_MUL_ASSIGN = 23,
    K_CALL = 24,
    K_IF = 25,
    K_ELSE = 26,
    K_WHILE = 27,
    K_FOR = 29,
    K_NEGATE = 30,
    K_THEN_END = 32,
    K_WHILE_END = 33,
    K_FOR_AGAIN = 35,
    K_STATEMENT = 36,
    K_OUT = 37,  // after a name: the argument is a variable to fill
    K_SKIP_TARGET = 39,
    K_VECTOR = 41,
    K_BODY = 43,
    K_BODY_END = 44,
    K_MARK = 49,
    K_RETURN = 50,
    K_TARGET = 51,  // after a name: the name is assigned to
    K_ELSE_END = 53,
    K_AND = 54,
    K_OR = 55,
    K_TEXT = 56,
    K_EQUAL = 57,
    K_BREAK = 58,
    K_CONTINUE = 59,
    K_RAW_TEXT = 60,
    K_STEP_END = 63,
    K_ITEM = 64,
    K_IMAGE = 65,
    K_NONE = 66,
    K_HANDLE = 67,
    K_WHILE_START = 68,
    K_CONDITION = 69,
    K_ALL = 70,
    K_INTEGER = 71,
    K_SWITCH = 72,
    K_CASE = 73,
    K_CASE_END = 74,
    K_SWITCH_END = 75,
    K_WHEN_TEST = 76,
    K_FALL = 77,
    K_WHEN = 78,
    K_WHEN_END = 79,
    K_REMAINDER = 80,
    K_NOT = 81,
    K_DROP = 82
};

// Value tags; a variable's type code is the tag of its value, except that
// type 60 (a text the variable owns) pushes tag 56.
enum ScriptTag {
    T_UNSET = 0,
    T_NUMBER = 18,
    T_INTEGER = 71,
    T_VECTOR = 41,
    T_TEXT = 56,
    T_OWNED_TEXT = 60,
    T_ITEM = 64,
    T_IMAGE = 65,
    T_NONE = 66,
    T_HANDLE = 67,
    T_ALL = 70,
    T_LIST = 90,  // a ScriptList (script_lists.h), shared until written
    T_FUNCTION_REF = 42,
    T_OUT_REF = 38,
    T_MARK_OUT = 37,
    T_MARK = 49,
    T_COUNT = 62,
    T_FUNCTION = 57  // symbol type of a script function
};

// Token flags.  TF_GLOBAL: the name is resolved in the global symbol list.
// TF_NO_GLOBAL: a global name of a function for which the script has no
// global; the name holds a stand-in, and the load checks report it.
// TF_BUILT_IN: a call the syntax made (a list literal, an entry read or
// set, a for-each loop's steps), always of the built-in command even where
// the script defines a function of that name.
enum { TF_GLOBAL = 0x10, TF_NO_GLOBAL = 0x20, TF_BUILT_IN = 0x40 };

#endif
