// Recursive-descent parser that emits postfix tokens as it goes.  Jump
// targets are set on every construct, so the evaluator never has to search
// forward through nested constructs.
#include "cmdscript/language/script_parser.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "cmdscript/language/script_builtins.h"
#include "cmdscript/language/script_lexer.h"
#include "cmdscript/language/script_memory.h"
#include "cmdscript/language/script_message.h"
#include "cmdscript/language/script_program.h"

namespace {

// Turns script text into a linked list of postfix tokens in g_script, along with its functions and
// symbols. The text is first split into words; one Parser then walks them, and each construct
// appends its tokens through emit as it is recognised, filling in jump targets once the token to
// jump to exists. Names inside functions and calls are only recorded on the way: names are settled
// when the function's body ends, references to globals and calls after the last statement. The
// first failure stores a code and shows one message, and the parse then unwinds.
const char *const kKeywords[] = {"function", "if",      "else", "while", "for",      "switch",
                                 "case",     "default", "when", "break", "continue", "return",
                                 "global",   "none",    "all",  "true",  "false"};

// 'each' and 'in' are not in the table: the for-each parser knows them by their position, so both
// stay usable as variable names.
bool isKeyword(const std::string &s) {
    for (const char *k : kKeywords)
        if (s == k) return true;
    return false;
}

char *copyText(const std::string &s) { return scriptCopyText(s.data(), s.size()); }

// Gives a symbol with its name or null, never one half made. The caller links it into a list,
// since the symbol belongs to none yet.
Symbol *newSymbol(const std::string &name) {
    Symbol *s = (Symbol *)scriptAlloc(sizeof(Symbol));
    if (s && !(s->name = copyText(name))) {
        scriptFree(s);
        s = nullptr;
    }
    return s;
}

// What the parser works on once memory has run out: it is linked nowhere,
// and the parse ends with the out-of-memory code at its next check.
Token g_sinkToken;
// An array and not a literal, because a symbol's name is a pointer to non-const char.
char g_sinkName[] = "";
Symbol g_sinkSymbol;

// A name inside a function whose scope is decided when the function ends.
struct PendingName {
    // Emitted without a symbol; resolveFunctionNames fills it in, or resolveGlobals when the name
    // turns out to be global.
    Token *token;
    std::string name;
    Function *owner;  // the function it is used in
};

// The kinds of construct that can be left early: break accepts either kind, continue needs a
// C_LOOP.
enum Construct { C_LOOP, C_BREAKABLE };

// A parsing method that returns false has already recorded a failure, so callers just pass the
// false on. The reverse does not hold: when memory runs out, emit still hands back a token to
// write to, and a method may return true. Loops over statements therefore test ok() on each round,
// and so do the resolving steps in run.
class Parser {
  public:
    Parser(const char *file, std::vector<LexWord> &words) : file_(file), w_(words) {}

    int run() {
        // Whatever g_script already holds takes part in this parse: its functions can be called
        // and its globals used, and defining one of its function names again is refused as a
        // duplicate.
        for (Function *f = g_script.functions; f; f = f->next)
            functions_[f->name] = f;
        for (Symbol *s = g_script.globals; s; s = s->next)
            globals_[s->name] = s;
        while (ok()) {
            skipSeparators();
            if (cur().kind == L_END) break;
            if (!statement()) break;
        }
        // Both steps wait for the last statement, so a function may use a global that first
        // appears further down and call a function defined after it. They are skipped after a
        // failure, when recorded tokens may be the sink.
        if (ok()) resolveGlobals();
        if (ok()) resolveCalls();
        return code_;
    }

  private:
    const char *file_;
    std::vector<LexWord> &w_;
    size_t pos_ = 0;
    int code_ = SP_OK;
    int nest_ = 0;      // blocks
    int brackets_ = 0;  // brackets and calls
    Function *fn_ = nullptr;
    // Names are looked up in hash tables, so that loading takes time in
    // proportion to the script's size however many names it has.
    std::unordered_set<std::string> fnGlobals_, fnAssigned_;
    std::unordered_set<std::string>
        fnChanged_;  // names changed in place (x++, -x alone): local, not given a value
    std::vector<PendingName> fnNames_;
    // The open constructs, innermost last. Entries are pushed just before a body and popped after
    // it; a failure leaves them behind, which has no effect because the parse ends there.
    std::vector<Construct> constructs_;
    std::vector<Token *> calls_;
    int eachLoops_ = 0;  // for-each loops so far, for the names of their hidden variables
    std::vector<PendingName> globalRefs_;
    std::unordered_map<std::string, Function *> functions_;
    std::unordered_map<std::string, Symbol *> globals_;

    bool ok() const { return code_ == SP_OK; }
    const LexWord &cur() const { return w_[pos_]; }
    const LexWord &peek(size_t ahead) const {
        size_t i = pos_ + ahead;
        return w_[i < w_.size() ? i : w_.size() - 1];
    }
    // Never moves past the last word, and peek answers with that same word beyond the end. The
    // loops here count on it being L_END: that is what stops them on a text that breaks off early.
    void advance() {
        if (pos_ + 1 < w_.size()) pos_++;
    }
    bool isOp(const LexWord &x, const char *op) const { return x.kind == L_OP && x.text == op; }
    bool isWord(const LexWord &x, const char *name) const { return x.kind == L_NAME && x.text == name; }
    bool atOp(const char *op) const { return isOp(cur(), op); }
    bool atWord(const char *name) const { return isWord(cur(), name); }

    // Only the first failure counts: later calls, made while the callers unwind, change neither
    // the code nor the message. The result is false in every case, so that a caller can return it
    // directly. The message goes through a %s conversion and is subject to its length limit.
    bool failAt(int code, int line, const std::string &message) {
        if (ok()) {
            code_ = code;
            scriptMessage(nullptr, "#E%s line %d: %s", file_, line, message.c_str());
        }
        return false;
    }
    bool fail(int code, const std::string &message) { return failAt(code, cur().line, message); }

    std::string found() const {
        const LexWord &x = cur();
        switch (x.kind) {
        case L_END:
            return "the end of the file";
        case L_NEWLINE:
            return "the end of the line";
        case L_NAME:
            return "'" + x.text + "'";
        case L_INTEGER:
        case L_NUMBER:
            return "the number " + x.text;
        case L_TEXT:
        case L_RAW_TEXT:
            return "a text";
        case L_OP:
            return "'" + x.text + "'";
        }
        return "something else";
    }
    bool expected(const std::string &what) {
        return fail(SP_SYNTAX, "expected " + what + ", found " + found());
    }
    // A bracket or call left open: reported on the line where it opened,
    // since a line end inside it does not count and what follows may be
    // several lines further on.
    bool unclosed(const std::string &what, const std::string &opened, int line) {
        std::string where = found();
        if (cur().line != line) where += " on line " + std::to_string(cur().line);
        return failAt(SP_SYNTAX, line, "expected " + what + " to close " + opened + ", found " + where);
    }
    bool expectOp(const char *op) {
        if (!atOp(op)) return expected(std::string("'") + op + "'");
        advance();
        return true;
    }

    void skipNewlines() {
        while (cur().kind == L_NEWLINE)
            advance();
    }
    void skipSeparators() {
        while (cur().kind == L_NEWLINE || atOp(";"))
            advance();
    }

    bool outOfMemory() { return fail(SP_NO_MEMORY, SCRIPT_NO_MEMORY); }
    Symbol *sinkSymbol() {
        outOfMemory();
        // Reset on each use, because the caller may have marked the previous one as defined.
        g_sinkSymbol = Symbol();
        g_sinkSymbol.name = g_sinkName;
        return &g_sinkSymbol;
    }
    // A copy of a token's text; null (and the parse failing) without memory.
    char *tokenText(const std::string &text) {
        if (!ok()) return nullptr;  // the token may be the sink, which would lose it
        char *copy = copyText(text);
        if (!copy) outOfMemory();
        return copy;
    }

    // Appends a token to the program's list. The result is never null, so callers write to its
    // fields without a test. Fields not set here, such as next, flags and target, are read later
    // as they come from scriptAlloc, so this code depends on that memory being cleared.
    Token *emit(int kind, int line) {
        Token *t = (Token *)scriptAlloc(sizeof(Token));
        if (!t) {
            outOfMemory();
            g_sinkToken = Token();
            return &g_sinkToken;
        }
        t->kind = kind;
        t->line = line;
        // resolveCalls takes a negative number as "no such built-in", so a cleared 0 would look
        // like a built-in that was found.
        t->builtin = -1;
        t->prev = g_script.lastToken;
        if (g_script.lastToken)
            g_script.lastToken->next = t;
        else
            g_script.tokens = t;
        g_script.lastToken = t;
        return t;
    }

    // Finds a global or creates it. A mere read at the top level creates it too, but leaves
    // defined unset; only giving it a value sets that, so a global that is read and never set can
    // still be told apart.
    Symbol *global(const std::string &name) {
        auto it = globals_.find(name);
        if (it != globals_.end()) return it->second;
        Symbol *s = newSymbol(name);
        if (!s) return sinkSymbol();
        s->next = g_script.globals;
        g_script.globals = s;
        globals_[name] = s;
        return s;
    }

    // Emits a name token; `assigned` marks a name that is given a value
    // here, `changed` one changed in place (++, --), which makes a name of a
    // function local as an assignment does, without giving it a value.
    void emitName(const std::string &name, int component, bool assigned, int line, bool changed = false) {
        Token *t = emit(K_NAME, line);
        // For a name token, count is the component: 0 for the whole value, 1 to 3 for x, y and z,
        // as componentAt numbers them.
        t->count = component;
        if (!fn_) {
            t->symbol = global(name);
            if (assigned) t->symbol->defined = 1;
            return;
        }
        // The scope cannot be decided yet: a later line of the function may still assign the name
        // or declare it global, and that holds for the uses before it as well.
        fnNames_.push_back({t, name, fn_});
        if (assigned) fnAssigned_.insert(name);
        if (changed) fnChanged_.insert(name);
    }

    // Blocks count their nesting, and so do brackets and calls within one
    // expression; each may go 64 deep.
    bool enter() { return deeper(nest_); }
    void leave() { nest_--; }
    bool enterBracket() { return deeper(brackets_); }
    void leaveBracket() { brackets_--; }
    bool deeper(int &depth) {
        // The level being entered is counted first, so 64 levels pass and the 65th fails. Each
        // level is also a recursion of these methods, so the limit bounds their use of the call
        // stack.
        if (++depth > SCRIPT_NEST_MAX) return fail(SP_TOO_DEEP, "nesting is deeper than 64");
        return true;
    }

    // ---- statements -----------------------------------------------------

    bool endOfStatement() {
        if (cur().kind == L_NEWLINE || atOp(";")) {
            advance();
            return true;
        }
        // The '}' or the end of the file is left in place for the enclosing loop, which needs to
        // see it; this is what lets { x = 1 } stand on one line.
        if (atOp("}") || cur().kind == L_END) return true;
        return expected("the end of the statement");
    }

    bool statement() {
        const LexWord &x = cur();
        int line = x.line;
        if (x.kind == L_NAME) {
            // Statements that end in a block return without asking for endOfStatement, so another
            // statement may follow the '}' on the same line.
            if (x.text == "function") return function();
            if (x.text == "if") return ifStatement();
            if (x.text == "while") return whileStatement();
            // The third word decides: in "for each = 0; each < 3; each++ { }" it is '=', so this
            // is an ordinary loop over a variable called each.
            if (x.text == "for" && isWord(peek(1), "each") && assignable(peek(2))) return forEachStatement();
            if (x.text == "for") return forStatement();
            if (x.text == "switch") return switchStatement();
            if (x.text == "when") return whenStatement();
            if (x.text == "break" || x.text == "continue") {
                bool isBreak = x.text == "break";
                bool allowed = false;
                // The whole stack is searched, not just its top: a continue inside a switch inside
                // a while is accepted because of the outer C_LOOP, while inside a switch alone it
                // is refused.
                for (Construct c : constructs_)
                    if (isBreak || c == C_LOOP) allowed = true;
                if (!allowed)
                    return fail(SP_MISPLACED,
                                isBreak ? "break outside a loop, switch or when" : "continue outside a loop");
                advance();
                emit(isBreak ? K_BREAK : K_CONTINUE, line);
                return endOfStatement();
            }
            if (x.text == "return") {
                advance();
                // Every call leaves one value: a bare return gives none.
                if (cur().kind != L_NEWLINE && !atOp(";") && !atOp("}") && cur().kind != L_END) {
                    if (!expression()) return false;
                } else {
                    emit(K_NONE, line);
                }
                emit(K_RETURN, line)->count = 1;
                return endOfStatement();
            }
            if (x.text == "global") return globalStatement();
            // caseBody stops at case and default, and ifStatement takes its own else, so these
            // words arrive here only when no such construct is waiting for them.
            if (x.text == "case" || x.text == "default" || x.text == "else")
                return fail(SP_MISPLACED, "'" + x.text + "' without its statement");
        }
        Token *before = g_script.lastToken;
        if (!simple(line)) return false;
        // -x or !x alone negates x in place: a change of x, as x++ is.
        Token *last = g_script.lastToken;
        // The statement must consist of exactly two tokens, the name and the operator, which the
        // comparison with before proves. For -x they are K_NAME and K_NEGATE. In !!x the last
        // token but one is K_NOT, and in a != b it is K_EQUAL, so neither counts as a change.
        if (fn_ && last && (last->kind == K_NEGATE || last->kind == K_NOT) && last->prev &&
            last->prev->kind == K_NAME && last->prev->prev == before && !fnNames_.empty() &&
            fnNames_.back().token == last->prev)
            fnChanged_.insert(fnNames_.back().name);
        emit(K_STATEMENT, line);
        return endOfStatement();
    }

    bool assignable(const LexWord &x) const { return x.kind == L_NAME && !isKeyword(x.text); }

    Token *emitCall(const std::string &name, int count, int line) {
        Token *t = emit(K_CALL, line);
        t->count = count;
        t->text = tokenText(name);
        // This may be the sink token, or one whose text is null; resolveCalls runs only after a
        // parse without failure and so never meets either.
        calls_.push_back(t);
        return t;
    }
    // A call the syntax stands for: always the built-in.
    void emitBuiltinCall(const char *name, int count, int line) {
        emitCall(name, count, line)->flags |= TF_BUILT_IN;
    }
    // Passes a variable for a command to write to. The name counts as given a value, so inside a
    // function it becomes a local unless it is a parameter or declared global.
    void emitReference(const std::string &name, int line) {
        emitName(name, 0, true, line);
        emit(K_OUT, line);
    }

    // Whether the words ahead are `name [ ... ] =`: a list entry set.
    bool entryAssignmentAhead() const {
        // A '[' followed by ':' opens a list literal, not an index.
        if (!isOp(peek(1), "[") || isOp(peek(2), ":")) return false;
        int depth = 0;
        for (size_t i = 1;; i++) {
            const LexWord &x = peek(i);
            if (x.kind == L_END || x.kind == L_NEWLINE) return false;
            if (isOp(x, "[") || isOp(x, "(")) depth++;
            // Depth returns to 0 at the bracket that matches the first one. For l[a[1]] = 2 it
            // runs 1, 2, 1, 0, and the next word is '=', so this is an entry assignment. For
            // l[1][2] the word after the match is '[', so the answer is no.
            if ((isOp(x, "]") || isOp(x, ")")) && --depth == 0) return isOp(peek(i + 1), "=");
        }
    }

    // l[i] = v: put(&l, i, v).
    bool entryAssignment(int line) {
        std::string name = cur().text;
        // Emitted before the index and the value, because put takes the variable as its first
        // argument and postfix order is argument order.
        emitReference(name, line);
        advance();
        int open = cur().line;
        advance();
        if (!nestedExpression()) return false;
        if (!atOp("]")) return unclosed("']'", "'['", open);
        advance();
        if (!expectOp("=")) return false;
        skipNewlines();
        if (!expression()) return false;
        emitBuiltinCall("put", 3, line);
        return true;
    }

    // for each v in list { }  and  for each i, v in list { }: a for loop
    // over hidden variables holding the list and the index, the list
    // released when the loop is left.
    bool forEachStatement() {
        int line = cur().line;
        // Skips 'for' and 'each'; statement has already checked that the word after them can be a
        // variable name.
        advance();
        advance();
        std::string index, value = cur().text;
        advance();
        if (atOp(",")) {
            advance();
            if (!assignable(cur())) return expected("a variable name after ','");
            // With two names the first one is the index: in "for each i, v in l" the name read as
            // the value so far is i, and v takes its place.
            index = value;
            value = cur().text;
            advance();
        }
        if (!atWord("in")) return expected("'in'");
        advance();
        // The number gives each loop of a script its own pair of hidden variables, so a loop
        // nested in another does not overwrite the outer list or index.
        std::string n = std::to_string(++eachLoops_);
        std::string list = "each list " + n, at = "each index " + n;
        emitName(list, 0, true, line);
        emit(K_TARGET, line);
        // The list expression stands ahead of the loop, so it is evaluated once and not on every
        // round.
        if (!expression()) return false;
        emit(K_ASSIGN, line);
        emit(K_STATEMENT, line);
        emitName(at, 0, true, line);
        emit(K_TARGET, line);
        emit(K_INTEGER, line)->number = 0;
        emit(K_ASSIGN, line);
        emit(K_STATEMENT, line);
        // From here on the tokens have the layout that forStatement produces, with "index <
        // length(list)" as the condition and an increment of the hidden index as the step.
        Token *condition = emit(K_CONDITION, line);
        emitName(at, 0, false, line);
        emitName(list, 0, false, line);
        emitBuiltinCall("length", 1, line);
        emit(K_LT, line);
        Token *test = emit(K_FOR, line);
        emitName(at, 0, false, line, true);
        emit(K_POST_INC, line);
        emit(K_STATEMENT, line);
        Token *stepEnd = emit(K_STEP_END, line);
        stepEnd->target = condition;
        test->stepEnd = stepEnd;
        // The named index is set from the hidden one at the start of each round, 0 in the first.
        // The walk itself uses the hidden variable, so a body that assigns to the named index does
        // not move it.
        if (!index.empty()) {
            emitName(index, 0, true, line);
            emit(K_TARGET, line);
            emitName(at, 0, false, line);
            emit(K_ASSIGN, line);
            emit(K_STATEMENT, line);
        }
        emitName(value, 0, true, line);
        emit(K_TARGET, line);
        emitName(list, 0, false, line);
        emitName(at, 0, false, line);
        emitBuiltinCall("at", 2, line);
        emit(K_ASSIGN, line);
        emit(K_STATEMENT, line);
        constructs_.push_back(C_LOOP);
        if (!block()) return false;
        constructs_.pop_back();
        test->target = emit(K_CONTINUE, line);
        emitName(list, 0, true, line);
        emit(K_TARGET, line);
        emit(K_NONE, line);
        emit(K_ASSIGN, line);
        emit(K_STATEMENT, line);
        return true;
    }

    // Answers 0 when no '.' follows, 1 to 3 for a component, and -1 for a '.' with anything else
    // after it, which the callers turn into a syntax error.
    int componentAt(size_t ahead) const {
        if (!isOp(peek(ahead), ".")) return 0;
        const LexWord &c = peek(ahead + 1);
        if (c.kind != L_NAME) return -1;
        if (c.text == "x") return 1;
        if (c.text == "y") return 2;
        if (c.text == "z") return 3;
        return -1;
    }

    // Assignment, increment or expression, without the statement end.
    bool simple(int line) {
        if (assignable(cur()) && entryAssignmentAhead()) return entryAssignment(line);
        if (assignable(cur())) {
            int comp = componentAt(1);
            if (comp < 0) return fail(SP_SYNTAX, "expected x, y or z after '.'");
            // A component takes two more words: in p.x += 1 the operator is 3 words ahead, in p +=
            // 1 only 1. The position then moves by 4 or 2, just past the operator.
            const LexWord &op = peek(comp ? 3 : 1);
            static const struct {
                const char *op;
                int kind;
            } kAssign[] = {{"=", K_ASSIGN},
                           {"+=", K_ADD_ASSIGN},
                           {"-=", K_SUB_ASSIGN},
                           {"/=", K_DIV_ASSIGN},
                           {"*=", K_MUL_ASSIGN}};
            for (auto &a : kAssign) {
                if (!isOp(op, a.op)) continue;
                std::string name = cur().text;
                pos_ += comp ? 4 : 2;
                // The compound operators count as giving a value too: x += 1 makes x a local of
                // the function, unless it is a parameter or declared global.
                emitName(name, comp, true, line);
                emit(K_TARGET, line);
                skipNewlines();
                if (!expression()) return false;
                emit(a.kind, line);
                return true;
            }
            if (isOp(op, "++") || isOp(op, "--")) {
                std::string name = cur().text;
                pos_ += comp ? 4 : 2;
                emitName(name, comp, false, line, true);
                // op refers to the word itself and not to a position, so it still names the
                // operator although pos_ has moved on.
                emit(op.text == "++" ? K_POST_INC : K_POST_DEC, line);
                return true;
            }
        }
        return expression();
    }

    bool block() {
        skipNewlines();
        if (!expectOp("{")) return false;
        if (!enter()) return false;
        // When memory runs out this loop ends without having reached a '}', and the method still
        // returns true; the next ok() test in an enclosing loop ends the parse.
        while (ok()) {
            skipSeparators();
            if (atOp("}")) break;
            if (cur().kind == L_END) return expected("'}'");
            if (!statement()) return false;
        }
        leave();
        advance();
        return true;
    }

    // An if and the chain of else-ifs after it, taken one after the other:
    // a chain is no nesting, however long.  Each then-part that has an else
    // part ends with a jump past it; those ends are closed innermost first.
    bool ifStatement() {
        std::vector<Token *> withElse;
        while (true) {
            int line = cur().line;
            advance();
            if (!expression()) return false;
            Token *test = emit(K_IF, line);
            if (!block()) return false;
            Token *thenEnd = emit(K_THEN_END, cur().line);
            test->target = thenEnd;
            // An else may stand on a later line than the '}'. When there is none, the position
            // goes back, so that the line ends skipped in the search are still there for the
            // caller.
            size_t save = pos_;
            skipNewlines();
            if (!atWord("else")) {
                pos_ = save;
                break;
            }
            advance();
            emit(K_ELSE, cur().line);
            withElse.push_back(thenEnd);
            // The position is on 'if', which the advance at the top of the loop steps over, just
            // as it did for the first one.
            if (atWord("if")) continue;
            if (!block()) return false;
            break;
        }
        // With if, else if and else there are two entries, and i takes 1 and then 0: the first
        // K_ELSE_END closes the second then-part and the next one closes the first. Without any
        // else the loop does nothing.
        for (size_t i = withElse.size(); i-- > 0;)
            withElse[i]->target = emit(K_ELSE_END, cur().line);
        return true;
    }

    bool whileStatement() {
        int line = cur().line;
        advance();
        Token *start = emit(K_WHILE_START, line);
        if (!expression()) return false;
        Token *test = emit(K_WHILE, line);
        // One statement end per round, so that even an empty loop is counted
        // and the housekeeping can stop it.
        emit(K_STATEMENT, line);
        constructs_.push_back(C_LOOP);
        if (!block()) return false;
        constructs_.pop_back();
        Token *end = emit(K_WHILE_END, line);
        // The end points back to the marker ahead of the condition, so the condition is evaluated
        // again for each round; the test points forward to the end.
        end->target = start;
        test->target = end;
        return true;
    }

    bool forStatement() {
        int line = cur().line;
        advance();
        // The brackets around the three parts are optional; they decide only whether an empty step
        // is recognised by ')' or by '{'.
        bool parens = atOp("(");
        if (parens) advance();
        if (!atOp(";") && !simple(line)) return false;
        emit(K_STATEMENT, line);
        if (!expectOp(";")) return false;
        // The parts are emitted in the order they are written, so the step stands before the body.
        // "for i = 0; i < 3; i++ { }" gives, after the first statement, K_CONDITION, i, 3, K_LT,
        // K_FOR, i, K_POST_INC, K_STATEMENT, K_STEP_END, the body and K_CONTINUE. K_STEP_END
        // points back to K_CONDITION, and K_FOR keeps both K_STEP_END, behind which the body
        // begins, and the closing K_CONTINUE.
        Token *condition = emit(K_CONDITION, line);
        // A missing condition becomes the constant 1, so such a loop ends only by being left from
        // inside.
        if (atOp(";"))
            emit(K_INTEGER, line)->number = 1;
        else if (!expression())
            return false;
        Token *test = emit(K_FOR, line);
        if (!expectOp(";")) return false;
        if (!atOp(parens ? ")" : "{") && !simple(line)) return false;
        emit(K_STATEMENT, line);
        Token *stepEnd = emit(K_STEP_END, line);
        stepEnd->target = condition;
        test->stepEnd = stepEnd;
        if (parens && !expectOp(")")) return false;
        constructs_.push_back(C_LOOP);
        if (!block()) return false;
        constructs_.pop_back();
        test->target = emit(K_CONTINUE, line);
        return true;
    }

    // Statements of one case, up to the next case, default or '}'.
    bool caseBody() {
        while (ok()) {
            skipSeparators();
            // The word that ends the body is not consumed, since switchStatement decides on it
            // what comes next.
            if (atWord("case") || atWord("default") || atOp("}")) return true;
            if (cur().kind == L_END) return expected("'}'");
            if (!statement()) return false;
        }
        return false;
    }

    // After the last case: when no case matched, the switch value is still
    // on the stack and is dropped here; a case falling through skips the drop.
    void dropUnmatched(Token *lastCaseEnd, int line) {
        Token *drop = emit(K_DROP, line);
        if (lastCaseEnd) lastCaseEnd->target = drop;
    }

    bool switchStatement() {
        int line = cur().line;
        advance();
        if (!expression()) return false;
        Token *sw = emit(K_SWITCH, line);
        skipNewlines();
        if (!expectOp("{")) return false;
        if (!enter()) return false;
        constructs_.push_back(C_BREAKABLE);
        Token *lastEnd = nullptr;
        bool haveDefault = false;
        while (ok()) {
            skipSeparators();
            if (atOp("}")) break;
            int caseLine = cur().line;
            if (atWord("case")) {
                // The default part begins by dropping the switch value, which a case after it
                // would still need for its comparison.
                if (haveDefault) return fail(SP_MISPLACED, "'default' must be the last part of a switch");
                advance();
                if (!expression()) return false;
                Token *test = emit(K_CASE, caseLine);
                // The end of the previous case points at this K_CASE token, which lies behind the
                // expression of the case, so falling through skips that expression.
                if (lastEnd) lastEnd->target = test;
                if (!expectOp(":")) return false;
                if (!caseBody()) return false;
                lastEnd = emit(K_CASE_END, cur().line);
                emit(K_FALL, cur().line);
                test->target = lastEnd;
            } else if (atWord("default")) {
                if (haveDefault) return fail(SP_DUPLICATE, "a second 'default' in a switch");
                haveDefault = true;
                advance();
                if (!expectOp(":")) return false;
                dropUnmatched(lastEnd, line);
                // The end of the last case now points at the drop; clearing the pointer keeps
                // anything later from changing that.
                lastEnd = nullptr;
                if (!caseBody()) return false;
            } else {
                return expected("'case', 'default' or '}'");
            }
        }
        // The loop also ends when memory has run out, and then the current word need not be '}'.
        if (!ok()) return false;
        advance();
        // A switch without any case comes here with a null lastEnd and still gets its drop, so the
        // value does not stay on the stack.
        if (!haveDefault) dropUnmatched(lastEnd, line);
        constructs_.pop_back();
        leave();
        sw->target = emit(K_SWITCH_END, line);
        emit(K_STATEMENT, line);
        return true;
    }

    bool whenStatement() {
        int line = cur().line;
        advance();
        Token *when = emit(K_WHEN, line);
        if (!expression()) return false;
        Token *test = emit(K_WHEN_TEST, line);
        // A when can be left by break but is no loop, so a continue in it needs a loop further
        // out.
        constructs_.push_back(C_BREAKABLE);
        if (!block()) return false;
        constructs_.pop_back();
        Token *end = emit(K_WHEN_END, line);
        when->target = end;
        test->target = end;
        return true;
    }

    bool globalStatement() {
        if (!fn_) return fail(SP_MISPLACED, "'global' outside a function");
        advance();
        while (true) {
            if (!assignable(cur())) return expected("a variable name");
            // The sets are read only at the end of the function, so the place of the declaration
            // does not matter: with x = 1 followed by global x, both uses of x mean the global.
            fnGlobals_.insert(cur().text);
            advance();
            if (!atOp(",")) break;
            advance();
            skipNewlines();  // a line end after a comma does not count
        }
        return endOfStatement();
    }

    bool function() {
        int line = cur().line;
        // nest_ is above 0 inside any block or switch, so a function is accepted only at the
        // outermost level of the script.
        if (fn_ || nest_ > 0) return fail(SP_MISPLACED, "a function inside another statement");
        advance();
        if (!assignable(cur())) return expected("a function name");
        std::string name = cur().text;
        if (functions_.count(name)) return fail(SP_DUPLICATE, "function '" + name + "' is defined twice");
        advance();
        Function *f = (Function *)scriptAlloc(sizeof(Function));
        if (f && !(f->name = copyText(name))) {
            scriptFree(f);
            f = nullptr;
        }
        if (!f) return outOfMemory();
        // Added at the end, which keeps the order of definition, and before the body is parsed: a
        // failure further on leaves the function in the list.
        Function **tail = &g_script.functions;
        while (*tail)
            tail = &(*tail)->next;
        *tail = f;
        functions_[name] = f;
        if (!expectOp("(")) return false;
        Symbol **paramTail = &f->params;
        while (!atOp(")")) {
            if (!assignable(cur())) return expected("a parameter name");
            // A linear search is enough here, since it covers only the parameters of this one
            // function.
            for (Symbol *p = f->params; p; p = p->next)
                if (cur().text == p->name)
                    return fail(SP_DUPLICATE, "parameter '" + cur().text + "' is named twice");
            Symbol *p = newSymbol(cur().text);
            if (!p) return outOfMemory();
            p->defined = 1;
            *paramTail = p;
            // Parameters are linked in the order written, unlike locals and globals, which are put
            // at the head of their lists.
            paramTail = &p->next;
            f->paramCount++;
            advance();
            if (atOp(","))
                advance();
            else if (!atOp(")"))
                return expected("',' or ')'");
        }
        advance();
        // Set only after the parameter list, so that names from here on are recorded for this
        // function. The sets still hold what the previous function left and have to be emptied
        // first.
        fn_ = f;
        fnGlobals_.clear();
        fnAssigned_.clear();
        fnChanged_.clear();
        fnNames_.clear();
        f->body = emit(K_BODY, line);
        f->body->function = f;
        if (!block()) return false;
        emit(K_NONE, cur().line);  // the value of a call that ends without return
        f->bodyEnd = emit(K_BODY_END, cur().line);
        f->bodyEnd->function = f;
        resolveFunctionNames(f);
        fn_ = nullptr;
        return true;
    }

    // Parameters, then names declared global, then names given a value or
    // changed in place in the function (locals); every other name is a
    // global.  A local that is only changed in place is never given a value,
    // which the load checks report.
    void resolveFunctionNames(Function *f) {
        std::unordered_map<std::string, Symbol *> scope;
        for (Symbol *q = f->params; q; q = q->next)
            scope.emplace(q->name, q);
        for (PendingName &p : fnNames_) {
            auto it = scope.find(p.name);
            // A parameter is found before the declared globals are looked at, so a parameter
            // called x stays one even after global x.
            Symbol *s = it != scope.end() ? it->second : nullptr;
            bool assigned = fnAssigned_.count(p.name) > 0;
            if (!s && !fnGlobals_.count(p.name) && (assigned || fnChanged_.count(p.name))) {
                if ((s = newSymbol(p.name)) != nullptr) {
                    // Holds for the function as a whole and not by position: a read that comes
                    // before the only assignment still counts as a use of a defined local.
                    s->defined = assigned;
                    s->next = f->locals;
                    f->locals = s;
                    scope.emplace(p.name, s);
                } else {
                    s = sinkSymbol();
                }
            }
            if (s) {
                p.token->symbol = s;
                continue;
            }
            p.token->flags |= TF_GLOBAL;
            // Only a name declared global can be assigned and still arrive here. The global is
            // created if need be, so it may get its first value inside a function, and
            // resolveGlobals then finds it for the others.
            if (assigned) global(p.name)->defined = 1;
            globalRefs_.push_back(p);
        }
    }

    // Global names used in functions point at their global symbol; a name
    // with no global gets a stand-in local, which the load checks report.
    void resolveGlobals() {
        for (PendingName &p : globalRefs_) {
            auto it = globals_.find(p.name);
            if (it != globals_.end()) {
                p.token->symbol = it->second;
                continue;
            }
            // Made for each use and not for each name: three uses of a missing global add three
            // such locals to the function they stand in.
            Symbol *s = newSymbol(p.name);
            if (!s) {
                p.token->symbol = sinkSymbol();
                return;
            }
            s->defined = 1;  // reported once, as a missing global
            s->next = p.owner->locals;
            p.owner->locals = s;
            p.token->symbol = s;
            p.token->flags |= TF_NO_GLOBAL;
        }
    }

    void resolveCalls() {
        for (Token *t : calls_) {
            // The script's own functions come before the built-ins, so a script may define a
            // command's name for itself. Calls that syntax stands for skip this lookup: l[0]
            // reaches the built-in at even when the script has a function called at.
            auto it = t->flags & TF_BUILT_IN ? functions_.end() : functions_.find(t->text);
            if (it != functions_.end()) {
                t->function = it->second;
                if (t->count != it->second->paramCount) {
                    char msg[160];
                    snprintf(msg, sizeof msg, "'%s' takes %d argument%s, given %d", t->text,
                             it->second->paramCount, it->second->paramCount == 1 ? "" : "s", t->count);
                    failAt(SP_ARGUMENT_COUNT, t->line, msg);
                    return;
                }
                continue;
            }
            int minArgs = 0, maxArgs = 0;
            t->builtin = findBuiltin(t->text, &minArgs, &maxArgs);
            if (t->builtin < 0) {
                failAt(SP_UNKNOWN_COMMAND, t->line, std::string("unknown command '") + t->text + "'");
                return;
            }
            // A built-in accepts a range of counts, where a script function needs exactly its
            // number of parameters.
            if (t->count < minArgs || t->count > maxArgs) {
                char msg[160];
                if (minArgs == maxArgs)
                    snprintf(msg, sizeof msg, "'%s' takes %d argument%s, given %d", t->text, minArgs,
                             minArgs == 1 ? "" : "s", t->count);
                else
                    snprintf(msg, sizeof msg, "'%s' takes %d to %d arguments, given %d", t->text, minArgs,
                             maxArgs, t->count);
                failAt(SP_ARGUMENT_COUNT, t->line, msg);
                return;
            }
        }
    }

    // ---- expressions ----------------------------------------------------

    bool expression() { return orExpr(); }

    // A parenthesised expression or a vector: one level of nesting.
    bool nestedExpression() {
        if (!enterBracket()) return false;
        bool r = expression();
        leaveBracket();
        return r;
    }

    // Reads the right-hand side and emits the operator after it, so 1 + 2 * 3 becomes 1, 2, 3,
    // K_MUL, K_ADD. A line end is skipped after the operator but not before it: a long expression
    // continues on the next line only when the operator closes the first. The caller passes the
    // line, because the operator is gone once the operand is read.
    bool binaryRhs(bool (Parser::*operand)(), int kind, int line) {
        advance();
        skipNewlines();
        if (!(this->*operand)()) return false;
        emit(kind, line);
        return true;
    }

    bool orExpr() {
        if (!andExpr()) return false;
        // No jump is emitted between the operands of || or &&, so the tokens of the right side
        // stand in the program unconditionally, ahead of the operator.
        while (atOp("||"))
            if (!binaryRhs(&Parser::andExpr, K_OR, cur().line)) return false;
        return true;
    }
    bool andExpr() {
        if (!compareExpr()) return false;
        while (atOp("&&"))
            if (!binaryRhs(&Parser::compareExpr, K_AND, cur().line)) return false;
        return true;
    }
    // The comparisons share one level and group from the left: 3 > 2 > 1 compares the result of 3
    // > 2 with 1.
    bool compareExpr() {
        if (!sumExpr()) return false;
        while (true) {
            int line = cur().line;
            if (atOp("==")) {
                if (!binaryRhs(&Parser::sumExpr, K_EQUAL, line)) return false;
            } else if (atOp("!=")) {
                if (!binaryRhs(&Parser::sumExpr, K_EQUAL, line)) return false;
                emit(K_NOT, line);
            } else if (atOp("<")) {
                if (!binaryRhs(&Parser::sumExpr, K_LT, line)) return false;
            } else if (atOp(">")) {
                if (!binaryRhs(&Parser::sumExpr, K_GT, line)) return false;
            } else if (atOp("<=")) {
                if (!binaryRhs(&Parser::sumExpr, K_LE, line)) return false;
            } else if (atOp(">=")) {
                if (!binaryRhs(&Parser::sumExpr, K_GE, line)) return false;
            } else {
                return true;
            }
        }
    }
    bool sumExpr() {
        if (!productExpr()) return false;
        // The loop makes operators of one level group from the left: 10 - 4 - 3 emits 10, 4,
        // K_SUB, 3, K_SUB and gives 3, not 9.
        while (true) {
            if (atOp("+")) {
                if (!binaryRhs(&Parser::productExpr, K_ADD, cur().line)) return false;
            } else if (atOp("-")) {
                if (!binaryRhs(&Parser::productExpr, K_SUB, cur().line)) return false;
            } else {
                return true;
            }
        }
    }
    bool productExpr() {
        if (!unaryExpr()) return false;
        while (true) {
            if (atOp("*")) {
                if (!binaryRhs(&Parser::unaryExpr, K_MUL, cur().line)) return false;
            } else if (atOp("/")) {
                if (!binaryRhs(&Parser::unaryExpr, K_DIV, cur().line)) return false;
            } else if (atOp("%")) {
                if (!binaryRhs(&Parser::unaryExpr, K_REMAINDER, cur().line)) return false;
            } else {
                return true;
            }
        }
    }
    bool unaryExpr() {
        int line = cur().line;
        if (atOp("-") || atOp("!")) {
            bool negate = atOp("-");
            advance();
            // The sign goes into the constant, so -5 is one token without K_NEGATE, and statement
            // does not take it for a change in place. A number that is not an integer is negated
            // directly and may be -0.0.
            if (negate && (cur().kind == L_INTEGER || cur().kind == L_NUMBER)) {
                // 0 - n, so that the integer -0 is 0
                emit(cur().kind == L_INTEGER ? K_INTEGER : K_NUMBER, line)->number =
                    cur().kind == L_INTEGER ? 0.0 - cur().number : -cur().number;
                advance();
                return true;
            }
            // A row of signs such as - - -x recurses once for each sign, so the signs count
            // against the same limit as brackets.
            if (!enterBracket()) return false;
            bool r = unaryExpr();
            leaveBracket();
            if (!r) return false;
            emit(negate ? K_NEGATE : K_NOT, line);
            return true;
        }
        if ((atOp("++") || atOp("--")) && assignable(peek(1))) {
            bool inc = atOp("++");
            advance();
            std::string name = cur().text;
            int comp = componentAt(1);
            if (comp < 0) return fail(SP_SYNTAX, "expected x, y or z after '.'");
            pos_ += comp ? 3 : 1;
            emitName(name, comp, false, line, true);
            emit(inc ? K_PRE_INC : K_PRE_DEC, line);
            return true;
        }
        // Indexing is applied to the value before the sign in front of it: -l[0] emits l, 0, the
        // call of at, and then K_NEGATE.
        return primary() && entries();
    }

    // value[i]: at(value, i), any number of times.
    bool entries() {
        // Each round takes the result so far as the list, so l[1][2] becomes at(at(l, 1), 2).
        while (atOp("[") && !isOp(peek(1), ":")) {
            int line = cur().line;
            advance();
            if (!nestedExpression()) return false;
            if (!atOp("]")) return unclosed("']'", "'['", line);
            advance();
            emitBuiltinCall("at", 2, line);
        }
        return true;
    }

    // [: a, b, c :]: list(a, b, c).
    bool listLiteral(int line) {
        advance();
        advance();
        int count = 0;
        if (!enterBracket()) return false;
        // The end is two words, ':' and ']'. For [: :] the test fails at once and list is called
        // with 0 arguments. After a comma a value has to follow, since expression refuses the ':'.
        while (!(atOp(":") && isOp(peek(1), "]"))) {
            if (count && !atOp(",")) return unclosed("',' or ':]'", "'[:'", line);
            if (count) advance();
            if (!expression()) return false;
            count++;
        }
        leaveBracket();
        advance();
        advance();
        emitBuiltinCall("list", count, line);
        return true;
    }

    bool primary() {
        const LexWord x = cur();
        int line = x.line;
        switch (x.kind) {
        case L_INTEGER:
        case L_NUMBER:
            emit(x.kind == L_INTEGER ? K_INTEGER : K_NUMBER, line)->number = x.number;
            advance();
            return true;
        case L_TEXT:
        case L_RAW_TEXT: {
            Token *t = emit(x.kind == L_TEXT ? K_TEXT : K_RAW_TEXT, line);
            // Copies the text, because the words are gone once parseScriptText returns while the
            // token stays in g_script.
            t->text = tokenText(x.text);  // after the token, which may be the sink
            advance();
            return true;
        }
        case L_NAME:
            if (x.text == "none") {
                advance();
                emit(K_NONE, line);
                return true;
            }
            if (x.text == "all") {
                advance();
                emit(K_ALL, line);
                return true;
            }
            if (x.text == "true" || x.text == "false") {
                emit(K_INTEGER, line)->number = x.text == "true";
                advance();
                return true;
            }
            if (isKeyword(x.text)) return expected("a value");
            if (isOp(peek(1), "(")) return call();
            {
                int comp = componentAt(1);
                if (comp < 0) return fail(SP_SYNTAX, "expected x, y or z after '.'");
                pos_ += comp ? 3 : 1;
                // Only a name, with or without a component, can take ++ or -- behind it, since
                // this is the one place in an expression that looks for them.
                bool changed = atOp("++") || atOp("--");
                emitName(x.text, comp, false, line, changed);
                if (changed) {
                    emit(atOp("++") ? K_POST_INC : K_POST_DEC, line);
                    advance();
                }
            }
            return true;
        case L_OP:
            if (x.text == "(") {
                advance();
                if (!nestedExpression()) return false;
                if (atOp(")")) {
                    advance();
                    return true;
                }
                return unclosed("')'", "'('", line);
            }
            // Tested before the vector, which opens with the same '['.
            if (x.text == "[" && isOp(peek(1), ":")) return listLiteral(line);
            if (x.text == "[") {
                advance();
                // A vector has exactly three parts: the first two must be followed by ',' and the
                // third by ']', so [1, 2] is reported as missing a ','.
                for (int i = 0; i < 3; i++) {
                    if (!nestedExpression()) return false;
                    if (atOp(i < 2 ? "," : "]")) {
                        advance();
                        continue;
                    }
                    return unclosed(i < 2 ? "','" : "']'", "'['", line);
                }
                emit(K_VECTOR, line);
                return true;
            }
            break;
        default:
            break;
        }
        return expected("a value");
    }

    bool call() {
        int line = cur().line;
        std::string name = cur().text;
        advance();
        advance();
        int count = 0;
        if (!enterBracket()) return false;
        // The commands that change a list take the variable holding it.
        bool changesList = name == "append" || name == "insert" || name == "remove" || name == "put";
        // The variable has to be the whole argument: append(l, 5) is taken as append(&l, 5), while
        // in append(f(), 5) the first argument is an ordinary expression. The choice rests on the
        // command's name alone, since calls are resolved only at the end.
        if (changesList && assignable(cur()) && (isOp(peek(1), ",") || isOp(peek(1), ")"))) {
            emitReference(cur().text, cur().line);
            advance();
            count++;
            if (atOp(",")) advance();
        }
        while (!atOp(")")) {
            if (atOp("&")) {
                advance();
                if (!assignable(cur())) return expected("a variable name after '&'");
                // Passing &x counts as giving x a value, so in a function x becomes a local here,
                // just as by an assignment.
                emitName(cur().text, 0, true, cur().line);
                emit(K_OUT, cur().line);
                advance();
            } else if (!expression()) {
                return false;
            }
            count++;
            // The loop looks for ')' again after a comma, so f(1,) is accepted and has one
            // argument.
            if (atOp(","))
                advance();
            else if (!atOp(")"))
                return unclosed("',' or ')'", "the call of '" + name + "'", line);
        }
        leaveBracket();
        advance();
        // Emitted after its arguments, as postfix order needs, but with the line on which the call
        // began.
        emitCall(name, count, line);
        return true;
    }
};

}  // namespace

// Returns SP_OK or the code of the first failure, whose message has been shown by then. The whole
// text is split into words before parsing starts, so an error in a word leaves g_script untouched,
// while a later syntax error leaves the tokens and functions added up to that point.
int parseScriptText(const char *fileName, const std::string &source) {
    std::vector<LexWord> words;
    LexError error;
    if (!lexScript(source, words, error)) {
        scriptMessage(nullptr, "#E%s line %d: %s", fileName, error.line, error.what.c_str());
        return error.code;
    }
    Parser parser(fileName, words);
    return parser.run();
}

int parseScriptFile(const char *path) {
    FILE *f = fopen(path, "rb");
    if (!f) {
        scriptMessage(nullptr, "#Ecannot open the script %s", path);
        return SP_NO_FILE;
    }
    std::string source;
    char chunk[4096];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) {
        source.append(chunk, n);
        // Checked after each chunk, so that reading stops at most 4096 bytes beyond the limit,
        // however large the file is.
        if (source.size() > (size_t)SCRIPT_TEXT_MAX * 4) {
            fclose(f);
            scriptMessage(nullptr, "#E%s: the script is larger than 4 MB", path);
            return SP_TOO_LONG;
        }
    }
    // fread returns 0 at the end of the file as well as on an error; only ferror tells them apart,
    // and it has to be asked before the file is closed.
    bool bad = ferror(f) != 0;
    fclose(f);
    if (bad) {
        scriptMessage(nullptr, "#Ecannot read the script %s", path);
        return SP_NO_FILE;
    }
    return parseScriptText(path, source);
}
