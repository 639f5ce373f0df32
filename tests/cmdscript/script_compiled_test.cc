// The compiled run against the token run: every program below runs both
// ways and must show the same messages, give the same results, prompt the
// same steps and be stopped at the same statement.  The programs reach
// each instruction on its fast path and on each of the ways out of it (a
// value of another kind, an error inside it, a stack about to overflow, a
// loop nested too deep, a breakpoint on its statement), with computations
// of every shape.
#include <gtest/gtest.h>

#include <stdio.h>

#include <string>

#include "cmdscript/language/script_code.h"
#include "cmdscript/language/script_program.h"
#include "tests/cmdscript/script_test_support.h"

namespace {

// What one run leaves behind for comparison. Two of these, made from the same source, are set side
// by side by the test; neither is compared with an expected text written down anywhere.
struct RunRecord {
    // Holds the load result, the run result and the messages shown, which the test compares one by
    // one so that a failure tells which of them differs.
    ScriptOutcome outcome;
    // Everything written to the step output during the run, kept apart from the messages. Two runs
    // can print the same values and still have paused at different statements, and only this text
    // would show it.
    std::string prompts;
};

// The stop hook takes no arguments, so its count and its limit have to be globals. Both are set by
// runWith before each run.
int g_checks, g_stopAt;
// A limit of 0 answers no without counting. With a limit of 3, the first two checks answer 0 and
// the third answers 1. The comparison is at least, not equal, so each later check answers 1 too: a
// script that went on after the first stop, for example in its error handler, would be stopped
// again.
int stopAtCheck() { return g_stopAt && ++g_checks >= g_stopAt; }

// Returns the whole content of a file that was just written through the same handle. The handle
// must have been opened for both writing and reading.
std::string readAll(FILE *f) {
    std::string s;
    // After writing, the position is at the end, so reading from there would give nothing. C also
    // asks for a flush or a change of position between writing to a stream and reading from it,
    // and rewind serves as that.
    rewind(f);
    // The variable is an int so that the byte 255 stays different from EOF; as a char it could end
    // the loop early.
    for (int c; (c = fgetc(f)) != EOF;)
        s += (char)c;
    return s;
}

// Step mode reads one line per prompt: three are given, then the input ends.
RunRecord runWith(const std::string &source, bool compiled, int stopAt) {
    // Both runs of a program use these same two names. That works because they follow one another
    // and each run closes and removes its files before it returns.
    std::string inPath = scratchPath("steps_in.txt"), outPath = scratchPath("steps_out.txt");
    // Written afresh for each run, so that the second run finds all three lines again and not an
    // input already used up by the first.
    writeFile(inPath, "\n\n\n");
    // The output is opened with w+b because it is written by the run and then read back here
    // through the same handle. This mode also empties an old file, so prompts left over from an
    // interrupted test cannot get into the record.
    FILE *in = fopen(inPath.c_str(), "rb"), *out = fopen(outPath.c_str(), "w+b");
    // The script state is global and keeps these handles as plain pointers. They have to be in
    // place before the run, since a script can switch step mode on itself with step(1) or reach a
    // breakpoint at any statement.
    g_script.stepIn = in;
    g_script.stepOut = out;
    // Without this the second run would go on from the first one's count. With a limit of 3 the
    // compiled run ends at a count of 3, so the token run would be stopped at its very first check
    // and the two would differ for no fault of theirs.
    g_checks = 0;
    g_stopAt = stopAt;
    // Installed even when nothing is to be stopped; the limit of 0 then makes it answer no. Both
    // kinds of program thus run with a hook in place.
    g_script.hooks.stopRequested = stopAtCheck;
    // This has to come before the script is loaded, which happens inside runScriptText, so that
    // the choice holds for loading as well as running. It is the only difference between the two
    // runs of a program.
    setCompiling(compiled);
    RunRecord run;
    // Loads and runs the source in one call, so a stop, an error and the error handler are all
    // over when it returns, and the step output is complete.
    run.outcome = runScriptText(source);
    // The choice is a global one and would outlast this call. Compiling is put back on whichever
    // way this run went, so that a token run does not change how later tests in the same process
    // run.
    setCompiling(true);
    // Taken out again so that a later script in this process is not stopped by the limit left in
    // g_stopAt.
    g_script.hooks.stopRequested = nullptr;
    // Has to happen before the file is closed and removed below. If the output could not be
    // opened, the prompts are recorded as empty.
    run.prompts = out ? readAll(out) : "";
    // The global state must let go of the handles before they are closed, or the next script to
    // prompt would use a closed file.
    g_script.stepIn = g_script.stepOut = nullptr;
    // Either handle is null if its file could not be opened, and fclose must not be given null.
    if (in) fclose(in);
    if (out) fclose(out);
    // The files are removed only after both are closed, because Windows does not let a file be
    // removed while it is open this way.
    remove(inPath.c_str());
    remove(outPath.c_str());
    return run;
}

// One case of the table. The strings are literals, so copying a Program copies only pointers that
// stay valid for the whole process.
struct Program {
    // Names the test, and for a program without a source it also selects the text to generate: the
    // test searches it for phrases such as "call assigned", "without return", "term" and
    // "overflow". Rewording such a name can silently turn it into another program, so the phrases
    // and the choice in the test must be changed together.
    const char *name;
    // A null pointer means that the test builds the text, which is used where a statement has to
    // meet a nearly full value stack; about a hundred arguments written out by hand would be hard
    // to count. Otherwise this is the whole script. No expected output stands beside it, but it
    // can be worked out: the first program leaves n at -84 after the first loop, -64 after the
    // second and -2177 after the third, and so prints -2177 251 0.
    const char *source;
    // With 3, the first two checks let the script go on and the third stops it. Some of the
    // programs with a limit, such as the one with while 1, have no other end, so a limit of 0
    // would hang the test. The last program would finish by itself after 511 runs of f (1 + 2 + 4
    // and so on up to 256); there the limit tests that both ways are stopped at the same point of
    // a recursion.
    int stopAt;  // housekeeping check that answers "stop", 0: none
};

// Builds a main whose print call has count zeros and then last as its final argument. The zeros
// wait on the value stack while last is computed, so count sets how much room is left for it. For
// example, 2 and "a + 1" give print(0, 0, a + 1). Every generated program gets its main from here.
std::string manyArguments(int count, const char *last) {
    // The variable a is there for operands in last such as a + 1, which need a name with a value;
    // two literals would make a different computation. Texts that only call a function leave it
    // unused.
    std::string s = "function main() {\n a = 1\n print(";
    // Each round adds one waiting value together with its comma. The comma after the last zero is
    // the one that separates it from last, so the list is well formed for a count of 0 too.
    for (int i = 0; i < count; i++)
        s += "0, ";
    // Since last is the final argument, nothing is pushed after it: the deepest point of the stack
    // is reached while last itself is being computed.
    return s + last + ")\n}\n";
}

// Programs that share a theme stand near each other, and many are followed by small ones that end
// in a single error, because an error that ends the run hides whatever would come after it. Many
// loops change the kind of a variable part way, such as a number that becomes a text in the third
// round, so that one statement runs first with the kinds it started with and then with others. A
// new entry needs a name of its own, and must show at least one message.
const Program kPrograms[] = {
    {"loops and tests",
     "function main() {\n n = 0\n for i = 0; i < 300; i++ {\n  if i % 3 == 0 { n++ } else { n-- }\n"
     "  if i > 250 { break }\n }\n k = 10\n while k > 0 {\n  k--\n  if k % 2 { continue }\n  n += k\n }\n"
     " for j = 5; j; j-- { n = n * 2 - j }\n print(n, \" \", i, \" \", k)\n}\n",
     0},
    {"for loops under every comparison, with numbers, NaN and the last integer",
     "function main() {\n n = 0\n for i = 0.5; i >= -2; i-- { n += i }\n for i = 0; i == 0; i++ { n *= 2 }\n"
     " for i = 10; i > 7; i-- { n += i }\n for i = 0; i <= 4; i++ { n += 100 }\n"
     " m = 2147483646\n for i = m; i > 0; i++ { n++ }\n print(n, \" \", i)\n z = 0.0 / 0\n"
     " for i = 0; i < z; i++ { n++ }\n for i = 0; z >= i; i++ { if i > 2 { break } }\n print(n, \" \", "
     "i)\n}\n",
     0},
    {"a for loop's counter made a text inside the loop",
     "function main() {\n n = 0\n for i = 0; i < 5; i++ {\n  n++\n  if i == 2 { i = \"t\" }\n }\n "
     "print(n)\n}\n",
     0},
    {"a for loop's counter made a vector inside the loop",
     "function main() {\n for i = 0; i <= 4; i++ {\n  print(i)\n  if i == 3 { i = [1, 2, 3] }\n }\n}\n", 0},
    {"a for loop's bound made a text inside the loop",
     "function main() {\n b = 9\n for i = 10; i > b; i-- {\n  print(i)\n  if i == 6 { b = \"x\" }\n }\n}\n",
     0},
    {"a for loop's counter joined to a text inside the loop",
     "function main() {\n for i = 0; i < 3; i++ {\n  i = i + \"u\"\n  print(i)\n }\n}\n", 0},
    {"typed computations whose variables change kind between rounds",
     "function main() {\n a = 1\n b = 2.5\n c = 3\n d = 4\n s = 0\n for i = 0; i < 9; i++ {\n"
     "  x = a * a + b * b - 0.5 * a * b\n  y = a + c - d * 2 + (a < b) + (c >= d) * 10 + (i % 3 == 1)\n"
     "  if a * b - c * d + i > 2 { s++ }\n  s = s + x + y\n  print(s, \" \", x, \" \", y)\n"
     "  if i == 2 { a = [1, 2, 3] }\n  if i == 4 { a = 2147483647\n   c = 1 }\n  if i == 6 { b = \"t\" }\n "
     "}\n}\n",
     0},
    {"typed sums of integers that wrap, and of integers with numbers",
     "function main() {\n a = 2147483647\n b = -2147483647\n for i = 0; i < 4; i++ {\n"
     "  x = a + i - b * 1 + (a + a) - (b - a)\n  y = a - b - i + 0.5 + (a - 1 <= i * 1.5)\n"
     "  print(x, \" \", y, \" \", a + a == -2, \" \", (a + 1) * 1 / 2)\n  a = a - 1\n }\n}\n",
     0},
    {"assignments of components, vectors and texts in place, and their ways out",
     "function main() {\n v = [1, 2, 3]\n t = \"a\"\n n = 0.1\n for i = 0; i < 4; i++ {\n  v.x = v.x + n\n"
     "  v.y += 0.7\n  v.z *= 1.1\n  v += [0.1, 0, 0]\n  v -= v * 0.3\n  v *= 3\n  v /= 0.3\n  t += \"b\"\n  "
     "t += n\n"
     "  t += v.x\n  t += [1, 2, 3]\n  t += t\n  u = t\n  n *= 3\n  print(v, \" \", t, \" \", u == t, \" \", "
     "v == [1, 2, 3])\n"
     "  if i == 1 { t = 5 }\n  if i == 2 { v = 7 }\n }\n v.x = \"q\"\n}\n",
     0},
    {"components given and combined in place with numbers, integers, infinities and texts",
     "function main() {\n v = [1, 2, 3]\n for i = 0; i < 5; i++ {\n  v.x -= 2\n  v.y /= 4\n  v.z *= i\n"
     "  v.x = v.x + i\n  v.y++\n  v.z--\n  v.x /= i\n  v.y += 1.0 / 0\n  print(v)\n  if i == 3 { v.z = \"t\" "
     "}\n"
     " }\n}\n",
     0},
    {"a component assigned in a variable that is no vector",
     "function main() {\n v = 1\n for i = 0; i < 2; i++ {\n  v.y += 1\n }\n}\n", 0},
    {"steps inside expressions, of components, and their ways out",
     "function main() {\n a = 2147483646\n v = [0, 0.5, 0]\n s = 0\n for i = 0; i < 4; i++ {\n"
     "  s = s + a++ * 2 - --a + ++a\n  v.y++\n  v.z--\n  j = i++ + 0.5\n  print(s, \" \", a, \" \", v, \" "
     "\", j)\n"
     "  if i == 3 { a = \"x\" }\n }\n b = a++\n}\n",
     0},
    {"negation and not alone, at the top and inside a call's expression, and their ways out",
     "function f(x) {\n -x\n !x\n return x\n}\nfunction main() {\n a = 3\n x = 0.25\n v = [1, -2, 0.5]\n"
     " y = 2\n for i = 0; i < 3; i++ {\n  -a\n  !x\n  -v\n  -v.y\n  !y\n  print(a, \" \", x, \" \", v, \" "
     "\", y, \" \", "
     "1 + f(4))\n }\n t = \"t\"\n !t\n}\n",
     0},
    {"none given and tested, equality of vectors and of other kinds",
     "function main() {\n l = [: 1 :]\n v = [1, 2, 3]\n for i = 0; i < 3; i++ {\n  z = none\n  if z { "
     "print(\"no\") }\n"
     "  if v == [1, 2, 3] { print(\"same\") }\n  if v == 1 { print(\"no\") }\n  print(v != [1, 2, 0.1 * 3], "
     "\" \", "
     "v == \"v\", \" \", [0, 0, 0.0 / 0] == [0, 0, 0.0 / 0], \" \", z)\n  l = none\n  v.z = v.z + 0.1\n }\n"
     " print(l)\n}\n",
     0},
    {"break out of loops, switches and when, nested",
     "function main() {\n n = 0\n for i = 0; i < 5; i++ {\n  while 1 {\n   when i > 1 {\n    n += 10\n    "
     "break\n"
     "   }\n   switch i {\n   case 3: n += 100\n    break\n   }\n   break\n  }\n  if i == 3 { break }\n  "
     "n++\n }\n"
     " print(n, \" \", i)\n}\n",
     0},
    {"switch, case, fall and when",
     "function main() {\n for i = 0; i < 6; i++ {\n  switch i % 4 {\n  case 0: print(\"zero\")\n  case 1:\n"
     "   print(\"one\")\n   break\n  case 2: print(\"two\")\n  default: print(\"other\")\n  }\n"
     "  when i > 3 { print(\"when\", i)\n   continue }\n }\n}\n",
     0},
    {"switches on texts, vectors, lists and calls, nested, without a match, left by continue and return",
     "function kind(v) {\n switch v {\n case \"a\": return 1\n case [1, 2, 0.1 * 3]: return 2\n case [: 1 "
     ":]: return 3\n"
     " }\n return 0\n}\nfunction twice(x) {\n return x * 2\n}\nfunction main() {\n n = 0\n"
     " for i = 0; i < 7; i++ {\n  switch twice(i) {\n  case 2:\n   switch i + 0.5 {\n   case 1.5: n += 100\n"
     "   case 9: n += 1000\n   }\n  case twice(2): n += 10\n   continue\n  case 8: when i {\n    n++\n    "
     "break\n   }\n"
     "   n += 3\n  }\n  n += kind(\"a\") + kind([1, 2, 0.3]) + kind([: 1 :]) + kind(none) + 1 + kind(i)\n"
     "  when kind(\"a\") { n *= 2 }\n  when \"\" { n = 0 }\n }\n print(n)\n}\n",
     0},
    {"switches and whens nested too deep",
     "function main() {\n for a = 0; a < 1; a++ { for b = 0; b < 1; b++ { for c = 0; c < 1; c++ {\n"
     " for d = 0; d < 1; d++ { for e = 0; e < 1; e++ { for f = 0; f < 1; f++ {\n"
     " for g = 0; g < 1; g++ { for h = 0; h < 1; h++ { when 1 { print(2)\n when 1 { print(3)\n"
     " switch 1 { case 1: print(1) } } } } } } } } } } }\n when 1 { switch 2 { default: print(4) } }\n}\n",
     0},
    {"numbers, integers and their limits",
     "function main() {\n x = 2147483647 + 1\n y = 7 % -2\n z = 0.0 / 0\n w = 7 / 2\n print(x, \" \", y, \" "
     "\", z < 1,"
     " \" \", z > 1, \" \", w, \" \", -x, \" \", 1.5 % 1, \" \", 3 * 1.5 - 1)\n q = 1\n for i = 0; i < 40; "
     "i++ {"
     " q = q + q }\n print(q, \" \", q == 0, \" \", q - 1 >= 0)\n}\n",
     0},
    {"vectors in chains and assignments",
     "function main() {\n v = [1, 2, 3]\n d = v * 2 / 4\n e = v + d * 0.5 - v * 0.25\n n = 3\n n = v * 2\n"
     " print(d, \" \", e, \" \", n, \" \", v.x + 1, \" \", v == [1, 2, 3])\n}\n",
     0},
    {"texts where numbers usually are",
     "function one() { return 1 }\nfunction main() {\n s = \"a\"\n t = s + 1 + 2\n u = 1 + 2\n u = s + u\n"
     " print(one() * 2 + s)\n for i = 0; i < 3; i++ { s += i }\n"
     " if s == \"a012\" { print(t, \" \", u, \" \", s) }\n x = s\n x++\n}\n",
     0},
    {"an error inside a chain names its line",
     "function main() {\n a = 5\n b = 0\n c = a + 1\n\n d = c % b + 1\n print(d)\n}\n", 0},
    {"comparing a text by size inside a test", "function main() {\n a = \"t\"\n if a < 3 { print(1) }\n}\n",
     0},
    {"a vector added to a number", "function main() {\n v = [1, 2, 3]\n w = v + 1\n}\n", 0},
    {"a chain with the value stack nearly full", nullptr, 0},
    {"a chain that would overflow the value stack", nullptr, 0},
    {"a chain with a term, the value stack nearly full", nullptr, 0},
    {"a chain with a term that would overflow the value stack", nullptr, 0},
    {"a comparison with a term that would overflow the value stack", nullptr, 0},
    {"a call assigned to a variable, the value stack nearly full", nullptr, 0},
    {"a call assigned to a variable that would overflow the value stack", nullptr, 0},
    {"a call without arguments assigned to a variable, the value stack nearly full", nullptr, 0},
    {"a call without arguments assigned to a variable that would overflow the value stack", nullptr, 0},
    {"a call without arguments assigned to a variable, its reference beyond the value stack", nullptr, 0},
    {"the none of a function without return, the value stack nearly full", nullptr, 0},
    {"the none of a function without return that would overflow the value stack", nullptr, 0},
    {"numbers that are not exact in binary",
     "function main() {\n big = 1e16\n huge = 1e308\n a = 0.1\n print(big + 1 - big, \" \", huge * 10 / 10, "
     "\" \", a + 0.2 - 0.3)\n if big + 1 - big > 0 { print(\"kept\") }\n x = a * 3 - 0.3\n"
     " for i = 0; i < 3; i++ { x = x * 1e300 * 1e10 / 1e10 }\n print(x, \" \", a * 3 == 0.3)\n}\n",
     0},
    {"terms in chains: numbers, integers, vectors, texts, tests and errors",
     "function main() {\n a = 3\n b = 2147483647\n v = [1, 2, 3]\n d = [0.5, 1, 2]\n"
     " x = a + b * 2 - a * a\n y = a * 2 + (a == 3) - b % 7\n v = v + d * 0.5 - v * 0.01\n"
     " w = v * 2 + d * d - 2 * v\n print(x, \" \", y, \" \", v, \" \", w)\n"
     " for i = 0; i < a * 2; i++ { if i > a - 1 * 2 { y += i } }\n if a < b / 4 { print(y) }\n"
     " t = \"t\"\n u = a + t * 2\n print(u)\n z = a + a % 0\n}\n",
     0},
    {"a test that nests its loop too deep",
     "function main() {\n for a = 0; a < 1; a++ { for b = 0; b < 1; b++ { for c = 0; c < 1; c++ {\n"
     " for d = 0; d < 1; d++ { for e = 0; e < 1; e++ { for f = 0; f < 1; f++ {\n"
     " for g = 0; g < 1; g++ { for h = 0; h < 1; h++ { for i = 0; i < 1; i++ {\n"
     " for j = 0; j < 1; j++ { for k = 0; k < 1; k++ { print(k) } } } } } } } } } } }\n}\n",
     0},
    {"recursion with numbers and texts",
     "function fib(n) {\n if n < 2 { return n }\n return fib(n - 1) + fib(n - 2)\n}\n"
     "function build(n, t) {\n if n == 0 { return t }\n return build(n - 1, t + n)\n}\n"
     "function main() {\n s = 0\n for k = 0; k < 5; k++ { s += fib(8) }\n print(s, \" \", build(6, "
     "\"x\"))\n}\n",
     0},
    {"remainders of numbers: whole, fractions, beyond 32 bits, by a variable and by a literal",
     "function main() {\n b = 3\n s = 0\n for i = -5; i < 6; i++ {\n  x = i * 1.5\n  y = i * 1e9\n"
     "  s = s + x % b + x % 2 + y % 7 + (i * 2) % -3 + y % b + x % 0.5\n  z = i * 4 % 2\n"
     "  print(s, \" \", z, \" \", x % b, \" \", i * 1 % 1, \" \", -x % 2)\n  if i == 3 { b = \"t\" }\n "
     "}\n}\n",
     0},
    {"tests of unequal values: numbers, NaN, texts, vectors, lists, none and mixed kinds, in if, while and "
     "for",
     "function main() {\n c = 0\n z = 0.0 / 0\n t = \"a\"\n v = [1, 2, 3]\n l = [: 1 :]\n"
     " for i = 0; i != 6; i++ {\n  if i != 3 { c++ }\n  if i * 0.5 != 1 { c += 10 }\n  if z != z { c += 100 "
     "}\n"
     "  if t != \"a\" + i % 2 { c += 1000 }\n  if v != [1, 2, i] { c += 10000 }\n  if i != t { c += 100000 "
     "}\n"
     "  if l != [: i :] { c += 1000000 }\n  if none != i { c += 10000000 }\n  print(c)\n  if i == 4 { t = 4 "
     "}\n }\n"
     " k = 10\n while k != 0 { k -= 2 }\n while t != \"b\" { t = \"b\" }\n print(k, t)\n}\n",
     0},
    {"joins of variables' texts with integers, numbers, vectors and joins, then grown and shrunk",
     "function main() {\n t = \"ab\"\n m = -2147483648\n for i = -2; i < 3; i++ {\n  u = t + i + \"|\" + m + "
     "t\n"
     "  w = u + (i * 0.5) + [i, 0, 1] + 0 + u\n  if u + i > t + \"-\" { print(\"after \", w) }\n  t = u\n"
     "  if i == 1 { t = \"\" }\n  print(length(w), \" \", t, \" \", -7 + t)\n }\n}\n",
     0},
    {"remainder tests of integers, numbers and texts",
     "function main() {\n c = 0\n for i = -7; i < 8; i++ {\n  if i % 3 == 0 { c++ }\n"
     "  if i % -4 < 2 { c += 10 }\n  if i % 5 > -2 { c += 100 }\n  if i % 2 <= 0 { c += 1000 }\n"
     "  if i % 7 >= 1 { c += 10000 }\n }\n m = -2147483648\n x = 7.5\n"
     " if m % 3 == -2 { c++ }\n if 2147483647 % 10 == 7 { c++ }\n if x % 2 < 2 { c++ }\n"
     " print(c)\n t = \"a\"\n if t % 2 == 0 { c++ }\n}\n",
     0},
    {"calls of one argument: literals, names, chains, texts, vectors, too deep",
     "function twice(n) { return n * 2 }\nfunction keep(t) { return t }\n"
     "function down(n) {\n if n == 0 { return 0 }\n return down(n - 1) + 1\n}\n"
     "function main() {\n x = 2.5\n t = \"a\"\n v = [1, 2, 3]\n"
     " print(twice(4), \" \", twice(x), \" \", twice(x + 1), \" \", keep(t + \"b\"), \" \", keep(5), \" \","
     " keep(v), \" \", keep(t), \" \", down(6))\n print(down(30))\n}\n",
     0},
    {"recursive calls with nothing read after them, and with locals that outlive the run",
     "function f(n) {\n if n < 1 { return 0 }\n return f(n - 1) + n\n}\n"
     "function g(n) {\n if n == 0 { return k }\n k = n\n return g(n - 1) + 0\n}\n"
     "function h(n) {\n if n < 2 { return n }\n return h(n - 2) + h(n - 1)\n}\n"
     "function main() {\n print(f(5), \" \", g(3), \" \", g(0), \" \", h(10), \" \", h(\"t\"))\n}\n",
     0},
    {"recursive calls that need some of their variables back: after the call, through a reference, in a "
     "loop, texts on the stack",
     "function a(n, m) {\n if n < 1 { return m }\n m += a(n - 1, m * 2)\n return m + n\n}\n"
     "function b(n, q) {\n if n < 1 { return q }\n s = 0\n for i = 0; i < 2; i++ {\n  s += n * 100\n"
     "  s += b(n - 1, q + i)\n }\n for j = 0; j < n; j++ {\n  s += n\n  s = s + b(n - 1, q)\n }\n return "
     "s\n}\n"
     "function c(n, t) {\n if n == 0 { return t }\n return t + c(n - 1, t + \"x\") + t\n}\n"
     "function d(n, p) {\n if n == 0 { return 0 }\n k = n * 10\n r = d(n - 1, k) + d(n - 1, p)\n"
     " return r + k + p\n}\n"
     "function e(n) {\n if n < 1 { return 1 }\n n = e(n - 1) + e(n - 2)\n return n\n}\n"
     "function main() {\n print(a(4, 1), \" \", b(2, 2), \" \", c(3, \"q\"), \" \", d(3, 1), \" \", "
     "e(6))\n}\n",
     0},
    {"step mode switched on inside a callee, then its returns and the caller's computation",
     "function f(n) {\n if n == 2 { step(1) }\n return n * 2\n}\n"
     "function g(n) { return f(n) + f(n + 1) }\n"
     "function main() {\n s = 0\n for i = 0; i < 4; i++ { s += f(i) + g(i) }\n print(s, \" \", f(f(1)) + "
     "1)\n}\n",
     0},
    {"errors inside callees: a name without a value in a recursion, a remainder by zero in the handler",
     "function r(n) { return 10 / n + 1 % n }\nfunction q(n) {\n if n == 0 { return w }\n w = n\n"
     " return q(n - 1) + 1\n}\n"
     "function main() {\n print(r(2), \" \", r(3) + r(4))\n k = q(3)\n}\n"
     "function onerror() {\n print(\"handled \", r(5))\n x = r(0) + 1\n}\n",
     0},
    {"recursion up to the nesting limit, from loops and at the top level, then one deeper",
     "function down(n) {\n if n == 0 { return 0 }\n return down(n - 1) + 1\n}\n"
     "function loop(n) {\n s = 0\n for i = 0; i < 1; i++ { s += down(n) }\n return s\n}\n"
     "print(down(9))\n"
     "function main() {\n print(down(8), \" \", loop(6), \" \", down(8) + down(7))\n"
     " for i = 0; i < 1; i++ { print(loop(5)) }\n print(down(9))\n print(down(10))\n}\n",
     0},
    {"calls as arguments of calls, in chains and recursions",
     "function add3(p, q, r) { return p * 100 + q * 10 + r }\nfunction twice(n) { return n * 2 }\n"
     "function ack(m, n) {\n if m == 0 { return n + 1 }\n if n == 0 { return ack(m - 1, 1) }\n"
     " return ack(m - 1, ack(m, n - 1))\n}\n"
     "function main() {\n x = 1\n print(add3(twice(x), twice(twice(2)), add3(1, twice(x) + 1, twice(3))), \" "
     "\","
     " twice(twice(twice(x + 0.5))) - add3(x, x, x))\n print(ack(2, 2), \" \", twice(ack(1, twice(1))))\n"
     " s = 0\n for i = 0; i < 3; i++ { s = s + add3(i, twice(i), ack(1, i)) }\n print(s)\n}\n",
     0},
    {"returns of texts, vectors, lists and nothing, from loops, switches and when-blocks",
     "function t(n) { return \"t\" + n }\nfunction v(n) { return [n, n * 2, 0.5] }\n"
     "function l(n) { return [: n, t(n) :] }\nfunction nothing() { return }\n"
     "function find(n) {\n for i = 0; i < 10; i++ {\n  while 1 { if i == n { return i * 10 }\n   break }\n "
     "}\n"
     " return -1\n}\n"
     "function pick(n) {\n switch n {\n case 1: return \"one\"\n default: return v(n)\n }\n}\n"
     "function at(n) {\n when n > 2 { return n }\n return 0\n}\n"
     "function main() {\n print(t(1) + t(2), \" \", v(1) + v(2), \" \", l(3), \" \", find(4) + find(20), \" "
     "\","
     " pick(1), \" \", pick(2), \" \", at(5) + at(1))\n nothing()\n x = t(3)\n y = v(1) * 2\n print(x, y, "
     "l(1)[1])\n"
     " for i = 0; i < 3; i++ {\n  if i == 2 { return }\n  print(find(i))\n }\n print(\"not here\")\n}\n",
     0},
    {"functions without return: their none printed, assigned, tested, joined, after step mode switched on",
     "function nothing(n) {\n n = n + 1\n}\nfunction loop(n) {\n for i = 0; i < n; i++ { if i == 2 { break } "
     "}\n}\n"
     "function stepping(n) {\n if n == 1 { step(1) }\n}\nfunction wrong(n) {\n n = n % 0\n}\n"
     "function main() {\n s = 0\n for i = 0; i < 3; i++ {\n  x = nothing(i)\n  if nothing(i) { s++ }\n"
     "  if x == none { s += 10 }\n  print(nothing(i), \" \", loop(i), \" \", \"t\" + nothing(i), \" \", s)\n"
     "  nothing(i)\n  stepping(i)\n }\n print(wrong(1))\n}\n"
     "function onerror() {\n print(\"handled \", nothing(2))\n}\n",
     0},
    {"calls assigned to variables by every operator: numbers, vectors, texts, lists and none, in recursions",
     "function f(p, q) { return p * 10 + q }\nfunction v(p) { return [p, 0.5, p * 0.1] }\n"
     "function t(p) { return \"t\" + p }\nfunction l(p) { return [: p :] }\nfunction nothing(p) {\n p++\n}\n"
     "function d(n, p) {\n if n == 0 { return p }\n r = d(n - 1, p + n)\n r += d(n - 1, r)\n return r\n}\n"
     "function main() {\n y = 0.5\n w = [1, 2, 3]\n u = \"\"\n for i = 0; i < 3; i++ {\n  y = f(i, 1)\n"
     "  y += f(y, i)\n  y -= f(1, 2)\n  y *= f(0.1, i)\n  y /= f(i, 0.3)\n  w = v(i)\n  w += v(y)\n"
     "  w -= v(1)\n  w *= f(i, 2)\n  w /= f(1, i)\n  u = t(i)\n  u += t(y)\n  k = l(i)\n  z = nothing(i)\n"
     "  x = d(i, 1)\n  print(y, \" \", w, \" \", u, \" \", k, \" \", z, \" \", x)\n }\n}\n",
     0},
    {"calls assigned to variables: step mode switched on in the callee, an error in it, a kind not taken",
     "function f(p) {\n if p == 2 { step(1) }\n return p * 2\n}\nfunction g(p) { return 10 % p }\n"
     "function t(p) { return \"t\" + p }\n"
     "function main() {\n s = 0\n n = 1\n for i = 0; i < 4; i++ {\n  s += f(i)\n  n = g(3 - i)\n }\n}\n"
     "function onerror() {\n v = [1, 2, 3]\n v -= t(1)\n}\n",
     0},
    {"calls without arguments assigned to variables and components by every operator, and their errors",
     "k = 0\nfunction next() {\n global k\n k++\n return k\n}\nfunction vec() {\n global k\n return [k, 0.5, "
     "-k]\n}\n"
     "function t() {\n global k\n return \"t\" + k\n}\nfunction nothing() {\n}\n"
     "function main() {\n x = next()\n x += next()\n x -= next()\n x *= next()\n x /= next()\n v = vec()\n"
     " v.x = next()\n v.y += next()\n v.z -= next()\n v.x *= next()\n v.y /= next()\n v += vec()\n s = t()\n"
     " s += t()\n n = nothing()\n next()\n for i = 0; i < 3; i++ { v.z = next() }\n"
     " print(x, \" \", v, \" \", s, \" \", n)\n w = 5\n w.x = next()\n}\n"
     "function onerror() {\n global k\n print(\"handled \", k)\n u = \"u\"\n u.y = next()\n}\n",
     0},
    {"calls without arguments and calls assigned to components: step mode in the callee, returns from "
     "loops, switches and when-blocks, recursion",
     "k = 0\nfunction f() {\n global k\n k++\n if k == 3 { step(1) }\n for i = 0; i < 5; i++ {\n"
     "  switch k % 3 {\n  case 0: return i + k\n  case 1:\n   when i > 1 { return i * k }\n   break\n"
     "  default: while 1 { return -k }\n  }\n }\n return 0\n}\n"
     "function g(n) {\n global k\n if n == 0 { return f() }\n v = [n, 0, 0]\n v.y = g(n - 1)\n"
     " v.z += f()\n return v.x + v.y + v.z\n}\n"
     "function main() {\n v = [0, 0, 0]\n for j = 0; j < 4; j++ {\n  v.x = f()\n  v.y -= g(j)\n  a = f()\n"
     "  print(v, \" \", a)\n }\n}\n",
     0},
    {"calls without arguments nested too deep, assigned and alone",
     "n = 0\nfunction down() {\n global n\n n++\n if n > 6 { return n }\n r = down()\n return r\n}\n"
     "function alone() {\n global n\n n++\n if n < 6 { alone() }\n}\n"
     "function main() {\n global n\n x = down()\n print(x)\n n = 0\n alone()\n print(n)\n n = -10\n"
     " x = down()\n}\n"
     "function onerror() {\n global n\n print(\"handled \", n)\n n = -10\n alone()\n}\n",
     0},
    {"recursive calls with locals every run gives first, needed after the call or not, texts and lists "
     "among them",
     "function r(n) {\n t = \"a\" + n\n if n == 0 { return t }\n return t + r(n - 1) + \".\"\n}\n"
     "function s(n) {\n k = n * 2\n l = [: n :]\n if n == 0 { return 0 }\n m = s(n - 1)\n return m + k\n}\n"
     "function u(n) {\n k = n * 2\n if n == 0 { return 0 }\n return u(n - 1) + 1\n}\n"
     "function w(n) {\n k = 1\n if n > 0 { k = n }\n if n == 0 { return k }\n return w(n - 1) + k\n}\n"
     "function p(n) {\n if n > 0 { k = n }\n if n == 0 { return k }\n return p(n - 1) + 0\n}\n"
     "function x(n) {\n k = k + 1\n if n == 0 { return k }\n return x(n - 1) + k\n}\n"
     "function y(n) {\n for i = 0; i < 2; i++ {\n  q = n\n  if n > 0 { y(n - 1) }\n }\n return q\n}\n"
     "function z(n) {\n l = [: n :]\n if n == 0 { return 0 }\n append(l, z(n - 1))\n return length(l)\n}\n"
     "function main() {\n print(r(4), \" \", s(5), \" \", u(6), \" \", w(3), \" \", y(2), \" \", z(3))\n"
     " print(x(2))\n}\n"
     "function onerror() {\n print(\"handled\")\n print(p(2))\n}\n",
     0},
    {"recursive calls with locals every run gives first: step mode and an error in the innermost run",
     "function r(n) {\n t = n * 3\n if n == 1 { step(1) }\n if n == 0 { return 5 % n }\n return r(n - 1) + "
     "1\n}\n"
     "function main() {\n print(r(3))\n}\n"
     "function onerror() {\n print(\"handled\")\n}\n",
     0},
    {"a call assigned to a variable nested too deep",
     "function deep(n) {\n if n == 0 { return 0 }\n r = deep(n - 1)\n return r + 1\n}\n"
     "function main() {\n x = deep(5)\n print(x)\n x = deep(20)\n print(x)\n}\n",
     0},
    {"main calling itself and the error handler",
     "depth = 0\nfunction main() {\n global depth\n depth++\n if depth < 3 { main() }\n"
     " print(\"depth \", depth)\n x = 1 % 0\n}\nfunction onerror() {\n print(\"handled\")\n}\n",
     0},
    {"top-level code around the functions",
     "x = f(2)\nfunction f(n) { return n * 10 }\ny = x + 1\nprint(y)\nfunction main() { print(x, y) }\n", 0},
    {"a breakpoint on a fused statement, then step mode",
     "function main() {\n breakpoint(4)\n for i = 0; i < 3; i++ {\n  n = i + 1\n  m = n * 2\n }\n "
     "print(m)\n}\n",
     0},
    {"step mode switched on by the script",
     "function main() {\n x = 1\n step(1)\n x = x + 1\n x++\n print(x)\n}\n", 0},
    {"the user stops an endless loop", "function main() {\n i = 0\n while 1 { i++ }\n}\n", 3},
    {"the user stops a for loop", "function main() {\n for i = 0; i >= 0; i++ { x = i % 7 }\n}\n", 5},
    {"computations of every shape: many terms, brackets, unary operators, vectors and components",
     "function main() {\n a = 3\n b = 2.5\n c = -7\n v = [1, 2, 3]\n w = [0.5, -1, 2]\n"
     " x = a * b - c * a + b / 2 - (a - c) * (b + a) % 4\n y = -(a + c) * !b - !0 + (a < b) + (c <= a) * 2\n"
     " z = (a == 3) + (b != 2.5) * 10 + (a > 1 && c < 0) * 100 + (a < 1 || b > 2) * 1000\n"
     " u = v * a - w * (b * 2) + [a, b, c] - -v + [v.x * 2, w.y - v.z, a % 2]\n"
     " print(x, \" \", y, \" \", z, \" \", u, \" \", v.y * w.z - a, \" \", 2147483647 + a - 1, \" \", -c % "
     "3)\n"
     " s = 0\n for i = 0; i < 20; i++ { s += i * a - (i % 3 == 1) * b + (i > 10) }\n"
     " n = 5\n n -= a * 2\n n *= b - 1\n n /= 3\n print(s, \" \", n)\n}\n",
     0},
    {"computations after calls and calls of several arguments",
     "function add3(p, q, r) { return p * 100 + q * 10 + r }\nfunction pick(p, q, r) { return q }\nfunction "
     "swap(p, q) {\n if p > q { return "
     "swap(q, p) }\n"
     " return p * 10 + q\n}\nfunction vec(p, v) { return v * p + [p, 0, 0] }\nfunction one() { return 1 }\n"
     "function main() {\n a = 2\n t = \"x\"\n print(add3(a, a + 1, a * 2) + one() * 3 - one(), \" \", "
     "swap(7, 3), \" \","
     " swap(a, a - 1), \" \", vec(2, [1, 2, 3]), \" \", pick(1, t, 2), \" \", add3(one(), one() + one(), "
     "3))\n"
     " print(one() + one() * one() - add3(0, 0, one()) % 2)\n}\n",
     0},
    {"computations that meet texts, names without values and errors part way",
     "function f(p, q) { return p + q }\nfunction main() {\n t = \"ab\"\n n = 4\n print(t + n * 2, \" \", n "
     "* 2 + t, \" \","
     " f(t, n), \" \", f(n, 1) + t, \" \", t == \"ab\", \" \", t < \"b\", \" \", -n + !t)\n if t { "
     "print(\"yes\") }\n"
     " v = [1, 2, 3]\n print(v + 1 * 2)\n}\n",
     0},
    {"an integer remainder by zero inside a computation",
     "function main() {\n a = 5\n b = a - 5\n print(a * 2 + a % b)\n}\n", 0},
    {"a comparison of a vector inside a test",
     "function main() {\n v = [1, 2, 3]\n if v.x + 1 > 0 { print(v.y) }\n if v * 2 < 3 { print(1) }\n}\n", 0},
    {"texts compared, joined, tested and assigned inside computations",
     "function main() {\n same = 0\n before = 0\n for i = 0; i < 12; i++ {\n  t = \"item\" + i % 10\n"
     "  if t == \"item3\" || t == 7 { same++ }\n  if t < \"item2\" && t >= \"item\" { before++ }\n"
     "  w = t + \"/\" + [1, 2.5, i] + 0.1 + (t > \"item5\")\n  if w > \"item8\" { print(w) }\n"
     "  if w + \"\" { same += 10 }\n  t = t\n  w = t + t\n  while w <= \"item0\" { w = w + \"z\" }\n }\n"
     " print(same, \" \", before, \" \", t, \" \", w, \" \", \"a\" == \"a\", \" \", t != \"b\")\n"
     " e = \"\"\n if e { print(\"empty is true\") }\n for k = 0; k < 21; k++ { e = e + e + \"x\" }\n"
     " print(length(e))\n}\n",
     0},
    {"integers, numbers and vectors joined to texts",
     "function main() {\n m = -2147483647 - 1\n k = \"n\" + m + \" \" + -5 + 0 + \" \" + 2147483647 + \" \" "
     "+ 0\n"
     " k = k + \" \" + 1.5 + \" \" + 1e20 + \" \" + -0.0 + \" \" + [1, -2, 1e-7] + 7 % 4\n print(k)\n}\n",
     0},
    {"texts inside computations meeting what they cannot combine",
     "function main() {\n t = \"ab\"\n n = t + 1\n if t + 1 > 3 { print(n) }\n}\n", 0},
    {"a text join reassigning a variable the value stack shows",
     "function grow() {\n global g\n g = g + \"more text than before\"\n return length(g)\n}\n"
     "function main() {\n global g\n g = \"g\"\n print(g, \" \", grow(), \" \", g)\n g = \"short\"\n"
     " print(g + grow(), \" \", g)\n}\n",
     0},
    {"texts grown by +=: literals, list entries, joins, itself, numbers and vectors, a shown text",
     "function grow(p) {\n p += \"!\"\n p += p\n return p\n}\n"
     "function more() {\n global g\n g += \"more\"\n return 1\n}\n"
     "function main() {\n global g\n t = \"\"\n for i = 0; i < 5; i++ { t += \"ab,\" }\n"
     " l = [: \"x\", 2, [1, 2, 3] :]\n t += l[0]\n t += l[0] + i + \"/\"\n t += t\n n = 3\n n += \"z\"\n"
     " print(t, \" \", n, \" \", grow(\"q\"))\n u = \"u\"\n u += 4\n u += [1, 2, 3]\n u += l[2]\n"
     " v = 1.5\n v += l[1]\n g = \"g\"\n print(g, more(), g)\n g += g + more()\n"
     " print(u, \" \", v, \" \", g)\n w = \"w\"\n w -= \"x\"\n}\n",
     0},
    {"a text grown by += from a name without a value",
     "function main() {\n t = \"a\"\n t += q\n print(t)\n}\n", 0},
    {"the user stops a loop of text joins",
     "function main() {\n for i = 0; i >= 0; i++ { t = \"n\" + i\n if t == \"n5\" { x = t + t } }\n}\n", 4},
    {"list entries read inside computations: numbers, vectors, texts, lists in lists",
     "function main() {\n l = [: 1, 2.5, [1, 2, 3], \"t\", [: 7, [: 8 :] :] :]\n s = 0\n"
     " for i = 0; i < 2; i++ { s += l[i] * 2 + l[1] }\n v = l[2] * l[0] + [l[0], 0, l[1]]\n"
     " t = l[3]\n if l[3] == \"t\" && l[4][1][0] == 8 { print(\"found\") }\n x = l[4][0] + l[1.9]\n"
     " w = \"x\" + l[3] + l[0]\n u = l[4]\n m = l[4][1]\n print(s, \" \", v, \" \", t, \" \", x, \" \", w, "
     "\" \","
     " u, \" \", m, \" \", l[3] + 1, \" \", l[-0.5])\n for each e in l { print(e) }\n"
     " for each k, e in [: 4, \"f\" :] { print(k, e) }\n}\n",
     0},
    {"list entries read at the edges: index -1, the length, not whole, not a number, no list",
     "function main() {\n l = [: 1, 2 :]\n t = \"ab\"\n n = 3\n print(t[1], l[1])\n"
     " if n { print(l[n - 2]) }\n x = l[n - 1]\n}\n",
     0},
    {"a list index of -1", "function main() {\n l = [: 1 :]\n i = -1\n print(l[i] + 1)\n}\n", 0},
    {"a list index given as a text", "function main() {\n l = [: 1 :]\n s = l[\"0\"] * 2\n}\n", 0},
    {"an entry read of a number", "function main() {\n n = 4\n if n[0] > 1 { print(n) }\n}\n", 0},
    {"an index beyond 32 bits", "function main() {\n l = [: 1 :]\n x = 1 + l[4294967296]\n}\n", 0},
    {"built-in calls: arguments of every kind, changed lists, results pushed, assigned and dropped",
     "function one() { return 1 }\nfunction main() {\n l = [::]\n for i = 0; i < 5; i++ { append(l, i * 0.5) "
     "}\n"
     " append(l, \"t\" + 1)\n append(l, [1, 2, 3])\n insert(l, 0, \"first\")\n n = length(l)\n"
     " print(n, \" \", l, \" \", remove(l, 1), \" \", length(l) * 2 + one(), \" \", find(l, 1.5))\n"
     " append(l, l)\n print(l)\n m = l\n append(m, 9)\n print(length(l), \" \", length(m))\n"
     " x = put(l, 0, \"a\" + n)\n y = put(l, 1, \"b\" + n) + put(l, 2, \"c\" + n)\n"
     " print(x, \" \", y, \" \", upper(\"ab\" + 3), \" \", sqrt(16) + abs(-2), \" \", part(l, 1, 2))\n"
     " s = join(split(\"a,b,c\", \",\"), \"-\")\n print(s, \" \", length(s), \" \", type(l), "
     "text(one()))\n}\n",
     0},
    {"a built-in's join result made in a recursive call",
     "function f(n) {\n l = [: 0 :]\n if n == 0 { return \"\" }\n return put(l, 0, \"n\" + n) + f(n - 1)\n}\n"
     "function main() { print(f(4)) }\n",
     0},
    {"built-in calls that fail: arguments of the wrong kind, a variable without a value, a changed non-list",
     "function main() {\n l = [: 1 :]\n print(length(l) + length(\"abc\"))\n n = 5\n append(n, 1)\n}\n", 0},
    {"a built-in given a variable without a value", "function main() {\n print(1, q)\n}\n", 0},
    {"a built-in of a wrong kind in a test",
     "function main() {\n l = [: 1 :]\n if length(l) > 0 { print(\"yes\") }\n if length(5) { print(1) }\n}\n",
     0},
    {"the user stops a loop of list appends",
     "function main() {\n l = [::]\n for i = 0; i >= 0; i++ { append(l, i)\n s = l[i] + length(l) }\n}\n", 4},
    {"step mode switched on by a built-in call inside a statement",
     "function main() {\n l = [: 1 :]\n append(l, step(1))\n print(l)\n}\n", 0},
    {"lists given to variables: literals, lists, entries that are lists, itself and its own entry",
     "gl = [: 0 :]\nfunction main() {\n global gl\n l = [: 1, [: 2, 3 :], \"t\" :]\n k = l\n append(k, 4)\n"
     " gl = k\n e = l[1]\n append(e, 5)\n m = [: [: 1 :], [: [: 6 :] :] :]\n for each x in m { print(x, "
     "length(x)) }\n"
     " m = m[1]\n m = m[0]\n l = l\n n = none\n n = l\n print(l, \" \", k, \" \", gl, \" \", e, \" \", m, \" "
     "\", n)\n"
     " for i = 0; i < 3; i++ {\n  r = [: i, [: i :] :]\n  q = r[1]\n  r = q\n }\n print(r, q)\n}\n",
     0},
    {"lists joined inside computations: given, pushed, compared, joined again, in a loop",
     "function main() {\n l = [: 1, \"a\" :]\n k = l + [: [: 2 :] :]\n m = k + k + l\n print(l + l, "
     "length(m), m == k + k + l)\n"
     " for i = 0; i < 3; i++ {\n  l = l + [: i :]\n  if l + l != k { print(length(l + [::])) }\n }\n "
     "print(l, \" \", k)\n"
     "}\n",
     0},
    {"a list joined to a text", "function main() {\n l = [: 1 :]\n t = \"a\"\n print(l + t)\n}\n", 0},
    {"built-ins' values given to variables: numbers, texts of themselves, lists, compound assignments",
     "function main() {\n t = \"ab\"\n l = [: 3, 1 :]\n x = 16\n for i = 0; i < 3; i++ {\n  x = sqrt(x)\n  n "
     "= length(t)\n"
     "  t = upper(t + i)\n  u = part(t, 1)\n  l = sort(l + [: i :])\n  s = length(l)\n  s += length(u)\n"
     "  t += part(u, 0, 1)\n  x *= abs(-2)\n  z = find(l, 1)\n }\n print(x, \" \", n, \" \", t, \" \", u, "
     "\" \", l, \" \", s, \" \", z)\n"
     "}\n",
     0},
    {"a built-in's value that its assignment cannot take",
     "function main() {\n n = 1\n t = \"ab\"\n n -= part(t, 1)\n print(n)\n}\n", 0},
    {"a built-in that fails before its value is given", "function main() {\n x = 1\n x = sqrt(\"a\")\n}\n",
     0},
    {"step mode over built-ins' values given to variables",
     "function main() {\n l = [: 1 :]\n n = step(1)\n m = length(l)\n m += length(l)\n print(n, "
     "m)\n}\n",
     0},
    {"the user stops a loop of built-ins' values given to variables",
     "function main() {\n l = [: 1 :]\n for i = 0; i >= 0; i++ {\n  n = length(l)\n  t = text(n)\n }\n}\n",
     5},
    {"text and list entries pushed and given to built-ins, the list changed by the call",
     "function main() {\n names = [: \"a\", \"bb\", [: 1, \"c\" :] :]\n for i = 0; i < 2; i++ {\n  "
     "print(names[i], length(names[i]))\n"
     "  n = length(names[2]) + length(names[2][1])\n  print(names[2][1], n, names[i] == \"a\", names[2] == "
     "[: 1, \"c\" :])\n }\n"
     " print(names[0], remove(names, 0), names[0], insert(names, 0, names[1]), names)\n switch names[0] {\n "
     "case \"bb\": print(\"bb\")\n }\n"
     "}\n",
     0},
    {"a text entry beyond its list given to a built-in",
     "function main() {\n l = [: \"a\" :]\n print(l[0], l[1])\n}\n", 0},
    {"a list given to a component", "function main() {\n l = [: 1 :]\n v = [1, 2, 3]\n k = l\n v.x = k\n}\n",
     0},
    {"a list added to a number", "function main() {\n l = [: 1 :]\n n = 2\n k = l\n n += k\n}\n", 0},
    {"a list given from a name without a value",
     "function main() {\n l = [: 1 :]\n k = l\n if length(l) > 1 { q = 1 }\n k = q\n}\n", 0},
    {"characters of texts: tests, assignments, joins, for each, indices not whole",
     "function main() {\n t = \"abc\"\n u = \"\"\n for each c in t { u += c + c }\n c = t[1]\n"
     " if t[0] == \"a\" && t[2] != c { print(\"yes\") }\n w = t[0] + t[1.7] + t[2]\n for i = 0; i < 3; i++ "
     "{\n"
     "  d = t[i]\n  if d > \"a\" { u = u + d }\n }\n e = (u + t)[3]\n print(u, \" \", c, \" \", w, \" \", d, "
     "\" \", e)\n"
     "}\n",
     0},
    {"a character beyond its text", "function main() {\n t = \"ab\"\n i = 2\n c = t[i]\n}\n", 0},
    {"a character before its text", "function main() {\n t = \"ab\"\n if t[-1] == \"a\" { print(t) }\n}\n",
     0},
    {"equality across kinds: lists, none, vectors, texts, numbers",
     "function main() {\n l = [: 1, \"a\" :]\n k = l\n z = none\n t = \"a\"\n v = [1, 2, 3]\n"
     " n = (l == k) * 1 + (z == none) * 2 + (l == 1) * 4 + (t == l) * 8 + (none == 0) * 16 + (v == k) * 32\n"
     " if l == k && z == none { n += 64 }\n if l != [: 1 :] { n += 128 }\n m = (l == [: 1, \"a\" :]) + (l[1] "
     "== t)\n"
     " print(n, \" \", m)\n}\n",
     0},
    {"equality with a name without a value",
     "function main() {\n z = none\n if z { q = 1 }\n n = (z == q)\n}\n", 0},
    {"texts before a built-in's arguments: literals, variables, joins, changed variables",
     "function main() {\n t = \"ab\"\n l = [: 1 :]\n for i = 0; i < 2; i++ {\n"
     "  print(\"n=\", length(t), \" \" + t + i, length(t + t), t)\n  print(t, \"-\", part(t, 1), \"-\", "
     "append(l, i))\n"
     "  s = \"x\" + i + length(\"yz\" + t)\n  print(s)\n }\n print(l)\n}\n",
     0},
    {"a text before a built-in that fails", "function main() {\n t = \"ab\"\n print(\"n=\", length(5))\n}\n",
     0},
    {"step mode over list assignments, characters and texts before a built-in",
     "function main() {\n l = [: 1 :]\n step(1)\n k = l\n c = \"ab\"[1]\n print(\"n=\", length(k))\n"
     " e = [: k :][0]\n print(e, c)\n}\n",
     0},
    {"the user stops a loop of list assignments and characters",
     "function main() {\n l = [: 1, 2 :]\n t = \"ab\"\n for i = 0; i >= 0; i++ { k = l\n c = t[i % 2]\n"
     " print(\"i\", length(c)) }\n}\n",
     5},
    {"the user stops a computation made of calls",
     "function f(n) {\n if n < 1 { return 0 }\n return f(n - 1) + f(n - 1)\n}\nfunction main() {\n "
     "print(f(8))\n}\n",
     3},
};

// The fixture holds nothing itself; the state shared by the runs is in globals that runWith sets
// and puts back. Each entry of the table becomes one test, so a difference in one program is
// reported under its name and does not keep the others from running.
class CompiledAndTokenRuns : public ::testing::TestWithParam<Program> {};

// Finds or builds the source, runs it compiled and then token by token, and compares what the two
// runs left. The token run serves as the reference, so a behaviour that is the same in both passes
// here whatever it is; what a script ought to print has to be tested elsewhere.
TEST_P(CompiledAndTokenRuns, Agree) {
    // A reference to the parameter that the test framework keeps for the length of the test, so
    // nothing is copied and p.source can be read below.
    const Program &p = GetParam();
    // The programs without a source fill the value stack up to its last
    // entry, or one beyond, with the chain's last operand.
    std::string name = p.name;
    // These matter only for programs without a source. The flag over is used as a number: it adds
    // 0 or 1 to the count of waiting values, which is the whole difference between filling the
    // last entry and needing one more. In the names, "nearly full" is not searched for; it is
    // simply what the absence of "overflow" means.
    bool term = name.find("term") != std::string::npos, over = name.find("overflow") != std::string::npos;
    // The counts below are chosen so that waiting values and operands add up to 100 where the
    // stack must just suffice, and to 101 where it must not. For a + 1 that is 98 + 2 or 99 + 2;
    // for a + a * 2, whose three operands are all waiting before the product is made, 97 + 3 or 98
    // + 3. Changing the size of the value stack means changing each of these counts.
    std::string source;
    // A given source has to be tried first, since names of such programs contain the same phrases:
    // "a call assigned to a variable nested too deep" would otherwise be replaced by a generated
    // text. After that the first phrase found decides. An assignment is a statement and cannot be
    // an argument, so it is put in a function h, called as the last argument while the zeros of
    // main still wait. With two arguments it needs 97 + 3 entries; without arguments 98 + 2; and
    // "beyond" uses 99 zeros and the 0 of 0 + h(), so that the reference itself is number 101.
    if (p.source)
        source = p.source;
    else if (name.find("without arguments assigned") != std::string::npos)
        // The reference and the value of a call without arguments in a
        // function called while 98 values of its caller wait, 99, or 100.
        source = "function f() { return 3 }\nfunction h() {\n y = f()\n return y\n}\n" +
                 (name.find("beyond") != std::string::npos ? manyArguments(99, "0 + h()")
                                                           : manyArguments(98 + over, "h()"));
    else if (name.find("call assigned") != std::string::npos)
        // The reference and two arguments of a call in a function called
        // while 97 values of its caller wait, or 98.
        source = "function f(p, q) { return p + q }\nfunction h() {\n y = f(1, 2)\n return y\n}\n" +
                 manyArguments(97 + over, "h()");
    else if (name.find("without return") != std::string::npos)
        // A call whose none is the value stack's last entry, or one beyond.
        source = "function g() {\n}\n" + manyArguments(99, over ? "1 + g()" : "g()");
    else if (name.find("comparison") != std::string::npos)
        // A function's comparison while 98 values of its caller wait.
        source = "a = 1\nfunction g() {\n if a + a * 2 < 9 { return 1 }\n return 0\n}\n" +
                 manyArguments(98, "g()");
    else
        source = manyArguments((term ? 97 : 98) + over, term ? "a + a * 2" : "a + 1");
    // The declarators of one declaration are evaluated in order, so the compiled run is completely
    // over, with its files removed and the globals put back, before the token run starts. The two
    // must not overlap, because they share the script state, the check counter and the scratch
    // files.
    RunRecord compiled = runWith(source, true, p.stopAt), tokens = runWith(source, false, p.stopAt);
    // These are EXPECT and not ASSERT checks, so that all the differences of a program are
    // reported together; a differing result is much easier to understand with the messages beside
    // it.
    EXPECT_EQ(compiled.outcome.loadResult, tokens.outcome.loadResult);
    // Compared as well as the messages, because a run could show the right text and still report
    // another end, for instance after a stop or after an error that a handler dealt with.
    EXPECT_EQ(compiled.outcome.runResult, tokens.outcome.runResult);
    // Covers the values printed and the errors shown, in their order. A stop that came one round
    // later in one of the runs is seen here if the loop prints or if the error names another line.
    EXPECT_EQ(compiled.outcome.shown, tokens.outcome.shown);
    // The programs that call step(1) or breakpoint depend on this check: stepping must pause at
    // the same statements even where the compiled run handles several operations at once. It
    // covers the end of the input too, since a program may need more than the three lines given.
    // For programs that never prompt, both texts are empty.
    EXPECT_EQ(compiled.prompts, tokens.prompts);
    // Each program shows something, so that an empty match proves nothing.
    EXPECT_FALSE(tokens.outcome.shown.empty());
}

// ValuesIn copies the entries of the table, so adding a program there is all that is needed to
// have it run. The last argument makes the test's name from the entry; the framework wants names
// that are distinct and made of letters, digits and underscores, while the entries' own names are
// phrases with blanks and punctuation.
INSTANTIATE_TEST_SUITE_P(Programs, CompiledAndTokenRuns, ::testing::ValuesIn(kPrograms),
                         parameterNameOf<Program>);

}  // namespace
