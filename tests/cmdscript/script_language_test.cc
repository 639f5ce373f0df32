// Each construct of the language, nested in the others, run through the
// loader and evaluator; what the script prints is what the construct means.
#include <gtest/gtest.h>

#include "tests/cmdscript/script_test_support.h"

namespace {

// One program and what it must show. The fields point to string literals, which live as long as
// the process, so the copies gtest takes of a case stay valid.
struct Case {
    // Goes into the test's name through parameterNameOf, so no two cases of the table may end up
    // with the same name: gtest refuses duplicates.
    const char *name;
    // A whole program: statements outside functions run first, in order, then main. A line feed in
    // the C++ literal is a real line end of the script, which can end a statement; a doubled
    // backslash reaches the script as a backslash.
    const char *source;
    // The messages joined by |, with the arguments of one print run together: print(1, 2) and then
    // print(3) is expected as 12|3. A | may also come from the script itself, as in the raw text
    // case, where it ends the only message.
    const char *printed;
};

// Results that are easy to misjudge when a case is changed: comparisons print 1 or 0, and a
// negative zero shows for numbers but not for integers, so -4.0 % 2 gives -0 while -0 gives 0.
// 1e16 + 1 rounds back to 1e16, so the difference is 0, and 1e308 * 10 is inf before the division
// comes. In the case that returns from inside loops, find(n) gives 30 + n; over k from 0 to 39
// that is 40 * 30 = 1200, plus 13 ones and 13 twos, 1239.
const Case kCases[] = {
    // values and operators
    {"integer sum stays integer", "function main() { print(7 + 2, \" \", type(7 + 2)) }", "9 integer"},
    {"product of integers is a number", "function main() { print(7 * 2, \" \", type(7 * 2)) }", "14 number"},
    {"division is always a number", "function main() { print(7 / 2) }", "3.5"},
    {"remainder follows the sign of A", "function main() { print(-7 % 2, \" \", 7 % -2, \" \", 7.5 % 2) }",
     "-1 1 1.5"},
    // Whole numbers take an integer division, the rest fmod: the same
    // results, the sign of a zero included.
    {"remainder of numbers as fmod gives it",
     "function main() { a = 2147483648.0\n b = 3\n print(-4.0 % 2, \" \", 7.0 % -2, \" \", -7.0 % 2.0, \" "
     "\", "
     "3e9 % 7, \" \", -2147483648.0 % -1.0, \" \", a % b, \" \", -a % b, \" \", (a - 1) % -b, \" \", "
     "1e300 % 7, \" \", 9 * 1 % 2147483647.0, \" \", -0.0 % 5, \" \", 5.0 % (1.0 / 0), \" \", 2.5 * 3 % 2, "
     "\" \", -6 * 1 % 4, \" \", -6 * 1 % -3) }",
     "-0 1 -1 4 -0 2 -2 1 1 9 -0 5 1.5 -2 -0"},
    {"comparisons", "function main() { print(1 < 2, 2 < 1, 2 <= 2, 3 >= 4, 2.5 > 2, \"a\" < \"b\") }",
     "101011"},
    {"equality of each kind",
     "function main() { print(1 == 1.0, \"a\" == \"a\", \"a\" != \"b\", [1,2,3] == [1,2,3], none == none, 1 "
     "== \"1\") }",
     "111110"},
    {"and, or, not", "function main() { print(1 && 0, 1 || 0, !0, !5, !\"\", 0 || \"x\") }", "011011"},
    {"every step of a computation is rounded to 64 bits",
     "function main() { big = 1e16\n huge = 1e308\n print(big + 1 - big, \" \", huge * 10 / 10, \" \", big + "
     "1 - big > 0) "
     "}",
     "0 inf 0"},
    {"unary minus", "function main() { x = 4\n print(-x, \" \", -(x - 6), \" \", -[1, 0, 2]) }",
     "-4 2 [-1, -0, -2]"},
    {"texts join with anything", "function main() { print(\"n=\" + 3 + \" v=\" + [1, 2, 3]) }",
     "n=3 v=[1, 2, 3]"},
    {"raw texts keep backslashes", "function main() { print('a\\nb' + \"|\") }", "a\\nb|"},
    {"vector arithmetic", "function main() { v = [1, 2, 3] + [1, 1, 1]\n print(v * 2, v / 2, 2 * v, v - v) }",
     "[4, 6, 8][1, 1.5, 2][4, 6, 8][0, 0, 0]"},
    {"vector components",
     "function main() { v = [1, 2, 3]\n v.y = 7\n v.z += 1\n v.x++\n print(v, v.x + v.y) }", "[2, 7, 4]9"},
    {"increments and compound assignment",
     "function main() { i = 1\n i++\n ++i\n j = i++\n k = --i\n i += 10\n i -= 1\n i *= 2\n i /= 4\n "
     "print(i, \" \", j, \" \", k) }",
     "6 3 3"},
    {"in-place negate and toggle", "function main() { x = 3\n -x\n f = 0\n !f\n print(x, f) }", "-31"},
    {"precedence",
     "function main() { print(1 + 2 * 3 - 4 / 2, \" \", (1 + 2) * 3, \" \", 1 < 2 && 3 < 4 || 0) }", "5 9 1"},
    {"expressions continue over lines", "function main() { x = 1 +\n 2\n print(max(x,\n 10)) }", "10"},
    {"built-ins on texts",
     "function main() { s = \"render\"\n print(length(s), part(s, 1, 3), find(s, \"de\"), text(12)) }",
     "6end312"},
    // if
    {"if and else",
     "function main() { if 1 { print(\"a\") } else { print(\"b\") }\n if 0 { print(\"c\") } else { "
     "print(\"d\") } }",
     "a|d"},
    {"else if chain",
     "function t(n) { if n < 0 { return \"neg\" } else if n == 0 { return \"zero\" } else { return \"pos\" } "
     "}\n"
     "function main() { print(t(-1), t(0), t(5)) }",
     "negzeropos"},
    {"if/else inside an else part followed by more statements",
     "function main() { for i = 0; i < 3; i++ {\n if i == 0 { print(\"first\") } else {\n if i == 1 { "
     "print(\"one\") } else { print(\"two\") }\n print(\"after\", i)\n }\n } }",
     "first|one|after1|two|after2"},
    {"if inside a then part",
     "function main() { if 1 { if 0 { print(\"x\") }\n print(\"y\") } else { print(\"z\") } }", "y"},
    // while
    {"while with break and continue",
     "function main() { i = 0\n while 1 { i++\n if i == 2 { continue }\n if i > 4 { break }\n print(i) } }",
     "1|3|4"},
    {"nested while",
     "function main() { i = 0\n while i < 2 { j = 0\n while j < 2 { print(i, j)\n j++ }\n i++ } }",
     "00|01|10|11"},
    // for
    {"for with continue and break",
     "function main() { for i = 0; i < 10; i++ { if i % 2 { continue }\n if i > 6 { break }\n print(i) } }",
     "0|2|4|6"},
    {"for with parentheses and empty parts",
     "function main() { i = 0\n for (; ; ) { if ++i > 3 { break } }\n print(i) }", "4"},
    {"for inside while inside for",
     "function main() { for a = 0; a < 2; a++ { b = 0\n while b < 2 { for c = 0; c < 2; c++ { if c { "
     "print(a, b, c) } }\n b++ } } }",
     "001|011|101|111"},
    // switch
    {"switch picks its case",
     "function pick(n) { switch n { case 1: return \"one\"\n case 2: return \"two\"\n default: return "
     "\"many\" } }\n"
     "function main() { print(pick(1), pick(2), pick(3)) }",
     "onetwomany"},
    {"switch falls through without break",
     "function main() { switch 1 { case 1: print(\"a\")\n case 2: print(\"b\")\n break\n case 3: "
     "print(\"c\") } }",
     "a|b"},
    {"switch falls into default",
     "function main() { switch \"x\" { case \"x\": print(\"x\")\n default: print(\"d\") } }", "x|d"},
    {"switch with no match and no default",
     "function main() { switch 9 { case 1: print(\"one\") }\n print(\"end\") }", "end"},
    {"switch inside a case",
     "function main() { for i = 0; i < 3; i++ {\n switch i { case 0: print(\"outer0\")\n break\n"
     " case 1: switch i * 10 { case 10: print(\"inner10\")\n case 11: print(\"inner11\")\n break\n case 12: "
     "print(\"no\") }\n print(\"after inner\")\n break\n"
     " case 2: print(\"outer2\") } } }",
     "outer0|inner10|inner11|after inner|outer2"},
    {"continue inside a switch in a loop",
     "function main() { i = 0\n while i < 4 { i++\n switch i { case 2: continue\n default: print(i) } } }",
     "1|3|4"},
    // when
    {"when runs its block only when true",
     "function main() { when 1 { print(\"yes\") }\n when 0 { print(\"no\") }\n print(\"end\") }", "yes|end"},
    {"break leaves a when block",
     "function main() { when 1 { print(\"a\")\n break\n print(\"b\") }\n print(\"c\") }", "a|c"},
    {"when inside when",
     "function main() { when 0 { when 1 { print(\"inner\") }\n print(\"outer\") }\n when 1 { when 0 { "
     "print(\"x\") }\n print(\"y\") } }",
     "y"},
    // functions
    {"parameters and return",
     "function add(a, b) { return a + b }\nfunction main() { print(add(2, 3), add(\"a\", \"b\")) }", "5ab"},
    {"recursion keeps each call's variables",
     "function fib(n) { if n < 2 { return n }\n a = fib(n - 1)\n return a + fib(n - 2) }\nfunction main() { "
     "print(fib(9)) }",
     "34"},
    {"recursion restores vector and text locals",
     "function f(n) { v = [n, n, n]\n t = \"t\" + n\n if n > 0 { f(n - 1) }\n print(v.x, t) }\nfunction "
     "main() "
     "{ f(2) }",
     "0t0|1t1|2t2"},
    {"a fused operation follows its variable's type",
     "function main() { x = 1\n for k = 0; k < 2; k++ { y = x + 1\n print(y, x + 2)\n x = \"a\" } }",
     "23|a1a2"},
    {"text parameters are copies",
     "function change(s) { s = s + \"!\"\n return s }\nfunction main() { t = \"hi\"\n u = change(t)\n "
     "print(t, u) }",
     "hihi!"},
    {"returning a parameter text",
     "function same(s) { return s }\nfunction main() { print(same(\"kept\") + same(\"too\")) }", "kepttoo"},
    {"globals are read in functions and written after global",
     "count = 0\nlimit = 3\nfunction bump() { global count\n count++ }\nfunction main() { while count < "
     "limit { bump() }\n print(count) }",
     "3"},
    {"assigning in a function makes a local",
     "x = 1\nfunction f() { x = 5\n return x }\nfunction main() { print(f(), x) }", "51"},
    {"return from inside loops and switches keeps calls balanced",
     "function find(n) { i = 0\n while 1 { for j = 0; j < 5; j++ { switch j { case 3: when 1 { if i == n { "
     "return j * 10 + i } } } }\n i++ } }\n"
     "function main() { s = 0\n for k = 0; k < 40; k++ { s += find(k % 3) }\n print(s) }",
     "1239"},
    {"a when that is false, many times",
     "function main() { n = 0\n for i = 0; i < 50; i++ { when i < 0 { n++ } }\n print(n, i) }", "050"},
    {"a function without return leaves none",
     "function nothing() { x = 1 }\nfunction main() { print(type(nothing())) }", "none"},
    {"statement end drops what was pushed since the arguments were taken",
     "function f(a) { a + 1\n a * 2\n return a }\nfunction main() { s = 0\n for i = 0; i < 200; i++ { s += "
     "f(i) }\n print(s) }",
     "19900"},
    {"return at top level ends the top-level code",
     "print(\"top\")\nreturn\nprint(\"never\")\nfunction main() { print(\"main\") }", "top|main"},
    {"top-level code runs around functions in order",
     "print(\"one\")\nfunction a() { }\nprint(\"two\")\nfunction main() { print(\"main\") "
     "}\nprint(\"three\")",
     "one|two|three|main"},
    {"output argument", "function fill(v) { return v }\nfunction main() { x = 2\n print(fill(&x)) }", "2"},
    {"comparisons with NaN",
     "function main() { n = 0 / 0\n one = 1\n print(n < 1, n > 1, n <= 1, n >= 1, n < one, n >= one, 1 > n, "
     "1 <= n) }",
     "01010110"},
    {"texts grow piece by piece without touching their sources",
     "function main() { a = \"p\"\n t = a + \"1\"\n u = t + t + t\n print(a + \"x\", a + \"2\" + 3 + [1, 0, "
     "0], u)\n s = \"\"\n"
     " for i = 0; i < 5; i++ { s = s + i + \",\" }\n print(s) }",
     "pxp23[1, 0, 0]p1p1p1|0,1,2,3,4,"},
    {"appending grows a text in place and leaves its copies alone",
     "function main() { t = \"\"\n for i = 0; i < 1000; i++ { t += \"ab\" }\n u = t\n t += 1\n t += [1, 0, "
     "2]\n w = \"x\"\n w += w\n w += w\n print(length(t), \" \", length(u), \" \", part(t, 1998, 3), \" \", "
     "part(t, 2001, 20), \" \", w) }",
     "2010 2000 ab1 [1, 0, 2] xxxx"},
    {"appending to a text that a waiting argument shows",
     "t = \"a\"\nfunction g() { global t\n t += \"b\"\n return t }\nfunction main() { print(t, g(), t) }",
     "aabab"},
    {"vectors replace texts and numbers in variables",
     "function main() { t = \"text\"\n t = [1, 2, 3] * [2, 2, 2]\n n = 4\n n = [0, 1, 0] - t\n print(t, n, "
     "type(t)) }",
     "[2, 4, 6][-2, -3, -6]vector"},
    {"comments", "# a comment\nfunction main() { // another\n print(1) # after\n }", "1"},
    // integers are 32 bits wherever they are made
    {"sum past the largest integer wraps",
     "function main() { x = 2147483647\n x = x + 1\n print(x, \" \", x < 0, \" \", x % 10, \" \", type(x)) }",
     "-2147483648 1 -8 integer"},
    {"an integer doubled 32 times is zero and false",
     "function main() { x = 1\n for i = 0; i < 32; i++ { x = x + x }\n print(x, \" \", x == 0, \" \", !x)\n "
     "if x { print(\"true\") } }",
     "0 1 1"},
    {"increments, compound steps and negation wrap",
     "function main() { a = 2147483647\n a++\n b = 0 - 2147483647 - 1\n --b\n c = 2147483647\n c += 1\n d = "
     "0 - 2147483647 - 1\n d -= 1\n e = 0 - 2147483647 - 1\n print(a, \" \", b, \" \", c, \" \", d, \" \", "
     "-e) }",
     "-2147483648 2147483647 -2147483648 2147483647 -2147483648"},
    {"abs of the smallest integer wraps like its negation",
     "function main() { m = 0 - 2147483647 - 1\n print(abs(m), \" \", abs(m) == -m, \" \", abs(-5), \" \", "
     "type(abs(-5))) }",
     "-2147483648 1 5 integer"},
    {"negated integer zero shows 0",
     "function main() { z = 0\n print(-z, \" \", -0, \" \", -(z - 0))\n -z\n print(z) }", "0 0 0|0"},
    {"a wrapped integer picks its case",
     "function main() { x = 2147483647\n x++\n switch x { case 0 - 2147483647 - 1: print(\"wrapped\")\n "
     "break\n default: print(\"not\") } }",
     "wrapped"},
    // all keeps its kind
    {"all stored and passed stays all",
     "function kind(v) { return type(v) }\nfunction main() { a = all\n b = a\n print(type(a), \" \", b, \" "
     "\", "
     "kind(all), \" \", a == all) }",
     "all all all 1"},
    // declarations over lines
    {"a line end after a comma in global",
     "a = 0\nb = 0\nfunction set() { global a,\n b\n a = 1\n b = 2 }\nfunction main() { set()\n print(a, b) "
     "}",
     "12"},
    // calls that pass through the end of their range
    {"main calling itself goes on after the inner call",
     "n = 0\nfunction main() { global n\n n++\n if n < 3 { main() }\n print(\"after \", n) }",
     "after 3|after 3|after 3"},
    {"a top-level call of a function defined further down",
     "x = f(2)\nfunction f(a) { return a * 3 }\nprint(\"top \", x)\nfunction main() { print(x) }", "top 6|6"},
    {"print takes more than 20 arguments",
     "function main() { print(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, "
     "23, 24, 25, \"|\", 26) }",
     "12345678910111213141516171819202122232425|26"},
};

// The fixture adds no set-up. It makes each case a test of its own, so one failing program does
// not hide the others and a single one can be run by name.
class Language : public ::testing::TestWithParam<Case> {};

TEST_P(Language, PrintsWhatTheConstructMeans) {
    const Case &c = GetParam();
    // Loads and runs the program once. The outcome keeps the two results and the messages apart,
    // so the checks below can tell a program that did not load from one that failed while running.
    ScriptOutcome out = runScriptText(c.source);
    // These checks go on after a failure, so a broken case shows its results, errors and output
    // together. The script's errors are added to a wrong result, since the number alone says
    // little about the cause.
    EXPECT_EQ(out.loadResult, 0) << out.errors();
    EXPECT_EQ(out.runResult, 0) << out.errors();
    // Checked besides the results, so that an error message fails the case even if both results
    // are 0.
    EXPECT_EQ(out.errors(), "");
    // Compares the whole output, so a missing, extra or reordered message fails as much as a wrong
    // value.
    EXPECT_EQ(out.infos(), c.printed);
}

// ValuesIn takes the table's length itself, so a new entry in kCases is run without a change here.
// The name generator must give letters, digits and underscores only, as gtest accepts nothing
// else.
INSTANTIATE_TEST_SUITE_P(Constructs, Language, ::testing::ValuesIn(kCases), parameterNameOf<Case>);

}  // namespace

namespace {

// A remainder by an integer literal is made without a division; it must
// give what the division gives for every sign and at the limits of 32 bits.
TEST(Remainder, ByALiteralIsTheRemainderOfTheDivision) {
    // Held in 64 bits, so that the least 32-bit integer can be written directly. Beside the limits
    // and 0 there are multiples next to numbers that are none: 6 and 7 for the divisor 3, -7 and
    // -6 for 7.
    const int64_t numbers[] = {-2147483648LL, -2147483647LL, -7, -6, -1, 0, 1, 5, 6, 7,
                               2147483646LL,  2147483647LL};
    // The sign of the divisor must not change the result: -7 % 3 and -7 % -3 are both -1. There is
    // no 0 here, because the expected values come from the C++ remainder, which is undefined for
    // it.
    const int64_t divisors[] = {1, 2, 3, 7, -2, -3, -7, 1000, 2147483647LL, -2147483647LL};
    // One program holds all the pairs, 10 divisors by 12 numbers, so 120 prints. expected grows
    // beside it in the same order, so both must be added to in the same step of the loops.
    std::string source = "function main() {\n", expected;
    for (int64_t d : divisors) {
        for (int64_t x : numbers) {
            // x is a variable, so that the remainder is computed as the script
            // runs; the least integer has no literal of its own.
            std::string value = x == -2147483648LL ? "-2147483647 - 1" : std::to_string(x);
            // For x = -7 and d = 3 this adds the lines x = -7 and print(x % 3). The divisor is put
            // in as digits, because the case under test is a divisor that is a literal; a variable
            // there would test something else.
            source += " x = " + value + "\n print(x % " + std::to_string(d) + ")\n";
            // No result is an empty text, so expected is empty only before the first one, when no
            // separator is due yet.
            if (!expected.empty()) expected += "|";
            // C++ rounds the quotient towards zero and so gives the remainder the sign of x, which
            // is the script's rule too: 5 % -3 is 2 and -1 % 7 is -1. A multiple gives a plain 0,
            // also for a negative x.
            expected += std::to_string(x % d);
        }
    }
    // The brace closes main, which stayed open while the loops added its statements.
    ScriptOutcome out = runScriptText(source + "}\n");
    EXPECT_EQ(out.errors(), "");
    EXPECT_EQ(out.infos(), expected);
}

// An integer's remainder by an integer literal (worked out without a
// division), and whether it is a multiple, against the remainder in C++,
// for divisors odd and even, negative, powers of 2 and at the limits, over
// the numbers around 0, around multiples and at the limits, and a spread
// of others.
TEST(Remainder, ByALiteralAsTheDivisionGivesIt) {
    // Odd divisors, powers of 2 such as 64, and even ones with an odd factor such as 12 = 4 * 3
    // and 96 = 32 * 3, each kind with a negative one as well. 0 stays out, since x % d below would
    // be undefined.
    const int64_t divisors[] = {1,
                                2,
                                3,
                                5,
                                6,
                                7,
                                10,
                                12,
                                64,
                                96,
                                1000,
                                1 << 30,
                                2147483647LL,
                                -(1 << 30),
                                -2,
                                -3,
                                -12,
                                -2147483647LL,
                                -2147483648LL};
    // The numbers tried with every divisor: 4 at the limits, 61 around 0 and 100 spread ones, 165
    // in all.
    std::vector<int64_t> numbers = {-2147483648LL, -2147483647LL, 2147483647LL, 2147483646LL};
    for (int64_t n = -30; n <= 30; n++)
        numbers.push_back(n);
    // Unsigned, because the step below counts on wrapping around at 2 to the 32nd, which signed
    // arithmetic does not define. The fixed start gives the same numbers in every run, so a
    // failure can be repeated.
    uint32_t spread = 12345;
    for (int i = 0; i < 100; i++) {
        // The first step gives 12345 * 1664525 + 1013904223 = 21562465348, which wraps to
        // 87628868.
        spread = spread * 1664525u + 1013904223u;
        // Read as signed, the upper half of the range turns negative, 4294967295 into -1 for
        // instance, so the spread covers both signs.
        numbers.push_back((int32_t)spread);
    }
    // One program for each divisor, as the divisor has to stand in the source of r as a literal.
    for (int64_t d : divisors) {
        // A fresh copy each time, so the multiples of one divisor are not carried into the program
        // of the next.
        std::vector<int64_t> near = numbers;
        // Adds the multiples from -3 * d to 3 * d with the numbers one above and one below, then
        // multiples close to the largest integer. For d = 7 the quotient 2147483647 / 7 is
        // 306783378: k = 0 gives 2147483646, while k = 1 gives 2147483653, which is outside 32
        // bits and dropped. The products are formed in 64 bits, so the range test sees their true
        // value. A number that is already in the list is simply tried twice.
        for (int64_t k = -3; k <= 3; k++)
            for (int64_t m : {k * d, k * d + 1, k * d - 1, (int64_t)(2147483647LL / d + k) * d})
                if (m >= -2147483648LL && m <= 2147483647LL) near.push_back(m);
        // r uses the remainder in two ways, compared with 0 and as a value: for d = 3, r(6) must
        // show m and r(-7) must show -1. A multiple that the comparison misses would show its
        // remainder instead of m. x is a parameter, so the remainder is worked out while the
        // script runs.
        std::string source = "function r(x) {\n if x % " + std::to_string(d) +
                             " == 0 { return \"m\" }\n return x % " + std::to_string(d) +
                             "\n}\nfunction main() {\n";
        std::string expected;
        for (int64_t x : near) {
            source += " print(r(" + std::to_string(x) + "))\n";
            int64_t r = x % d;
            // Built in the order of the calls, with m for a remainder of 0, just as r gives it.
            expected += (expected.empty() ? "" : "|") + (r == 0 ? std::string("m") : std::to_string(r));
        }
        ScriptOutcome out = runScriptText(source + "}\n");
        // Unlike the checks further up, these end the test at the first divisor that fails. d is
        // added to name it, since the messages do not show which divisor they belong to.
        ASSERT_EQ(out.errors(), "") << d;
        ASSERT_EQ(out.infos(), expected) << d;
    }
}

}  // namespace
