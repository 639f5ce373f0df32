// The message formatter, the load checks and the parser's errors.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "cmdscript/language/script_loader.h"
#include "cmdscript/language/script_message.h"
#include "cmdscript/language/script_program.h"
#include "tests/cmdscript/script_test_support.h"

namespace {

// Checks the exact wording of messages and the result codes of loading, by feeding in fixed
// formats and small scripts and comparing what comes out. The formatter tests use this fixture,
// which resets the script state and then collects messages in shown, or they read dest when a
// destination is passed. Most load tests go through runScriptText and look at the load result, the
// run result and the messages of the outcome. The capture writes into a vector owned by the test,
// so it has to be turned off with a null pointer before that vector goes away.
class Message : public ::testing::Test {
  protected:
    std::vector<std::string> shown;
    char dest[SCRIPT_DEST_CAPACITY];
    void SetUp() override {
        resetScript();
        captureMessages(&shown);
        // scriptMessage appends to its destination, so the buffer must start as an empty string.
        // The tests clear it again wherever they want a fresh result.
        dest[0] = 0;
    }
    void TearDown() override { captureMessages(nullptr); }
};

TEST_F(Message, ConversionsAndTheirRules) {
    // 'A' + 256 is 321, whose low byte is 65, so %c still prints A. 4000000000 lies above the
    // signed 32-bit range and shows that %u stays unsigned. The widths in %5d and %-3d are
    // skipped, so 3 and 4 come out without padding.
    scriptMessage(dest, "%c%d|%u|%ld|%lu|%s|%%|%5d|%-3d", 'A' + 256, -12, 4000000000u, 7, 8u, "txt", 3, 4);
    EXPECT_STREQ(dest, "A-12|4000000000|7|8|txt|%|3|4");
    dest[0] = 0;
    // Four conversions meet two arguments: %x and %lq print nothing, which leaves just the points
    // that follow them.
    scriptMessage(dest, "%f %g %x.%lq.", 1.5, 0.25);
    EXPECT_STREQ(dest, "1.500000 0.25 ..") << "x and l followed by another letter take no argument";
    dest[0] = 0;
    scriptMessage(dest, "%.2f", 1.0);
    EXPECT_STREQ(dest, "2f") << "the point is consumed, the digits and letter copied";
    dest[0] = 0;
    scriptMessage(dest, "[%s]", (const char *)nullptr);
    EXPECT_STREQ(dest, "[(null)]");
    dest[0] = 0;
    scriptMessage(dest, "trailing %");
    EXPECT_STREQ(dest, "trailing ");
}

TEST_F(Message, KindsAndWarningsFlag) {
    scriptMessage(nullptr, "#Ebad %d", 1);
    scriptMessage(nullptr, "#Wcareful");
    // The letter after # picks the kind and the marker is removed. A letter without a kind of its
    // own, such as X, falls back to information, as does a text with no marker.
    scriptMessage(nullptr, "#Xplain");
    scriptMessage(nullptr, "no marker");
    g_script.warnings = 0;
    scriptMessage(nullptr, "#Wdropped");
    // A message with a destination ignores the warnings flag: its text is stored without the
    // marker, and shown gets no entry for it.
    scriptMessage(dest, "#Wkept");
    std::vector<std::string> want = {"E:bad 1", "W:careful", "I:plain", "I:no marker"};
    EXPECT_EQ(shown, want);
    EXPECT_STREQ(dest, "kept");
}

TEST_F(Message, CutAtLineFeedAnd511AndDestinationBound) {
    scriptMessage(nullptr, "first\nsecond");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "I:first");
    std::string big(700, 'x');
    // Eight pieces cut at 99 would make 792 characters. Five of them give 495, the sixth adds the
    // 16 that still fit, and the last two find no room.
    scriptMessage(dest, "%s%s%s%s%s%s%s%s", big.c_str(), big.c_str(), big.c_str(), big.c_str(), big.c_str(),
                  big.c_str(), big.c_str(), big.c_str());
    EXPECT_EQ(strlen(dest), 99u * 5 + 16) << "each piece is cut at 99, the message at 511";
    EXPECT_EQ(strlen(dest), 511u);
    // dest still holds 511 characters here. This call adds 99 and the next one offers 511 more,
    // 1121 in total, so the last append has to stop one short of the capacity to leave room for
    // the terminating zero.
    scriptMessage(dest, "%s", big.c_str());
    scriptMessage(dest, "%s%s%s%s%s%s", big.c_str(), big.c_str(), big.c_str(), big.c_str(), big.c_str(),
                  big.c_str());
    EXPECT_EQ(strlen(dest), (size_t)SCRIPT_DEST_CAPACITY - 1) << "appending never passes the destination";
}

struct LoadCase {
    const char *name;
    const char *source;
    // Expected load result. In the table 1 is a failed name check, 3 a syntax error, 4 an
    // unterminated text, 5 a bad character, 6 a duplicate, 7 a misplaced statement, 8 an unknown
    // command, 9 a wrong argument count and 10 a long name.
    int result;
    const char *errors;  // error lines joined by "|", the file name left out
};

std::string withoutFile(const std::string &s) {
    std::string out = s, file = scratchPath("test.qvs");
    // The path occurs once per error line, so the search starts over after each removal until none
    // is left. What remains begins right after the file name, which is why expected texts start
    // with " line" or with a colon.
    for (size_t at; (at = out.find(file)) != std::string::npos;)
        out.erase(at, file.size());
    return out;
}

// One case can give errors from two stages. In "two names never given a value" the name check
// reports a and b, then the top-level code runs all the same and stops at print(a), which adds the
// third line and keeps print(b) from being reached.
const LoadCase kLoadCases[] = {
    {"no entry function", "function start() { }", 1, ": the script has no function main()"},
    {"two unknown names in a function", "function main() {\n print(a)\n\n print(b) }", 1,
     " line 2: no global variable 'a'| line 4: no global variable 'b'"},
    {"two names never given a value", "print(a)\n\nprint(b)\nfunction main() { }", 1,
     " line 1: 'a' is never given a value| line 3: 'b' is never given a value| line 1: 'a' has no value"},
    // Changing a name in place makes it the function's own, as assigning
    // it does: one only ever changed is never given a value.
    {"names only changed in place",
     "x = 5\nfunction f() {\n x++\n}\nfunction g() {\n --x\n}\nfunction h() {\n x--\n -x\n}\n"
     "function main() { }",
     1,
     " line 3: 'x' is never given a value| line 6: 'x' is never given a value| line 9: 'x' is never given a "
     "value| line 10: 'x' is never given a value"},
    {"a global that does not exist", "function main() { global g\n print(g) }", 1,
     " line 2: no global variable 'g'"},
    {"read global never assigned", "function f() { return late }\nfunction main() { }\nlate2 = 1", 1,
     " line 1: no global variable 'late'"},
    {"syntax error names what was expected", "function main() {\n x = (1 + \n}", 3,
     " line 3: expected a value, found '}'"},
    {"missing closing brace", "function main() { print(1)", 3,
     " line 1: expected '}', found the end of the file"},
    {"statement end expected", "function main() { x = 1 2 }", 3,
     " line 1: expected the end of the statement, found the number 2"},
    {"unterminated text", "function main() {\n print(\"abc) }", 4,
     " line 2: expected a closing \" on the same line"},
    {"bad character", "function main() { x = 1 @ 2 }", 5, " line 1: unexpected '@'"},
    {"duplicate function", "function main() { }\nfunction main() { }", 6,
     " line 2: function 'main' is defined twice"},
    {"duplicate parameter", "function f(a, a) { }", 6, " line 1: parameter 'a' is named twice"},
    {"break outside", "function main() { break }", 7, " line 1: break outside a loop, switch or when"},
    {"continue in a switch only", "function main() { switch 1 { case 1: continue } }", 7,
     " line 1: continue outside a loop"},
    {"global at top level", "global x", 7, " line 1: 'global' outside a function"},
    {"default not last", "function main() { switch 1 { default: x = 1\n case 2: x = 2 } }", 7,
     " line 2: 'default' must be the last part of a switch"},
    {"function inside a block", "function main() { if 1 { function g() { } } }", 7,
     " line 1: a function inside another statement"},
    {"unknown command", "function main() {\n frobnicate(1) }", 8, " line 2: unknown command 'frobnicate'"},
    {"script function argument count", "function f(a, b) { }\nfunction main() { f(1) }", 9,
     " line 2: 'f' takes 2 arguments, given 1"},
    {"built-in argument count", "function main() { part(\"a\") }", 9,
     " line 1: 'part' takes 2 to 3 arguments, given 1"},
    {"bad component", "function main() { v = [1,2,3]\n v.w = 1 }", 3,
     " line 2: expected x, y or z after '.'"},
    {"a call left open names the line it opened on", "function main() {\n print(1, 2\n y = 2 }", 3,
     " line 2: expected ',' or ')' to close the call of 'print', found 'y' on line 3"},
    {"a parenthesis left open names its line", "function main() {\n x = (1 +\n 2\n y = 1 }", 3,
     " line 2: expected ')' to close '(', found 'y' on line 4"},
    {"a vector left open names its line", "function main() {\n v = [1, 2\n 3] }", 3,
     " line 2: expected ',' to close '[', found the number 3 on line 3"},
    {"long name",
     "function main() { aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa = 1 }", 10,
     " line 1: a name is longer than 63 characters"},
};

class Load : public ::testing::TestWithParam<LoadCase> {};

TEST_P(Load, ReportsEachProblemWithItsLine) {
    const LoadCase &c = GetParam();
    ScriptOutcome out = runScriptText(c.source);
    EXPECT_EQ(out.loadResult, c.result);
    EXPECT_EQ(out.runResult, -1) << "the entry function must not run";
    // The whole joined text is compared, so an extra, missing or reordered error fails the case
    // too.
    EXPECT_EQ(withoutFile(out.errors()), c.errors);
}

INSTANTIATE_TEST_SUITE_P(Checks, Load, ::testing::ValuesIn(kLoadCases), parameterNameOf<LoadCase>);

TEST(LoadMore, MissingFileIsTheParsersNoFileCode) {
    std::vector<std::string> shown;
    captureMessages(&shown);
    resetScript();
    EXPECT_EQ(loadScript("cmdscript_no_such_file.qvs"), 2);
    freeScript();
    // shown is a local vector, and a failing ASSERT leaves the function at once. Turning the
    // capture off before the first ASSERT keeps it from pointing at a dead vector.
    captureMessages(nullptr);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "E:cannot open the script cmdscript_no_such_file.qvs");
}

TEST(LoadMore, TopLevelCodeRunsEvenWhenNameChecksFail) {
    // The unknown name sits in main, so the load result is 1, yet print("top") has already
    // produced its output.
    ScriptOutcome out = runScriptText("print(\"top\")\nfunction main() { print(nothing) }");
    EXPECT_EQ(out.loadResult, 1);
    EXPECT_EQ(out.infos(), "top");
}

TEST(LoadMore, NoTopLevelCodeRunsNothingAtLoad) {
    ScriptOutcome out = runScriptText("function main() { }\nfunction other() { print(\"x\") }");
    EXPECT_EQ(out.loadResult, 0);
    EXPECT_TRUE(out.shown.empty());
}

// Blocks nested `depth` deep (main's own among them) around one statement.
std::string nestedBlocks(int depth) {
    // The block of main counts as one level, so a depth of 64 takes 63 if blocks.
    return nestedInMain(depth - 1, "if 1 {\n", "print(\"in\")\n", "}\n", "}");
}

TEST(LoadMore, SixtyFourNestedBlocksLoadAndSixtyFiveDoNot) {
    ScriptOutcome deep = runScriptText(nestedBlocks(64));
    EXPECT_EQ(deep.loadResult, 0) << deep.errors();
    EXPECT_EQ(deep.infos(), "in");
    ScriptOutcome tooDeep = runScriptText(nestedBlocks(65));
    EXPECT_EQ(tooDeep.loadResult, 11);
    EXPECT_NE(tooDeep.errors().find("line 65: nesting is deeper than 64"), std::string::npos)
        << tooDeep.errors();
}

TEST(LoadMore, ALongElseIfChainIsNoNesting) {
    std::string chain = "function pick(n) {\n if n == 0 { return 0 }";
    // 99 else-if branches go well past the limit of 64, so the load would fail if each branch
    // counted as a level. pick(57) returns 57 * 10, and pick(100) matches no branch and gets -1
    // from the else.
    for (int i = 1; i < 100; i++)
        chain += " else if n == " + std::to_string(i) + " { return " + std::to_string(i * 10) + " }";
    chain +=
        " else { return -1 }\n}\nfunction main() { print(pick(0), \" \", pick(57), \" \", pick(99), \" \", "
        "pick(100)) }";
    ScriptOutcome out = runScriptText(chain);
    EXPECT_EQ(out.loadResult, 0) << out.errors();
    EXPECT_EQ(out.infos(), "0 570 990 -1");
}

TEST(LoadMore, NestingTooDeepForTheParser) {
    std::string src = "function main() { x = ";
    // Parentheses inside an expression run into the same limit as blocks and give the same result,
    // 11.
    for (int i = 0; i < 100; i++)
        src += "(";
    src += "1";
    for (int i = 0; i < 100; i++)
        src += ")";
    src += " }";
    ScriptOutcome out = runScriptText(src);
    EXPECT_EQ(out.loadResult, 11);
    EXPECT_NE(out.errors().find("nesting is deeper than 64"), std::string::npos) << out.errors();
}

}  // namespace
