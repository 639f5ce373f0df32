// Run errors, the error handler, the mended faults, hand-made token lists
// for kinds a parsed script never puts out of place, housekeeping, step
// mode, and the end-of-run steps.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <string>

#include "cmdscript/binding/script_host.h"
#include "cmdscript/language/script_builtins.h"
#include "cmdscript/language/script_code.h"
#include "cmdscript/language/script_eval.h"
#include "cmdscript/language/script_loader.h"
#include "cmdscript/language/script_program.h"
#include "tests/cmdscript/script_test_support.h"

namespace {

// One script and what its run must show. A null source means the test builds the script itself,
// choosing by words in the name. An empty error means the run must succeed.
struct RunCase {
    const char *name;
    const char *source;
    const char *error;    // the first error line, file name left out
    const char *printed;  // what was printed, joined by "|"
};

// Builds a script that overfills the value stack of 100. With n = 60 the outer call has 59 values
// waiting when the inner call pushes its 60, which would make 119.
std::string manyArguments(int n) {
    // f(0, ..., n-2, f(0, ..., n-1)): n-1 values wait while the inner call
    // pushes n more.
    std::string params, args, outer;
    for (int i = 0; i < n; i++) {
        params += (i ? ", p" : "p") + std::to_string(i);
        args += (i ? ", " : "") + std::to_string(i);
        // The last number is left out of the outer list because the inner call takes that place,
        // so both calls pass exactly n arguments.
        if (i < n - 1) outer += std::to_string(i) + ", ";
    }
    return "function f(" + params + ") { return p0 }\nfunction main() {\n x = f(" + outer + "f(" + args +
           ")) }";
}

std::string nestedWhile(int depth) {
    return nestedInMain(depth, "while 1 {\n", "print(\"deep\")\n", "break }\n", "print(\"out\") }");
}

// Names must stay unique, since they become test names, and rows with a null source are also told
// apart by them. Expected line numbers count the line breaks in the source. In the row on text
// length, 16 characters doubled 16 times give exactly 1048576, which is still allowed, and the
// next doubling fails. In the row where onerror calls itself, k reaches 3 before the innermost
// call prints, so all three calls print 3.
const RunCase kRunCases[] = {
    {"integer remainder by zero", "function main() {\n x = 5 % 0\n print(\"after\") }",
     " line 2: remainder of a division by zero", ""},
    {"number remainder by zero follows floating point", "function main() { print(5.0 % 0 != 5.0 % 0) }", "",
     "1"},
    {"division by zero follows floating point", "function main() { print(1 / 0) }", "", "inf"},
    {"failing token ends the run without a handler",
     "function main() {\n print(\"a\")\n fail(\"stop\", 1)\n print(\"b\") }", " line 3: stop1", "a"},
    {"handler runs once and sees the error",
     "function onerror() { print(\"handled: \", errortext(), \" at \", errorline()) }\n"
     "function main() { x = 1\n y = x + \"a\" * 2 }",
     " line 3: '*' cannot combine these values", "handled: '*' cannot combine these values at 3"},
    {"an error in the handler stops the handler only",
     "function onerror() { print(\"h\")\n fail(\"again\")\n print(\"not\") }\n"
     "function main() { fail(\"first\") }",
     " line 4: first", "h"},
    {"eleven nested constructs", nullptr, " line 12: constructs and calls are nested deeper than 10", ""},
    {"ten nested constructs are fine", nullptr, "", "deep|out"},
    {"calls nested deeper than ten", "function r(n) { return r(n + 1) }\nfunction main() { r(0) }",
     " line 1: constructs and calls are nested deeper than 10", ""},
    {"value stack overflow is an error with the line", nullptr,
     " line 3: too many values at once (the value stack holds 100)", ""},
    {"text too long", "function main() { s = \"0123456789abcdef\"\n while 1 { s = s + s } }",
     " line 2: a text is longer than 1048576 characters", ""},
    {"a value of the wrong kind", "function main() { v = 3\n v.x = 1 }", " line 2: 'v' is not a vector", ""},
    {"comparing a vector by size", "function main() { print([1,2,3] < 2) }",
     " line 1: only numbers or texts can be compared by size", ""},
    {"host commands without a host", "function main() { AddNull(\"n\") }",
     " line 1: the host offers no such service here", ""},
    {"in-place negate of a text", "function main() { t = \"a\"\n -t }",
     " line 2: 't' holds no number to change in place", ""},
    {"a variable that has no value yet", "function main() { if 0 { x = 1 }\n print(x) }",
     " line 2: 'x' has no value", ""},
    {"part refuses a start that is not a number", "function main() { print(part(\"abc\", 0 / 0)) }",
     " line 1: argument 2 must be a whole number within 32 bits", ""},
    {"part refuses an infinite count", "function main() { print(part(\"abc\", 0, 1 / 0)) }",
     " line 1: argument 3 must be a whole number within 32 bits", ""},
    {"random refuses a bound beyond 32 bits", "function main() { print(random(1e10)) }",
     " line 1: argument 1 must be a whole number within 32 bits", ""},
    {"integer refuses a number beyond 32 bits",
     "function main() {\n print(integer(2147483647.5))\n print(integer(3e9)) }",
     " line 3: argument 1 must be a whole number within 32 bits", "2147483647"},
    {"integer refuses a text beyond 32 bits", "function main() { print(integer(\"-3e9\")) }",
     " line 1: argument 1 must be a whole number within 32 bits", ""},
    {"a script that starts with a byte order mark",
     "\xEF\xBB\xBF"
     "function main() {\n print(\"read\") }",
     "", "read"},
    // A function's x++, -x and !x change its own x, as an assignment
    // would: a global x of the same name stays as it was.
    {"changing a name in place changes the function's own",
     "x = 5\nfunction f() {\n x = 1\n x++\n -x\n print(x)\n !x\n print(x) }\n"
     "function main() {\n f()\n print(x) }",
     "", "-2|0|5"},
    {"part within range still clamps",
     "function main() { print(part(\"abc\", -5, 2), part(\"abc\", 2, 1e9)) }", "", "abc"},
    {"onerror calling itself goes on after the inner call",
     "k = 0\nfunction onerror() { global k\n k++\n if k < 3 { onerror() }\n print(\"handled \", k) }\n"
     "function main() {\n fail(\"stop\") }",
     " line 7: stop", "handled 3|handled 3|handled 3"},
    {"main calling itself then failing",
     "n = 0\nfunction main() { global n\n n++\n if n < 2 { main() }\n "
     "fail(\"at \", n) }",
     " line 5: at 2", ""},
};

class Run : public ::testing::TestWithParam<RunCase> {};

// Runs one row from source text to outcome. Everything the rows provoke is a run error, so loading
// must succeed in each of them.
TEST_P(Run, StopsWithAClearErrorOrRuns) {
    const RunCase &c = GetParam();
    std::string source;
    // Rows without a source are matched by name: eleven levels go one past the depth limit, ten
    // just reach it, and any other such row gets the value stack script. A new row with a null
    // source would also end up with that last script.
    if (c.source)
        source = c.source;
    else if (strstr(c.name, "eleven"))
        source = nestedWhile(11);
    else if (strstr(c.name, "ten nested"))
        source = nestedWhile(10);
    else
        source = manyArguments(60);
    ScriptOutcome out = runScriptText(source);
    // Nothing below would mean much after a failed load, so the test stops here and shows the load
    // errors.
    ASSERT_EQ(out.loadResult, 0) << out.errors();
    // The expected result follows from the error text, so a row can't ask for a failed run without
    // also naming its message.
    EXPECT_EQ(out.runResult, c.error[0] ? 1 : 0);
    // Only the first error line is compared. An error raised later, such as the one inside a
    // failing handler, does not show up here.
    EXPECT_EQ(firstError(out), c.error);
    EXPECT_EQ(out.infos(), c.printed);
}

// The name function turns spaces and punctuation into '_', because GoogleTest refuses them. Two
// row names that differ only in such characters would clash.
INSTANTIATE_TEST_SUITE_P(Errors, Run, ::testing::ValuesIn(kRunCases), parameterNameOf<RunCase>);

// print, warn, fail and run errors carry texts up to the message limit of
// 511 characters, in one piece.
TEST(Messages, LongTextsAreShownWhole) {
    // 400 digits fit below the limit even with the file name and line in front, while twice as
    // many go past it.
    std::string digits;
    for (int i = 0; i < 40; i++)
        digits += "0123456789";
    const std::string at = scratchPath("test.qvs") + " line 4: ";
    // The limit covers the place and the text together but not the two-character kind mark, so the
    // cut is made before "I:" or "E:" is added. For the long fail, 27 characters of place leave
    // room for 484 of the 800 digits. The plain print has no place and shows 511 digits.
    const struct {
        const char *call;
        std::string shown;
        int runResult;
    } forms[] = {{"print(s)", "I:" + digits, 0},
                 {"warn(s)", "W:" + at + digits, 0},
                 {"fail(s)", "E:" + at + digits, 1},
                 {"fail(s, \"\", s)", "E:" + (at + digits + digits).substr(0, 511), 1},
                 {"print(s + s)", "I:" + (digits + digits).substr(0, 511), 0}};
    for (const auto &f : forms) {
        ScriptOutcome out =
            runScriptText("function main() {\n s = \"\"\n for i = 0; i < 40; i++ { s += \"0123456789\" }\n " +
                          std::string(f.call) + " }");
        // Exactly one message must arrive: a long text split in two would fail here, before its
        // content is compared.
        ASSERT_EQ(out.shown.size(), 1u) << f.call;
        EXPECT_EQ(out.shown[0], f.shown) << f.call;
        EXPECT_EQ(out.runResult, f.runResult) << f.call;
    }
}

TEST(TopLevel, ACallThatFailedIsClosedWithItsRange) {
    // Were f's call left open, the later top-level return would be taken as
    // f's return.
    ScriptOutcome out = runScriptText(
        "function f(n) { if n { x = 1 + \"a\" * 2 }\n return n + 1 }\n"
        "print(7, f(1))\nfunction main() { print(f(0), f(0)) }\n"
        "print(\"second\")\nreturn\nprint(\"never\")");
    // An error in a top-level statement is reported but does not make the load fail, so main still
    // runs.
    EXPECT_EQ(out.loadResult, 0);
    EXPECT_EQ(out.runResult, 0);
    EXPECT_EQ(out.errors(), scratchPath("test.qvs") + " line 1: '*' cannot combine these values");
    EXPECT_EQ(out.infos(), "second|11");
}

// ---- hand-made token lists ----------------------------------------------

class Tokens : public ::testing::Test {
  protected:
    std::vector<std::string> shown;
    // Owns the tokens that the links and the evaluator point into. It must not grow once linked,
    // since a vector that moves its elements would leave those pointers dangling.
    std::vector<Token> list;
    void SetUp() override {
        captureMessages(&shown);
        resetScript();
        // A loaded program gives the stacks; the list below runs on them.
        std::string path = scratchPath("tokens.qvs");
        writeFile(path, "function main() { }");
        // Without a loaded program the tests would run on stacks that were not set up, so a failed
        // load ends the test here.
        ASSERT_EQ(loadScript(path.c_str()), 0);
        remove(path.c_str());
    }
    void TearDown() override {
        // The script is freed while messages are still collected. Collecting is then switched off,
        // because the vector it writes to ends with the fixture.
        freeScript();
        captureMessages(nullptr);
    }
    // Links tokens of the given kinds, line numbers counting from 1.
    Token *make(std::initializer_list<int> kinds) {
        // The full size is set before any address is taken, so the links stay valid. A second call
        // in the same test replaces the earlier list.
        list.assign(kinds.size(), Token());
        int i = 0;
        for (int k : kinds) {
            Token &t = list[i];
            t.kind = k;
            t.line = i + 1;
            t.builtin = -1;
            if (k == K_INTEGER) t.number = 1;
            t.prev = i ? &list[i - 1] : nullptr;
            if (i) list[i - 1].next = &t;
            i++;
        }
        return &list[0];
    }
};

// Each of these kinds closes or leaves a construct, but here none was opened. The evaluator must
// report that instead of taking an entry from below the stack.
TEST_F(Tokens, ExitsOfAnEmptyControlStackAreErrors) {
    for (int kind : {K_WHILE_END, K_FOR_AGAIN, K_STEP_END, K_SWITCH_END, K_WHEN_END, K_BREAK}) {
        shown.clear();
        Token *first = make({K_INTEGER, K_STATEMENT, kind, K_INTEGER});
        EXPECT_EQ(evaluateRange(first, nullptr), 1) << "kind " << kind;
        ASSERT_EQ(shown.size(), 1u) << "kind " << kind;
        EXPECT_NE(shown[0].find(" line 3: "), std::string::npos) << shown[0];
        // -1 is the empty control stack. Had the failing token still popped an entry, the index
        // would now be lower.
        EXPECT_EQ(g_script.controlTop, -1);
    }
}

// Unlike K_BREAK in the test above, K_CONTINUE without a construct is no error: the range ends
// with result 0 and shows nothing.
TEST_F(Tokens, ContinueWithAnEmptyControlStackEndsTheRange) {
    Token *first = make({K_CONTINUE, K_INTEGER, K_INTEGER});
    EXPECT_EQ(evaluateRange(first, nullptr), 0);
    EXPECT_TRUE(shown.empty());
}

// make() sets no jump targets, so the evaluator has to find the matching else or end token by
// searching forward.
TEST_F(Tokens, WithoutJumpTargetsTheForwardSearchIsKept) {
    int minArgs, maxArgs;
    int print = findBuiltin("print", &minArgs, &maxArgs);
    // K_NONE acts as false and K_ALL as true, so the two passes take the else branch and the then
    // branch.
    for (int condition : {K_NONE, K_ALL}) {
        shown.clear();
        // condition if "then" print() 32 26 "else" print() 53
        Token *first =
            make({condition, K_IF, K_TEXT, K_CALL, K_THEN_END, K_ELSE, K_TEXT, K_CALL, K_ELSE_END});
        // Writable arrays are used because a string literal can't be given to a token's non-const
        // text pointer.
        char thenText[] = "then", elseText[] = "else";
        list[2].text = thenText;
        list[6].text = elseText;
        // Each print takes one argument, the text token just before it.
        list[3].count = list[7].count = 1;
        list[3].builtin = list[7].builtin = print;
        EXPECT_EQ(evaluateRange(first, nullptr), 0);
        // The arrays end with this pass of the loop, so no token may keep pointing to them.
        for (Token &t : list)
            t.text = nullptr;
        // A single message shows that the other branch was skipped as well as that the right one
        // ran.
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0], condition == K_NONE ? "I:else" : "I:then");
    }
}

TEST_F(Tokens, PushingPastTheValueStackIsAnErrorWithTheLine) {
    list.assign(101, Token());
    for (size_t i = 0; i < list.size(); i++) {
        list[i].kind = K_INTEGER;
        list[i].line = 7;
        list[i].prev = i ? &list[i - 1] : nullptr;
        if (i) list[i - 1].next = &list[i];
    }
    EXPECT_EQ(evaluateRange(&list[0], nullptr), 1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("line 7: too many values"), std::string::npos) << shown[0];
    EXPECT_EQ(g_script.valueTop, 0) << "the range leaves the stack as it found it";
}

// ---- housekeeping and step mode -----------------------------------------

int g_stopAfter;
// Counts down at each question and asks for a stop from the last one on: starting at 3, the first
// two answers are 0 and the third is 1.
int stopCounter() { return --g_stopAfter <= 0; }

TEST(Housekeeping, LetsTheUserStopAnEndlessLoop) {
    g_stopAfter = 3;
    // The hook is set before the run, so it has to outlast the reset that runScriptText makes.
    g_script.hooks.stopRequested = stopCounter;
    ScriptOutcome out = runScriptText("function main() {\n while 1 { } }");
    // The hooks are global, so a counter left in place would stop the scripts of later tests too.
    g_script.hooks.stopRequested = nullptr;
    EXPECT_EQ(out.runResult, 1);
    EXPECT_NE(out.errors().find("line 2: the script was stopped by the user"), std::string::npos)
        << out.errors();
    // Shows that the stop came from the third question and not from an earlier end of the loop.
    EXPECT_LE(g_stopAfter, 0);
}

// Recursion up to a return runs no statement end: the host is asked every
// 100 calls too, compiled or token by token.
TEST(Housekeeping, LetsTheUserStopAComputationMadeOfCalls) {
    // f(8) makes 511 calls in all, since each level doubles the calls and adds one. At a question
    // every 100 calls, the third comes after about 300, well before the result is ready.
    for (bool compiled : {true, false}) {
        g_stopAfter = 3;
        g_script.hooks.stopRequested = stopCounter;
        setCompiling(compiled);
        ScriptOutcome out = runScriptText(
            "function f(n) {\n if n < 1 { return 0 }\n return f(n - 1) + f(n - 1)\n}\n"
            "function main() {\n print(f(8))\n}\n");
        // Compiling is a global setting, so it is switched back on before the checks for whatever
        // runs next.
        setCompiling(true);
        g_script.hooks.stopRequested = nullptr;
        EXPECT_EQ(out.runResult, 1);
        EXPECT_NE(out.errors().find("line 3: the script was stopped by the user"), std::string::npos)
            << out.errors();
        // The stop comes while the argument is still being computed, so print is not reached.
        EXPECT_EQ(out.infos(), "");
    }
}

int g_checks;
// Counts the questions and lets the script go on, so the whole script is measured.
int countCheck() {
    g_checks++;
    return 0;
}

// The host is asked once every 100 statements, whatever else the statement
// ends have to do (temporary texts, breakpoints), compiled or token by token.
TEST(Housekeeping, AsksTheHostEveryHundredStatements) {
    // The statement maker gets the position i, so a case can mix in other work: a text at i = 3,
    // 10, 17 and so on, or a breakpoint as the first statement only. The source is far shorter
    // than 99999 lines, so that breakpoint is not reached.
    struct Case {
        const char *name;
        std::string (*statement)(int i);
    } const cases[] = {
        {"numbers", [](int) { return std::string("x = 1\n"); }},
        {"every seventh a text",
         [](int i) { return std::string(i % 7 != 3 ? "x = 1\n" : "t = \"a\" + x\n"); }},
        {"a breakpoint that is never hit",
         [](int i) { return std::string(i ? "x = 1\n" : "breakpoint(99999)\n"); }},
    };
    for (const Case &c : cases)
        for (bool compiled : {true, false}) {
            std::string source = "function main() {\n";
            // 250 statements hold two full hundreds, and the 50 left over ask nothing, hence the
            // two checks expected below.
            for (int i = 0; i < 250; i++)
                source += c.statement(i);
            g_checks = 0;
            g_script.hooks.stopRequested = countCheck;
            setCompiling(compiled);
            ScriptOutcome out = runScriptText(source + "}\n");
            setCompiling(true);
            g_script.hooks.stopRequested = nullptr;
            EXPECT_EQ(out.runResult, 0) << c.name << out.errors();
            EXPECT_EQ(g_checks, 2) << c.name << (compiled ? ", compiled" : ", token by token");
        }
}

TEST(StepMode, PromptsPerTokenUntilInputEnds) {
    std::string inPath = scratchPath("step_in.txt"), outPath = scratchPath("step_out.txt");
    // One character for each of three prompts. The fourth prompt finds no input, which ends step
    // mode while the script itself runs on to print 3.
    writeFile(inPath, "\n\n\n");
    FILE *in = fopen(inPath.c_str(), "rb");
    FILE *out = fopen(outPath.c_str(), "wb");
    g_script.stepIn = in;
    g_script.stepOut = out;
    ScriptOutcome r = runScriptText("function main() { step(1)\n x = 1\n x = 2\n x = 3\n print(x) }");
    // The interpreter must let go of the streams before they are closed, or a later step would use
    // closed files.
    g_script.stepIn = g_script.stepOut = nullptr;
    fclose(in);
    // Closing writes out what is still buffered, so this has to come before the file is read back.
    fclose(out);
    EXPECT_EQ(r.infos(), "3");
    FILE *f = fopen(outPath.c_str(), "rb");
    std::string written;
    // An int, because EOF must stay apart from every character value.
    int c;
    while ((c = fgetc(f)) != EOF)
        written += (char)c;
    fclose(f);
    remove(inPath.c_str());
    remove(outPath.c_str());
    size_t prompts = 0;
    // The search goes on one character past each find, since starting at the same place would find
    // the same prompt forever.
    for (size_t at = 0; (at = written.find(SCRIPT_STEP_PROMPT, at)) != std::string::npos; at++)
        prompts++;
    EXPECT_EQ(prompts, 4u) << "three characters answer three prompts; the fourth meets the end of input";
}

TEST(StepMode, ABreakpointTurnsItOn) {
    std::string outPath = scratchPath("bp_out.txt"), inPath = scratchPath("bp_in.txt");
    // With no input at all, the first prompt already ends step mode, so one prompt is all that can
    // be written.
    writeFile(inPath, "");
    FILE *in = fopen(inPath.c_str(), "rb");
    FILE *out = fopen(outPath.c_str(), "wb");
    g_script.stepIn = in;
    g_script.stepOut = out;
    ScriptOutcome r = runScriptText("function main() { breakpoint(3)\n x = 1\n x = 2\n print(x) }");
    g_script.stepIn = g_script.stepOut = nullptr;
    fclose(in);
    // The position is the number of bytes written and must be taken while the stream is open.
    // Binary mode keeps line ends from changing the count.
    long size = ftell(out);
    fclose(out);
    remove(inPath.c_str());
    remove(outPath.c_str());
    EXPECT_EQ(r.infos(), "2");
    EXPECT_EQ(size, (long)strlen(SCRIPT_STEP_PROMPT)) << "one prompt at the statement end of line 3";
}

// ---- end-of-run steps through a fake host -------------------------------

std::vector<std::string> g_hostLog;
void QV_CALL fakeShowInfo(const char *t, const char *) { g_hostLog.push_back(std::string("info ") + t); }
void QV_CALL fakeShowError(const char *t, const char *) { g_hostLog.push_back(std::string("error ") + t); }
void QV_CALL fakeReport(int32_t status) { g_hostLog.push_back("status " + std::to_string(status)); }
// The number returned is the one fakeEndEdit must get back, so "end edit 77" in the log shows that
// the right edit was closed.
int32_t QV_CALL fakeBeginEdit(const char *title) {
    g_hostLog.push_back(std::string("begin ") + title);
    return 77;
}
void QV_CALL fakeEndEdit(int32_t e) { g_hostLog.push_back("end edit " + std::to_string(e)); }
void QV_CALL fakeSetTotal(void *, int32_t n) { g_hostLog.push_back("total " + std::to_string(n)); }
void QV_CALL fakeAdvance(void *, int32_t n) { g_hostLog.push_back("advance " + std::to_string(n)); }
void QV_CALL fakeSetText(void *, const char *t) { g_hostLog.push_back(std::string("text ") + t); }
// The context is really the text "p1", so the log shows whether the progress object's own context
// was passed on.
void QV_CALL fakeClose(void *context) { g_hostLog.push_back(std::string("close ") + (const char *)context); }
ScriptProgress g_progressObject = {(void *)"p1", fakeSetTotal, fakeAdvance, fakeSetText, fakeClose};
ScriptProgress *QV_CALL fakeOpen(const char *title) {
    g_hostLog.push_back(std::string("open ") + title);
    return &g_progressObject;
}
int32_t QV_CALL fakeStop(void) { return 0; }
// The reply holds the command code and a 5, separated by a space, which gives a script two values
// to read back.
int32_t QV_CALL fakeIssue(int32_t code, const char *args, char *reply, int32_t cap) {
    g_hostLog.push_back("command " + std::to_string(code) + " " + args);
    snprintf(reply, cap, "%d 5", code);
    return code == 999 ? -1 : 1;
}
int32_t QV_CALL fakeAsk(const char *prompt, char *answer, int32_t cap) {
    snprintf(answer, cap, "answer to %s", prompt);
    return 1;
}

class EndOfRun : public ::testing::Test {
  protected:
    // The third entry reuses the information fake, so a message sent through it would be logged as
    // "info" too.
    InfoMessages messages = {fakeShowInfo, fakeShowError, fakeShowInfo};
    ScriptStatus status = {fakeReport};
    ScriptScene scene = {nullptr, nullptr, nullptr, nullptr, nullptr, fakeBeginEdit, fakeEndEdit};
    ScriptProgressService progress = {fakeOpen, fakeStop};
    ScriptCommandPort commands = {fakeIssue};
    ScriptInput input = {fakeAsk};
    ScriptHooks savedHooks;
    void SetUp() override {
        g_hostLog.clear();
        // Saved before scriptUseHost, which puts its own hooks in place. TearDown gives them back
        // to the tests that collect messages directly.
        savedHooks = g_script.hooks;
        g_host = ScriptHostBinding();
        g_host.messages = &messages;
        g_host.status = &status;
        g_host.scene = &scene;
        g_host.progress = &progress;
        g_host.commands = &commands;
        g_host.input = &input;
        // Code 100 + i shows a command's place in the table: 106 in the logs is the command at
        // index 6, AddNull.
        for (int i = 0; i < SCRIPT_COMMAND_COUNT; i++)
            g_host.codes[i] = 100 + i;
        scriptUseHost();
    }
    void TearDown() override {
        // The binding points to members of this fixture, so it is emptied before they go away.
        g_host = ScriptHostBinding();
        g_script.hooks = savedHooks;
    }
    // Goes through the same steps as runScriptText but leaves the message hook alone, since that
    // helper would replace it and the fakes would see no messages. The log is compared after
    // freeScript, so what freeing causes counts as well.
    void run(const char *source) {
        std::string path = scratchPath("host.qvs");
        writeFile(path, source);
        resetScript();
        if (loadScript(path.c_str()) == 0) runProgram();
        freeScript();
        remove(path.c_str());
    }
};

// The log fixes the order of the end: status first, then the progress display still open, and the
// edit group last. advance(p) without a number counts as 1.
TEST_F(EndOfRun, EditGroupProgressAndStatusAfterSuccess) {
    run("function main() { edit(\"build\")\n p = progress(\"work\", 3)\n advance(p)\n advance(p, 2)\n "
        "print(\"done\") }");
    std::vector<std::string> want = {"begin build", "open work", "total 3",  "advance 1",  "advance 2",
                                     "info done",   "status 0",  "close p1", "end edit 77"};
    EXPECT_EQ(g_hostLog, want);
}

// Without a total, no "total" entry is logged. The error is shown before the status is reported,
// and the edit group is closed even though the run failed.
TEST_F(EndOfRun, AfterAnErrorTheStepsStillRunAndStatusIsFour) {
    run("function main() { edit(\"e\")\n p = progress(\"w\")\n close(p)\n fail(\"x\") }");
    std::vector<std::string> want = {
        "begin e", "open w", "close p1", "error cmdscript_host.qvs line 4: x", "status 4", "end edit 77"};
    EXPECT_EQ(g_hostLog, want) << "a closed display is not closed again";
}

TEST_F(EndOfRun, HostCommandsCarryTheirArgumentsAndReplies) {
    // Texts are sent in double quotes with their inner ones turned into single quotes, a vector
    // becomes three numbers, and none is sent as a word. The fake returns 1 and replies "106 5",
    // so reply(2) is past the end and gives none.
    run("function main() { s = AddNull(\"my \\\"box\\\"\", 2, 1.5, [1, 2, 3], none)\n print(s, \" \", "
        "reply(0), \" \", reply(1), \" \", type(reply(2))) }");
    // Guards the two reads below, which would go past the end of a shorter log.
    ASSERT_GE(g_hostLog.size(), 2u);
    EXPECT_EQ(g_hostLog[0], "command 106 \"my 'box'\" 2 1.5 1 2 3 none");
    EXPECT_EQ(g_hostLog[1], "info 1 106 5 none");
}

TEST_F(EndOfRun, HostCommandsTakeAsManyArgumentsAsTheStackHolds) {
    std::string args, sent;
    // Each number is sent with a space in front, the same form in which the command's arguments
    // follow its code.
    for (int i = 1; i <= 30; i++) {
        args += (i > 1 ? ", " : "") + std::to_string(i);
        sent += " " + std::to_string(i);
    }
    run(("function main() { AddNull(" + args + ") }").c_str());
    ASSERT_GE(g_hostLog.size(), 1u);
    EXPECT_EQ(g_hostLog[0], "command 106" + sent);
}

TEST_F(EndOfRun, AskFillsItsOutputArgument) {
    // The fake returns 1, so the condition holds and n, passed with &, has the answer by the time
    // it is printed.
    run("function main() { if ask(\"name\", &n) { print(n) } }");
    ASSERT_GE(g_hostLog.size(), 1u);
    EXPECT_EQ(g_hostLog[0], "info answer to name");
}

}  // namespace
