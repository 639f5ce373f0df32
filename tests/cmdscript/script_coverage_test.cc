// What the compiled run leaves to the token-by-token run when nothing
// unusual happens (no step mode, no error, values of the usual kinds): one
// small program per form of the language, run both ways, counting the
// tokens the token run ran in the compiled run.  A form whose count grows
// has gone back to the token run.
#include <gtest/gtest.h>

#include <string>

#include "cmdscript/language/script_program.h"
#include "tests/cmdscript/script_test_support.h"

namespace {

struct Form {
    const char *name;
    const char *setup;    // statements before the loop
    const char *round;    // the statements of each of its three rounds
    const char *printed;  // what print(result) shows after it
    const char *result;   // the expression printed
    unsigned stepped;     // the most tokens the token run may run (0: it runs none)
};

// clang-format off
const Form kForms[] = {
    // arithmetic of integers and numbers
    {"integer sum and difference", "a = 5\n b = 2", "a = a + b - 1", "8", "a", 0},
    {"number product and quotient", "x = 0.1\n y = 3", "x = x * y / 2", "0.3375", "x", 0},
    {"integer and number remainder", "a = 17\n x = 7.5", "a = a % 5 + a % (a - 10)\n x = x % 2.25", "0|0.75", "a, \"|\", x", 0},
    {"remainder by a variable", "a = 100\n b = 7", "a = a % b + 50", "54", "a", 0},
    {"unary minus and not", "a = 3\n x = 0.5", "a = -a\n x = !x + -x", "-3|-0.5", "a, \"|\", x", 0},
    {"negation alone on a line", "a = 3\n x = 0.25", "-a\n -x", "-3|-0.25", "a, \"|\", x", 0},
    {"not alone on a line", "a = 3\n x = 0", "!a\n !x", "0|1", "a, \"|\", x", 0},
    {"a chain of many terms", "a = 1.5\n b = 2\n c = 0.1\n s = 0", "s = a * b - c * a + b / c - (a - b) * (c + a)", "23.65", "s", 0},
    {"literals true, false and none", "n = 0", "t = true\n f = false\n z = none\n n = n + t + f", "3none", "n, z", 0},
    // vectors
    {"vector literal and components", "v = [1, 2, 3]\n s = 0", "w = [v.x, v.y * 2, v.z + 0.5]\n s = s + w.y", "12", "s", 0},
    {"vector sum, difference and scaling", "v = [1, 2, 3]\n w = [0.5, 0, 1]", "v = v + w * 2 - v / 4\n v = 0.5 * v - -w", "[1.568359375, 0.10546875, 3.189453125]", "v", 0},
    {"vector equality", "v = [1, 2, 3]\n n = 0", "n = n + (v == [1, 2, 3]) + (v != [1, 2, 4])", "6", "n", 0},
    {"component assignment", "v = [1, 2, 3]", "v.x = v.x + 1\n v.y += 0.5\n v.z *= 2", "[4, 3.5, 24]", "v", 0},
    // texts
    {"text join into a variable", "t = \"a\"\n n = 1", "t = t + n + \"b\" + 0.5", "a1b0.51b0.51b0.5", "t", 0},
    {"text grown by a literal", "t = \"\"", "t += \"ab\"", "ababab", "t", 0},
    {"text grown by a variable and a join", "t = \"\"\n u = \"x\"", "t += u\n t += u + 1", "xx1xx1xx1", "t", 0},
    {"text assignment", "t = \"\"\n u = \"abc\"", "t = u\n u = \"d\"", "d", "t", 0},
    {"text comparisons", "t = \"b\"\n n = 0", "n = n + (t < \"c\") + (t >= \"b\") + (t == \"b\") + (t != \"a\")", "12", "n", 0},
    {"text tests", "t = \"b\"\n n = 0", "if t < \"c\" { n++ }\n if t { n++ }\n if t == \"b\" && n > 0 { n++ }", "9", "n", 0},
    // assignments and steps
    {"compound assignment of numbers", "a = 2\n x = 0.5", "a += 3\n a -= 1\n a *= 2\n x /= 2\n x += a", "56.0625", "x", 0},
    {"compound assignment of vectors", "v = [1, 2, 3]\n w = [1, 1, 1]", "v += w\n v -= [0, 1, 0]\n v *= 2\n v /= 4", "[1, 0.25, 1.25]", "v", 0},
    {"steps alone", "a = 0\n x = 0.5", "a++\n a++\n a--\n x--", "3|-2.5", "a, \"|\", x", 0},
    {"steps inside expressions", "a = 0\n s = 0", "s = s + a++\n s = s + ++a\n s = s + a--\n s = s + --a", "12", "s", 0},
    {"a step of a vector's component", "v = [0, 0, 0]", "v.x++\n v.y--", "[3, -3, 0]", "v", 0},
    // logic and comparisons
    {"logic", "a = 1\n b = 0\n n = 0", "n = n + (a && b) + (a || b) + !b + (a > b && b < a)", "9", "n", 0},
    {"comparisons of numbers", "a = 1\n x = 1.5\n n = 0", "n = n + (a < x) + (a > x) + (a <= 1) + (x >= a) + (a == 1) + (x != 1.5)", "12", "n", 0},
    // control
    {"if and else", "n = 0\n a = 0", "a++\n if a == 1 { n += 10 } else if a == 2 { n += 100 } else { n += 1000 }", "1110", "n", 0},
    {"while with break and continue", "n = 0", "k = 0\n while k < 10 {\n  k++\n  if k % 2 { continue }\n  if k > 6 { break }\n  n += k\n }", "36", "n", 0},
    {"for with break and continue", "n = 0", "for k = 0; k < 10; k += 1 {\n  if k % 2 { continue }\n  if k > 6 { break }\n  n += k\n }", "36", "n", 0},
    {"for without a condition", "n = 0", "for k = 0;; k++ {\n  if k > 3 { break }\n  n += k\n }", "18", "n", 0},
    {"nested for loops", "n = 0", "for i = 0; i < 4; i++ {\n  for j = i; j >= 0; j-- { n += j }\n }", "30", "n", 0},
    {"for each over a list", "n = 0\n l = [: 1, 2, 3 :]", "for each i, x in l { n += i * x }", "24", "n", 0},
    {"for each over a list of lists", "n = 0\n m = [: [: 1 :], [: 2, 3 :] :]", "for each e in m { n += length(e) + e[0] }", "18", "n", 0},
    {"for each over a text", "t = \"\"", "for each c in \"ab\" { t += c + c }", "aabbaabbaabb", "t", 0},
    {"switch and cases of texts", "n = 0\n t = \"b\"", "switch t + \"\" {\n case \"a\": n += 1\n  break\n case \"b\": n += 10\n }", "30", "n", 0},
    {"tests of unequal values", "n = 0\n t = \"a\"", "if n != 2 { n += 1 }\n if t != \"b\" { n += 10 }", "33", "n", 0},
    {"switch and cases", "n = 0\n k = 0", "k++\n switch k {\n case 1: n += 1\n  break\n case 2: n += 10\n case 3: n += 100\n  break\n default: n += 1000\n }", "211", "n", 0},
    {"when and its break", "n = 0", "when n < 100 {\n  n += 2\n  if n > 3 { break }\n  n += 1\n }", "7", "n", 0},
    {"global in a function", "global total\n total = 0", "add(2)", "6", "total", 0},
    // calls
    {"built-ins in expressions", "x = 0", "x = x + sqrt(16) * abs(-1) - min(1, 2)", "9", "x", 0},
    {"a built-in as a statement", "x = 0", "print(x)\n x++", "0|1|2|3", "x", 0},
    {"a host command in a statement and in an expression", "n = 0", "AddNull(\"a\")\n n = n + AddNull(\"b\") + 1", "3", "n", 0},
    {"script function calls", "s = 0", "s = s + twice(s + 1) + twice(2) * 3\n twice(s)", "182", "s", 0},
    {"a call as a test", "n = 0", "if twice(n) < 10 { n += 3 }", "6", "n", 0},
    {"lists and their built-ins", "l = [::]\n n = 0", "append(l, n)\n n = n + length(l) + l[0]", "6", "n", 0},
    {"text and list entries given to built-ins", "l = [: \"ab\", [: 1 :] :]\n n = 0", "n = n + length(l[0]) + length(l[1])\n print(l[0], l[1][0])", "ab1|ab1|ab1|9", "n", 0},
    {"a list given to a variable", "l = [::]\n n = 0", "l = [: n, [: n :] :]\n k = l\n n = n + length(k) + 1", "9", "n", 0},
    {"an entry that is a list given to a variable", "m = [: [: 1, 2 :], [: 3 :] :]\n n = 0", "e = m[0]\n n = n + e[1]", "6", "n", 0},
    {"equality of lists and none", "l = [: 1 :]\n k = l\n z = none\n n = 0", "n = n + (l == k) + (z == none) + (l != [: 1, 1 :])\n if k == l { n++ }", "12", "n", 0},
    {"a text, none or a list after a call", "u = \"\"\n n = 0\n l = [: 1 :]", "u = part(\"ab\", 1) + \"!\"\n n = n + (u == none) + (part(u, 1) == \"!\") + (l + l == l)", "3", "n", 0},
    {"a character of a text", "t = \"abc\"\n u = \"\"", "u = t[1]\n if t[2] == \"c\" { u = u + t[0] }", "ba", "u", 0},
    {"texts before a built-in's arguments", "t = \"ab\"", "print(\"n=\", length(t), \" \" + t, length(t + t))", "n=2 ab4|n=2 ab4|n=2 ab4|ab", "t", 0},
    {"text built-ins", "t = \"abc\"\n n = 0", "n = n + length(t) + find(t, \"c\")\n u = part(t, 1)", "15", "n", 0},
};
// clang-format on

int32_t acceptCommand(int32_t, const char *, char *reply, int32_t capacity) {
    if (capacity > 0) reply[0] = 0;
    return 0;
}

class CompiledForms : public ::testing::TestWithParam<Form> {};

// The program of a form: two functions it may call, and main running the
// form's statements in three rounds of a loop and printing the result.
std::string formProgram(const char *setup, const char *round, const char *result) {
    return std::string("function twice(x) {\n return x * 2\n}\n") +
           "function add(n) {\n global total\n total += n\n}\n" + "function main() {\n " + setup +
           "\n for r = 0; r < 3; r++ {\n " + round + "\n }\n print(" + result + ")\n}\n";
}

// Tokens the token run ran in the compiled run of a program.
unsigned steppedIn(const std::string &source, ScriptOutcome &out) {
    g_script.hooks.issue = acceptCommand;
    out = runBothWays(source);
    g_script.hooks.issue = nullptr;
    return g_script.steppedTokens;
}

TEST_P(CompiledForms, RunWithoutTheTokenRun) {
    const Form &f = GetParam();
    // What the program around the form leaves to the token run is not the form's.
    ScriptOutcome out;
    unsigned around = steppedIn(formProgram("", "", "0"), out);
    unsigned stepped = steppedIn(formProgram(f.setup, f.round, f.result), out);
    EXPECT_EQ(out.errors(), "");
    EXPECT_EQ(out.infos(), f.printed);
    EXPECT_LE(stepped - around, f.stepped) << "tokens the token run took: " << stepped - around;
}

INSTANTIATE_TEST_SUITE_P(Forms, CompiledForms, ::testing::ValuesIn(kForms), parameterNameOf<Form>);

}  // namespace
