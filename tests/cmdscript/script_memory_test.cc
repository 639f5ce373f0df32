// Running out of memory: a script that uses every kind of storage the
// interpreter allocates (tokens, symbols, functions, texts and their
// temporaries, texts grown in place, variables saved for recursion) is
// loaded and run with each of its allocations failing in turn.  Each run
// must either give the clean run's output or stop with the out-of-memory
// error, and give back every byte it took.
#include <gtest/gtest.h>

#include <stdio.h>

#include <string>

#include "cmdscript/language/script_code.h"
#include "cmdscript/language/script_dialog.h"
#include "cmdscript/language/script_loader.h"
#include "cmdscript/language/script_memory.h"
#include "cmdscript/language/script_program.h"
#include "tests/cmdscript/script_test_support.h"

namespace {

const char kScript[] =
    "greeting = \"hello\"\n"
    "function join(a, b) { return a + \" \" + b }\n"
    "function depth(n, t) { if n == 0 { return t }\n return depth(n - 1, t + n) }\n"
    "function mix(n, t) { if n == 0 { return t }\n return mix(n - 1, t) + mix(n - 1, n) }\n"
    "function main() {\n"
    " s = \"\"\n"
    " for i = 0; i < 40; i++ { s += \"piece\" + i }\n"
    " u = join(greeting, part(s, 0, 6))\n"
    " print(u, \" \", length(s), \" \", depth(5, \"d\"), \" \", [1, 2, 3] * 2, \" \", mix(3, \"m\"))\n"
    "}\n";

struct SweepResult {
    int32_t points = 0, survived = 0;
    int64_t leaked = 0;
};

bool outOfMemoryReported(const ScriptOutcome &out) {
    return out.errors().find(SCRIPT_NO_MEMORY) != std::string::npos;
}

// Runs `script` once cleanly (it must print `printed`) and then with each
// of its allocations failing in turn.
void sweepAllocations(const char *label, const char *script, const char *printed) {
    resetScript();  // the tables every run starts with, so that each run's held bytes compare
    scriptFailAllocationAt(0);
    int64_t before = scriptBytesHeld();
    ScriptOutcome clean = runScriptText(script);
    ASSERT_EQ(clean.runResult, 0) << clean.errors();
    ASSERT_EQ(clean.infos(), printed);
    resetScript();
    ASSERT_EQ(scriptBytesHeld(), before);

    SweepResult sweep;
    scriptFailAllocationAt(0);
    runScriptText(script);
    resetScript();
    sweep.points = scriptAllocationCount();
    for (int32_t n = 1; n <= sweep.points; n++) {
        before = scriptBytesHeld();
        scriptFailAllocationAt(n);
        ScriptOutcome out = runScriptText(script);
        scriptFailAllocationAt(0);
        resetScript();
        int64_t leak = scriptBytesHeld() - before;
        sweep.leaked += leak > 0 ? leak : -leak;
        bool asClean = out.runResult == 0 && out.errors().empty() && out.infos() == clean.infos();
        bool reported = out.runResult != 0 && outOfMemoryReported(out);
        if ((asClean || reported) && leak == 0)
            sweep.survived++;
        else
            ADD_FAILURE() << "allocation " << n << ": " << out.errors() << " / " << out.infos() << ", "
                          << leak << " bytes leaked";
    }
    printf("fault sweep %s: %d allocation points, %d survived, %lld bytes leaked\n", label, (int)sweep.points,
           (int)sweep.survived, (long long)sweep.leaked);
    EXPECT_GT(sweep.points, 100);
    EXPECT_EQ(sweep.survived, sweep.points);
    EXPECT_EQ(sweep.leaked, 0);
}

TEST(OutOfMemory, EveryAllocationOfLoadingAndRunningMayFail) {
    sweepAllocations("cmdscript load and run", kScript, "hello piece0 270 d54321 [2, 4, 6] m137");
}

// The text and dialog functions, with a host side that takes every dialog
// as answered with Ok and a new text in each text field.
int32_t panelsThere(void) { return 1; }
int32_t answerOk(ScriptDialog *d, char *why, int32_t capacity) {
    for (int32_t i = 0; i < d->count; i++) {
        if (d->controls[i].kind == SC_TEXT && !scriptDialogSetText(d->controls[i], "typed", 5)) {
            snprintf(why, (size_t)capacity, SCRIPT_NO_MEMORY);
            return -1;
        }
    }
    return 1;
}

const char kLibraryScript[] =
    "function main() {\n"
    " t = replace(trim(\"  a-b  \"), \"-\", \"+\")\n"
    " d = dialog(\"Settings\")\n"
    " n = addnumber(d, \"Count\", 2)\n"
    " e = addtext(d, \"Name\", upper(t))\n"
    " f = addfile(d, \"File\", lower(\"A.TXT\"))\n"
    " c = addcolour(d, \"Colour\", [1, 0, 0])\n"
    " k = addchoice(d, \"Kind\", split(\"box,ball\", \",\"), 1)\n"
    " print(pad(value(e), -6), \" \", value(f), \" \", showdialog(d), \" \", value(e), \" \", "
    "format(value(n), 1),\n"
    "  \" \", startswith(value(f), \"a\"), value(c), value(k))\n"
    "}\n";

TEST(OutOfMemory, EveryAllocationOfTheTextAndDialogFunctionsMayFail) {
    g_script.hooks.panelsAvailable = panelsThere;
    g_script.hooks.showDialog = answerOk;
    sweepAllocations("cmdscript text and dialog functions", kLibraryScript,
                     "   A+B a.txt 1 typed 2.0 1[1, 0, 0]1");
    g_script.hooks.panelsAvailable = nullptr;
    g_script.hooks.showDialog = nullptr;
}

// Lists built, shared, copied when written, nested, cut, sorted, split,
// joined, walked, handed to functions and kept in a recursion's variables.
const char kListScript[] =
    "function tail(l, n) { if n == 0 { return l }\n k = l\n remove(k, 0)\n return tail(k, n - 1) }\n"
    "function main() {\n"
    " l = [::]\n"
    " for i = 0; i < 30; i++ { append(l, \"e\" + i) }\n"
    " m = l\n"
    " m[0] = [: \"inner\", [: 1, 2 :] :]\n"
    " insert(m, 1, [1, 2, 3])\n"
    " n = part(m, 0, 3) + sort(split(\"c,a,b\", \",\"))\n"
    " t = \"\"\n"
    " for each i, v in n { t += i }\n"
    " print(length(l), \" \", l[0], \" \", n, \" \", t, \" \", join(part(tail(l, 3), 0, 3), \"+\"), \" \", "
    "find(m, \"e5\"))\n"
    "}\n";

TEST(OutOfMemory, EveryAllocationOfTheListFunctionsMayFail) {
    sweepAllocations("cmdscript lists", kListScript,
                     "30 e0 [: [: \"inner\", [: 1, 2 :] :], [1, 2, 3], \"e1\", \"a\", \"b\", \"c\" :] 012345 "
                     "e3+e4+e5 6");
}

int64_t g_mostHeld;
int noteHeld() {
    if (scriptBytesHeld() > g_mostHeld) g_mostHeld = scriptBytesHeld();
    return 0;
}

// Runs `source` compiled and token by token: it must print `printed`,
// hold at most `most` bytes more than before it at any housekeeping check
// (every 100 statements) and give back all it took.
void expectHeldAtMost(const char *source, const char *printed, int64_t most) {
    for (bool compiled : {true, false}) {
        resetScript();
        g_mostHeld = 0;
        g_script.hooks.stopRequested = noteHeld;
        setCompiling(compiled);
        int64_t before = scriptBytesHeld();
        ScriptOutcome out = runScriptText(source);
        setCompiling(true);
        g_script.hooks.stopRequested = nullptr;
        EXPECT_EQ(out.infos(), printed) << out.errors();
        EXPECT_LT(g_mostHeld - before, most) << (compiled ? "compiled" : "token by token");
        resetScript();
        EXPECT_EQ(scriptBytesHeld(), before);
    }
}

// A text that a function hands back and that goes straight on to a built-in
// lives until the statement that used it ends: a loop of such statements
// holds one copy at a time, compiled or token by token.  The program's own
// text is 10 KB; one round's copy as many again.
TEST(Temporaries, ATextReturnedIntoABuiltInIsFreedByItsStatement) {
    expectHeldAtMost(
        "function same(t) { return t }\n"
        "function main() {\n"
        " s = \"0123456789\"\n"
        " for i = 0; i < 10; i++ { s += s }\n"
        " n = 0\n"
        " for i = 0; i < 2000; i++ { n += length(same(s)) }\n"
        " print(n)\n"
        "}\n",
        "20480000", 100000);
}

// A list that nothing holds any more is freed: a loop that builds a new
// list of 1,000 entries in each round holds about one at a time (one
// list's entries and texts take some 50 KB).
TEST(Temporaries, AListNoLongerHeldIsFreed) {
    expectHeldAtMost(
        "function build(n) { l = [::]\n for i = 0; i < n; i++ { append(l, \"entry\" + i) }\n return l }\n"
        "function main() {\n"
        " n = 0\n"
        " for r = 0; r < 200; r++ { k = build(1000)\n c = k\n c[0] = 1\n n += length(part(c, 1)) }\n"
        " print(n)\n"
        "}\n",
        "199800", 1000000);
}

// A block grown step by step far beyond a megabyte (as a long list's
// entries and a long text grow), then shrunk, keeps every byte it held at
// each size; a resize that fails leaves the block as it was; the bytes
// held follow each size and go back to where they were.
TEST(Blocks, AGrowingBlockKeepsItsBytesAtEverySize) {
    scriptFailAllocationAt(0);
    int64_t before = scriptBytesHeld();
    size_t size = 1000;
    unsigned char *block = (unsigned char *)scriptAlloc(size);
    ASSERT_NE(block, nullptr);
    for (size_t i = 0; i < size; i++)
        ASSERT_EQ(block[i], 0) << "a new block is zeroed";
    auto pattern = [](size_t i) { return (unsigned char)(i * 7 + i / 4099); };
    for (size_t i = 0; i < size; i++)
        block[i] = pattern(i);
    const size_t kSizes[] = {3000,    700000,   1048576, 1500000, 3000000,
                             6500000, 13000000, 2000000, 40,      9000000};
    for (size_t next : kSizes) {
        scriptFailAllocationAt(1);
        EXPECT_EQ(scriptResize(block, next), nullptr);
        scriptFailAllocationAt(0);
        for (size_t i = 0; i < size; i += 997)
            ASSERT_EQ(block[i], pattern(i)) << "a failed resize to " << next << " changed byte " << i;
        unsigned char *grown = (unsigned char *)scriptResize(block, next);
        ASSERT_NE(grown, nullptr) << next;
        block = grown;
        size_t kept = next < size ? next : size;
        for (size_t i = 0; i < kept; i++)
            ASSERT_EQ(block[i], pattern(i)) << "resized from " << size << " to " << next << ", byte " << i;
        for (size_t i = kept; i < next; i++)
            block[i] = pattern(i);
        size = next;
        EXPECT_EQ(scriptBytesHeld(), before + (int64_t)size);
    }
    scriptFree(block);
    EXPECT_EQ(scriptBytesHeld(), before);
    unsigned char *large = (unsigned char *)scriptAlloc(5000000);
    ASSERT_NE(large, nullptr);
    for (size_t i = 0; i < 5000000; i += 4096)
        ASSERT_EQ(large[i], 0) << "a new large block is zeroed, where an old one lay too";
    scriptFree(large);
    scriptReleaseSpare();
    EXPECT_EQ(scriptBytesHeld(), before);
}

}  // namespace
