/*
 * Runs a tokenised script one token at a time on a value stack: operands are pushed, operators pop
 * them and push a result, and stepToken returns the token to run next. Jumps follow links stored
 * in the tokens, in many cases with a search through the token list when a link is not set. Loops,
 * switches, when-blocks and calls have entries on a control stack, and the tokens that close or
 * leave them must take those entries off again. Values, control entries, frames and the error
 * state are shared through g_script.
 */
#include "cmdscript/language/script_step.h"

#include <stdio.h>
#include <string.h>

#include <string>

#include "cmdscript/language/script_arith.h"
#include "cmdscript/language/script_builtins.h"
#include "cmdscript/language/script_eval.h"
#include "cmdscript/language/script_frames.h"

namespace {

ScriptState &g = g_script;

// Starts after `from`, so a token cannot find itself. A null `from` or no match gives null, which
// the callers hand to after() to be reported.
Token *searchForward(Token *from, int kind) {
    for (Token *t = from ? from->next : nullptr; t; t = t->next)
        if (t->kind == kind) return t;
    return nullptr;
}

// Unlike searchForward, this tests `from` itself before the tokens in front of it.
Token *searchBack(Token *from, int kind) {
    for (Token *t = from; t; t = t->prev)
        if (t->kind == kind) return t;
    return nullptr;
}

// Continue after `t`; a missing target ends the run.
Token *after(Token *t) {
    // Only a null `t` is an error. When `t` is the last token the result is null as well, but
    // nothing is reported.
    if (!t) {
        runError("the program has no place to continue");
        return nullptr;
    }
    return t->next;
}

// Statement form of - and !: "-x" alone on a line negates x in place.
bool inPlaceForm(Token *t) {
    // Must be asked after the operand is popped: an empty value stack then means nothing else is
    // waiting. In "y = -x" an assignment token, not a statement end, follows the minus, so the
    // result is pushed instead.
    return t->prev && t->prev->kind == K_NAME && t->next && t->next->kind == K_STATEMENT && g.valueTop == 0;
}

bool canChangeInPlace(const Symbol *s) {
    // Judges the variable's own type, not the popped value. A vector passes, because negation can
    // flip one.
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

// Works on the reference that pushName leaves when it sees the operator coming. With x at 5, x++
// stores 6 and yields 5, while ++x stores 6 and yields 6.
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
    // Wrapped before storing, so the variable and the yielded value agree; other numeric kinds are
    // left as computed.
    if (now.tag == T_INTEGER) now.number = wrapInteger(now.number);
    if (!assignValue(t->symbol, t->count, now)) return false;
    result = (kind == K_POST_INC || kind == K_POST_DEC) ? old : now;
    return true;
}

bool assignment(int kind) {
    // Looks at the two top values without popping them, so that both are still there for the
    // general path if assignInPlace declines.
    if (kind == K_ASSIGN && g.valueTop >= 2) {
        Value *pb = &g.values[g.valueTop - 1], *pr = pb - 1;
        if (!pb->token && pr->token && !pr->token->count && assignInPlace(pr->token->symbol, *pb)) {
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
    // Plain assignment passes `b` on as it is; the compound forms below compute with it and so
    // dereference it first.
    if (kind == K_ASSIGN) return assignValue(t->symbol, t->count, b);
    // Appends to owned text directly instead of computing a new value: for s += 5, the 5 is
    // written into `piece` and appended. If appendInPlace declines or `b` is of another kind, the
    // read, compute and store steps below do the work.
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

// The token after the name decides whether a place to write to or the current value is pushed.
bool pushName(Token *t, Token *&next) {
    Symbol *s = t->symbol;
    int nk = next ? next->kind : 0;
    if (nk == K_POST_INC || nk == K_POST_DEC || nk == K_PRE_INC || nk == K_PRE_DEC || nk == K_TARGET ||
        nk == K_OUT) {
        Value *slot = pushSlot();
        if (!slot) return false;
        slot->tag = nk == K_OUT ? T_OUT_REF : T_NUMBER;
        // The token makes this slot a reference; assignment() and stepVariable() refuse a value
        // without one.
        slot->token = t;
        slot->number = 0;
        // These two markers have done their work once seen here. The ++ and -- tokens are not
        // skipped, because they still have to run on the reference.
        if (nk == K_TARGET || nk == K_OUT) next = next->next;
        return true;
    }
    Value v;
    if (s->type == T_FUNCTION && s->pointer) {
        v = plainValue(T_FUNCTION_REF);
        v.token = t;
        return pushValue(v);
    }
    return variableValue(s, t->count, v) && pushValue(v);
}

// Token kinds are used directly as value tags here, so the two sets of constants must stay in
// step.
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
        // Replaces the tag set by textValue, so that raw text stays distinct from ordinary text.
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

Token *ifTest(Token *tok, bool yes) {
    if (yes) return tok->next;
    // A false test resumes after the then-part; an else marker there is stepped over to reach its
    // body.
    Token *next = after(ifFalseMark(tok));
    if (next && next->kind == K_ELSE) next = next->next;
    return next;
}

// The body (the loop entered) or the token after the loop's end.
Token *whileTest(Token *tok, bool yes) {
    if (!yes) return after(whileExitMark(tok));
    pushControl(tok, K_WHILE);
    return tok->next;
}

// The body (the loop entered, its step run after it) or the token after
// the loop.
Token *forTest(Token *tok, bool yes) {
    if (!yes) return after(forExitMark(tok));
    if (!pushControl(tok, K_FOR)) return nullptr;
    // The step tokens lie between the test and the body, so entry jumps over them. For i = 0; i <
    // 3; i++ the order is test, body, step, test again: three bodies and four tests.
    return after(forBodyMark(tok));
}

}  // namespace

Token *ifFalseMark(Token *tok) { return tok->target ? tok->target : searchForward(tok, K_THEN_END); }

Token *whileExitMark(Token *tok) {
    if (tok->target) return tok->target;
    // Counts nested loops. With one inner loop, depth is 1 at the inner end, which lowers it to 0,
    // and the next end is the one returned.
    int depth = 0;
    for (Token *t = tok->next; t; t = t->next) {
        if (t->kind == K_WHILE)
            depth++;
        else if (t->kind == K_WHILE_END && depth-- == 0)
            return t;
    }
    return nullptr;
}

Token *forBodyMark(Token *tok) { return tok->stepEnd ? tok->stepEnd : searchForward(tok, K_STEP_END); }

// Has no search to fall back on: without a link, after() reports the error.
Token *forExitMark(Token *tok) { return tok->target; }

Token *whileStartMark(Token *tok) { return searchBack(tok, K_WHILE_START); }

Token *elseSkipMark(Token *tok) { return tok->target ? tok->target : searchForward(tok, K_ELSE_END); }

void statementChecks() {
    watchStatements();  // counts the statement ends since the count-down began, this one too
    if (g.statements >= SCRIPT_HOUSEKEEPING) {
        g.statements = 0;
        // Lets the user stop a long script: the host is asked every 100
        // statements whether the stop button was pressed.
        userStopped();
    }
    // Goes through all records even after a hit, so two on one line both count it. Step mode is
    // set before `watched` is worked out, which makes the next check come at the next statement.
    for (int32_t i = 0; i < g.breakpointCount; i++) {
        BreakpointRecord &b = g.breakpoints[i];
        if (b.active && b.line == g.line) {
            b.hits++;
            g.stepMode = 1;
        }
    }
    // Drops temps of the current call depth or deeper and keeps those of the callers. Testing just
    // the last one relies on depths not falling along the list.
    if (g.tempCount > 0 && g.temps[g.tempCount - 1].depth >= g.frameCount) dropTemps(g.frameCount);
    bool watched = g.breakpointCount > 0 || g.tempCount > 0 || g.stepMode;
    // While something is watched, every statement end is checked; otherwise the next check waits
    // for the housekeeping. With an interval of 100 and 30 counted, that is 70 statements away.
    g.checkSpan = g.untilChecks = watched ? 1 : SCRIPT_HOUSEKEEPING - g.statements;
}

void stepPrompt() {
    FILE *out = g.stepOut ? g.stepOut : stdout;
    FILE *in = g.stepIn ? g.stepIn : stdin;
    fputs(SCRIPT_STEP_PROMPT, out);
    // Flushed before waiting, or the prompt could stay in the buffer while the script stands
    // still.
    fflush(out);
    // Without input there is nobody to step for: run on.
    if (fgetc(in) == EOF) g.stepMode = 0;
}

Token *stepToken(Token *tok, Token *end) {
    g.line = tok->line;
    g.steppedTokens++;
    // Jumps replace this default. A case that breaks off early keeps it, so a returned token does
    // not prove that the step succeeded.
    Token *next = tok->next;
    Value a, b, r;
    switch (tok->kind) {
    case K_NAME:
        pushName(tok, next);
        break;
    case K_ADD:
    case K_SUB:
    case K_DIV:
    case K_MUL:
    case K_REMAINDER:
        // Two numbers or vectors are combined in place; the rest the long way.
        if (!combineTop(tok->kind) && popValue(b) && popValue(a) && arithmetic(tok->kind, a, b, r))
            pushValue(r);
        break;
    // The right operand was pushed last and is popped first: for 7 < 9, b is 9 and a is 7.
    case K_LT:
    case K_GT:
    case K_LE:
    case K_GE:
        if (!combineTop(tok->kind) && popValue(b) && popValue(a) && compare(tok->kind, a, b, r)) pushValue(r);
        break;
    case K_EQUAL:
        if (!combineTop(K_EQUAL) && popValue(b) && popValue(a)) pushValue(integerValue(valuesEqual(a, b)));
        break;
    // Both sides have already been evaluated, so the right one runs even when the left one settles
    // the result.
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
        // Checked before anything is computed. Nothing is pushed between here and the second
        // inPlaceForm call, so both give the same answer.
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
            // Keeps the operand's kind: integer 0 becomes integer 1, and number 2.5 becomes number
            // 0.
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
        // Pushes ten values, indexes 0 to 9 or 10 to 19, with the highest ending on top. Zeros
        // stand in when there are no replies, so the stack grows by the same amount.
        for (int32_t i = from; i < from + 10 && !g.error; i++)
            pushValue(integerValue(g.replies ? g.replies[i] : 0));
        break;
    }
    case K_SKIP_PAIR:
        // Skips one token and the marker behind it; without that marker the next token runs
        // normally.
        if (next && next->next && next->next->kind == K_SKIP_TARGET) next = next->next->next;
        break;
    case K_STATEMENT:
        statementEnd();
        break;
    case K_CALL:
        if (tok->function) {
            // The body is run by later steps, not by recursion. If callFunction fails, the body is
            // not entered.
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
        // The call token in the entry is the return address. Entry and frame go together, or later
        // returns would use the wrong call.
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
            // Goes to the closing token instead of leaving here, so that K_BODY_END does the
            // unwinding for both ways out.
            next = g.frames[g.frameCount - 1].function->bodyEnd;
        } else {
            next = end;
        }
        break;
    case K_IF:
        if (Value *pa = popSlot()) next = ifTest(tok, isTrue(*pa));
        break;
    case K_THEN_END:
        // Reaching this token means the then-part ran, so the else-part is jumped over.
        if (next && next->kind == K_ELSE) next = after(elseSkipMark(tok));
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
        // Goes back to the step tokens. The entry stays, because K_STEP_END needs it and takes it
        // off.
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
            // A while entry is popped because its test pushes a new one; a for entry is kept below
            // for K_STEP_END.
            next = whileStartMark(g.control[g.controlTop--].token);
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
        // Leaves just the innermost entry, so a break in a switch inside a loop ends the switch
        // and not the loop.
        next = after(g.control[g.controlTop--].token->target);
        break;
    case K_FOR:
        if (Value *pa = popSlot()) next = forTest(tok, isTrue(*pa));
        break;
    case K_STEP_END: {
        if (!controlPresent()) break;
        Token *test = g.control[g.controlTop--].token;
        // Uses the link only if the entry belongs to this loop. The test then runs again and
        // pushes a new entry if it holds.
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
        // A match drops the switch value; otherwise it stays for the next case. With 2 on the
        // stack, case 1 leaves it there and case 2 removes it.
        if (valuesEqual(g.values[g.valueTop - 1], b))
            g.valueTop--;
        else
            next = after(tok->target ? tok->target : searchForward(tok, K_CASE_END));
        break;
    case K_CASE_END:
        // The matched value is already gone, so falling through must land behind the next K_CASE,
        // without running its comparison.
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
        // A failed test has already removed its entry and jumped away, so this pop serves the
        // block that ran.
        next = after(g.control[g.controlTop--].token->target);
        break;
    default:
        break;  // markers
    }
    return next;
}
