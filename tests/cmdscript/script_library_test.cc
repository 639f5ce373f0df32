// The text, file and dialog functions, each program run compiled and token
// by token (both runs must show the same), with the errors at their edges.
// Dialogs here go to a stand-in for the host's side that plays the user;
// the panels themselves are driven by real input in script_host_test.cc.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#include <sys/resource.h>
#endif

#include "cmdscript/language/script_code.h"
#include "cmdscript/language/script_dialog.h"
#include "cmdscript/language/script_files.h"
#include "cmdscript/language/script_program.h"
#include "tests/cmdscript/script_test_support.h"

namespace {

using Case = ProgramCase;

// Runs the cases that need neither files nor dialogs. A ProgramCase lists the name, the program,
// the messages joined by |, and the expected error, empty when there is to be none; the error
// starts with the blank before the word line.
class Library : public ::testing::TestWithParam<Case> {};

// Shared by the parameterized test and by the loops over the dialog tables, so all the tables are
// checked alike.
void expectCase(const Case &c) { expectProgramCase(c); }

// Some results worked out: format(-1.25, 1) gives -1.2, as -1.25 is exact in binary and the tie
// goes to the even digit; -0.001 with 2 decimals loses its sign with its digits. A negative width
// puts the blanks in front, so pad(42, -5) is three blanks and 42. The refused replace would make
// 1000 * 2000 = 2000000 characters. A line feed at the end of a text adds no empty message, but
// print of an empty text does, hence the last | of the last case.
const Case kTextCases[] = {
    {"upper and lower change ASCII letters only",
     "function main() { print(upper(\"Box 3a_z\"), \" \", lower(\"MiXeD 9\"), \" [\", upper(\"\"), \"] \", "
     "upper(\"\xe9t\xe9\")) }",
     "BOX 3A_Z mixed 9 [] \xe9T\xe9", ""},
    {"trim takes blanks off both ends",
     "function main() { print(\"[\", trim(\"  a b \\t\\n\"), \"][\", trim(\"\"), \"][\", trim(\" \\t \"), "
     "\"]\") "
     "}",
     "[a b][][]", ""},
    {"replace replaces every piece from the left",
     "function main() { print(replace(\"a-b-c\", \"-\", \"+\"), \" \", replace(\"aaa\", \"aa\", \"b\"), \" "
     "\", "
     "replace(\"abc\", \"x\", \"y\"), \" [\", replace(\"\", \"a\", \"b\"), \"][\", replace(\"abab\", \"ab\", "
     "\"\"), \"] \", replace(\"ab\", \"b\", \"bb\")) }",
     "a+b+c ba abc [][] abb", ""},
    {"replace with an empty piece is an error", "function main() {\n print(replace(\"abc\", \"\", \"x\")) }",
     "", " line 2: replace() needs a piece to look for: argument 2 is empty"},
    {"replace that would grow past the longest text is refused",
     "function main() {\n t = pad(\"\", 1000)\n u = replace(t, \" \", pad(\"\", 2000))\n print(\"never\") }",
     "", " line 3: a text is longer than 1048576 characters"},
    {"replace of a number is an error", "function main() {\n replace(12, \"1\", \"2\") }", "",
     " line 2: argument 1 must be a text"},
    {"startswith and endswith",
     "function main() { print(startswith(\"render.tga\", \"render\"), endswith(\"render.tga\", \".tga\"), "
     "startswith(\"a\", \"ab\"), endswith(\"a\", \"ba\"), endswith(\"\", \"\"), startswith(\"abc\", \"\"), "
     "endswith(\"abc\", \"b\"), type(endswith(\"a\", \"a\"))) }",
     "1100110integer", ""},
    {"format writes fixed notation",
     "function main() { print(format(3.14159, 2), \" \", format(2, 0), \" \", format(7, 3), \" \", "
     "format(-0.001, 2), \" \", format(-1.25, 1), \" \", format(1e20, 1), \" \", format(1 / 0, 2), \" \", "
     "format(-1 / 0, 1), \" \", format(0.5, 30)) }",
     "3.14 2 7.000 0.00 -1.2 100000000000000000000.0 inf -inf 0.500000000000000000000000000000", ""},
    {"format with negative decimals is an error", "function main() {\n format(1, -1) }", "",
     " line 2: format() takes 0 to 30 decimals, not -1"},
    {"format with too many decimals is an error", "function main() {\n format(1, 31) }", "",
     " line 2: format() takes 0 to 30 decimals, not 31"},
    {"format of a text is an error", "function main() {\n format(\"1\", 2) }", "",
     " line 2: argument 1 must be a number"},
    {"pad fills to the width on either side",
     "function main() { print(pad(\"ab\", 5), \"|\", pad(\"ab\", -5), \"|\", pad(\"abcdef\", 3), \"|\", "
     "pad(\"abcdef\", -3), \"|\", pad(\"ab\", 0), \"|\", pad(\"\", -3), \"|\", pad(42, -5), \"|\", pad(\"\", "
     "0), \"|\") }",
     "ab   |   ab|abcdef|abcdef|ab|   |   42||", ""},
    {"pad past the longest text is refused", "function main() {\n pad(\"x\", -2000000) }", "",
     " line 2: a text is longer than 1048576 characters"},
    {"pad with a width of no whole number is an error", "function main() {\n pad(\"x\", 1 / 0) }", "",
     " line 2: argument 2 must be a whole number within 32 bits"},
    {"print shows each line of a text as its own message",
     "function main() { print(\"a\\nb\", 3)\n print(\"one\\n\\ntwo\\n\")\n print(\"a\\n\", "
     "\"b\", \"\\n\", 4)\n print(\"\") }",
     "a|b3|one||two|a|b|4|", ""},
};

TEST_P(Library, PrintsWhatTheFunctionGives) { expectCase(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Texts, Library, ::testing::ValuesIn(kTextCases), parameterNameOf<Case>);

TEST(LibraryTexts, ALongLineAfterALineFeedKeeps511Characters) {
    // The second line has 601 characters, 600 blanks and a z. The first 511 are kept, so the z
    // must be gone.
    ScriptOutcome out = runBothWays("function main() { print(\"a\\n\", pad(\"\", 600) + \"z\") }");
    EXPECT_EQ(out.infos(), "a|" + std::string(511, ' '));
}

TEST(LibraryTexts, WarnShowsEachLineAsItsOwnWarning) {
    ScriptOutcome out = runBothWays("function main() { warn(\"w1\\nw2\", 3) }");
    EXPECT_EQ(out.shown, (std::vector<std::string>{"W:cmdscript_test.qvs line 1: w1",
                                                   "W:cmdscript_test.qvs line 1: w23"}));
}

// ---- files ---------------------------------------------------------------

std::string readFile(const std::string &path) {
    std::string s;
    // Binary mode, so that the line ends come back exactly as they were written on each platform.
    FILE *f = fopen(path.c_str(), "rb");
    // Stands for a file that cannot be opened, so that a test can tell a missing file from an
    // empty one.
    if (!f) return "(missing)";
    // c is an int, because a char could not keep EOF apart from the byte 255.
    for (int c; (c = fgetc(f)) != EOF;)
        s += (char)c;
    fclose(f);
    return s;
}

std::string lines(std::initializer_list<const char *> each) {
    std::string s;
    // Every entry gets a line end, the last one too, so the entries one, 2 and an empty text make
    // three line ends.
    for (const char *l : each)
        s += std::string(l) + kScriptLineEnd;
    return s;
}

// A fresh folder for the script's files, which is also the script's folder.
class LibraryFiles : public ::testing::Test {
  protected:
    // After SetUp this is a path that ends in a slash, so tests add a file's name directly. The
    // script hook points into this string, so it must not be changed while the hook is set.
    std::string folder;
    void SetUp() override {
        // Named after the running test, so tests do not find each other's files.
        folder = scratchPath("files_") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Clears what an earlier run of the same test left; a test that writes under another name
        // needs it added here, or it starts with old content. sub comes last, as rmdir removes
        // only an empty folder. Failures are ignored, since the files may not exist.
        for (const char *f : {"log.txt", "old.txt", "kept.txt", "sub/inner.txt"})
            remove((folder + "/" + f).c_str());
        rmdir((folder + "/sub").c_str());
        mkdirHere(folder);
        // The module gives the script's folder as a full path.
        char here[512];
        // Takes the scratch path as relative to the working directory. If that cannot be found
        // out, the path starts with a dot instead.
        folder = std::string(getcwd(here, sizeof here) ? here : ".") + "/" + folder + "/";
        // Must come after the last change to folder, whose characters the hook points to.
        g_script.hooks.scriptFolder = folder.c_str();
    }
    // The hook is global while folder goes away with the fixture, so a pointer left behind would
    // dangle. This also undoes a folder that the test set itself.
    void TearDown() override { g_script.hooks.scriptFolder = nullptr; }
    // On Windows mkdir takes no mode. The result is not looked at, so a folder that is already
    // there is accepted.
    static void mkdirHere(const std::string &path) {
#ifdef _WIN32
        mkdir(path.c_str());
#else
        mkdir(path.c_str(), 0755);
#endif
    }
    // The names in the folder other than . and .., for files left behind.
    bool onlyFile(const char *name) {
        // Looks at two names: name must be a file, and name with .1.tmp added must not exist.
        return scriptFileKind(folder + name) == SF_FILE &&
               scriptFileKind(folder + name + ".1.tmp") == SF_NONE;
    }
};

TEST_F(LibraryFiles, AppendLineMakesTheFileAndAddsLinesInTheScriptsFolder) {
    // Run once and not both ways, since a second run would append the three lines again. The
    // number 2 is written as its text, and an empty text still makes a line.
    ScriptOutcome out = runScriptText(
        "function main() {\n appendline(\"log.txt\", \"one\")\n appendline(\"log.txt\", 2)\n "
        "appendline(\"log.txt\", "
        "\"\")\n print(exists(\"log.txt\"), exists(\"nothing.txt\"), exists(\"\"), "
        "type(exists(\"log.txt\"))) }");
    EXPECT_EQ(out.errors(), "");
    // A missing file and an empty name both give 0 and no error; the last part shows that the
    // answer is an integer.
    EXPECT_EQ(out.infos(), "100integer");
    EXPECT_EQ(readFile(folder + "log.txt"), lines({"one", "2", ""}));
    EXPECT_TRUE(onlyFile("log.txt"));
    // A relative name resolved against the working directory instead of the script's folder would
    // show here.
    EXPECT_EQ(scriptFileKind("log.txt"), SF_NONE) << "written into the working directory";
}

TEST_F(LibraryFiles, AppendLineEndsAnUnfinishedLastLineFirst) {
    writeFile(folder + "old.txt", "first\nsecond");
    ScriptOutcome out = runBothWays("function main() {\n appendline(\"old.txt\", \"third\\nfourth\") }");
    EXPECT_EQ(out.errors(), "");
    // Compiled and token run each appended once.
    std::string added = std::string("third\nfourth") + kScriptLineEnd;
    // The line end after second is added once: the second run finds the last line finished. The
    // line feed between third and fourth stays as given, whatever kScriptLineEnd is.
    EXPECT_EQ(readFile(folder + "old.txt"), std::string("first\nsecond") + kScriptLineEnd + added + added);
}

TEST_F(LibraryFiles, AnAbsoluteNameIsTakenAsItIs) {
    std::string absolute = folder + "kept.txt";
    // A folder that is not there: if the absolute name were put behind it, the write would fail.
    // The member folder still holds the real path for the check of the content.
    g_script.hooks.scriptFolder = "/no/such/folder/";
    // Single quotes make a raw text, so backslashes in a path reach appendline unchanged.
    ScriptOutcome out = runScriptText("function main() {\n appendline('" + absolute +
                                      "', \"x\")\n print(exists('" + absolute + "')) }");
    EXPECT_EQ(out.errors(), "");
    EXPECT_EQ(out.infos(), "1");
    EXPECT_EQ(readFile(folder + "kept.txt"), lines({"x"}));
}

TEST_F(LibraryFiles, ExistsTellsOfFilesAndFolders) {
    mkdirHere(folder + "sub");
    writeFile(folder + "sub/inner.txt", "x");
    // exists counts a folder as much as a file, so only sub/none gives 0. The name made by here
    // must be found like the bare one.
    ScriptOutcome out = runBothWays(
        "function main() { print(exists(\"sub\"), exists(\"sub/inner.txt\"), exists(\"sub/none\"), "
        "exists(here(\"sub\"))) }");
    EXPECT_EQ(out.errors(), "");
    EXPECT_EQ(out.infos(), "1101");
}

struct FileError {
    const char *name;
    const char *source;
    const char *error;  // after "line 2: "; FOLDER stands for the script's folder
};

// The test makes sub but not missing, so the third case also shows that appendline does not create
// folders. The first and the last two are refused for the argument itself, and their messages hold
// no path.
const FileError kFileErrors[] = {
    {"an empty name", "appendline(\"\", \"x\")", "appendline() needs a file name: argument 1 is empty"},
    {"a folder", "appendline(\"sub\", \"x\")", "appendline: cannot write FOLDERsub: it is a folder"},
    {"a missing folder", "appendline(\"missing/x.txt\", \"x\")",
     "appendline: cannot write FOLDERmissing/x.txt: No such file or directory"},
    {"a name of no text", "appendline(3, \"x\")", "argument 1 must be a text"},
    {"exists of no text", "exists(none)", "argument 1 must be a text"},
};

TEST_F(LibraryFiles, FailuresNameTheFileAndTheReason) {
    mkdirHere(folder + "sub");
    for (const FileError &e : kFileErrors) {
        ScriptOutcome out =
            runBothWays(std::string("function main() {\n ") + e.source + "\n print(\"never\") }");
        std::string expected = std::string(" line 2: ") + e.error;
        // A message has at most one placeholder, and 6 is its length. folder ends in a slash, so
        // FOLDERsub becomes the full path of sub.
        size_t at = expected.find("FOLDER");
        if (at != std::string::npos) expected.replace(at, 6, folder);
        EXPECT_EQ(firstError(out), expected) << e.name;
        // The word never would show up here if the script went on after the error.
        EXPECT_EQ(out.infos(), "") << e.name;
    }
    // The refused write must not have put a file in the folder's place.
    EXPECT_EQ(scriptFileKind(folder + "sub"), SF_FOLDER);
}

// A write that fails half-way (here: the file-size limit of the process,
// which holds even for the superuser) leaves the old file whole and no
// temporary file behind.
#ifndef _WIN32
TEST_F(LibraryFiles, AWriteThatFailsLeavesTheOldFileWhole) {
    // Longer than the 1000 bytes allowed below, so it has to be written before the limit is set,
    // and the old text with a line added cannot fit under it.
    std::string old(4000, 'o');
    writeFile(folder + "kept.txt", old);
    struct rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    // Only the soft limit is lowered. With the hard limit kept, the process may raise the soft one
    // again without special rights.
    struct rlimit small = saved;
    small.rlim_cur = 1000;
    // By default SIGXFSZ ends the process. Ignored, it lets the write fail with an error, whose
    // text is File too large, so this must come before the limit is set.
    void (*was)(int) = signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    ScriptOutcome out = runScriptText("function main() {\n appendline(\"kept.txt\", \"new\") }");
    // Put back before the first check, as the limit holds for whatever this process writes, test
    // reports included.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, was);
    EXPECT_EQ(firstError(out), " line 2: appendline: cannot write " + folder + "kept.txt: File too large");
    EXPECT_EQ(readFile(folder + "kept.txt"), old);
    EXPECT_TRUE(onlyFile("kept.txt"));
}
#endif

#ifdef _WIN32
// A file another program holds open without sharing it cannot be written:
// refused before anything is written.
TEST_F(LibraryFiles, AFileHeldOpenElsewhereIsRefusedAndKept) {
    writeFile(folder + "kept.txt", "old\n");
    // The 0 after GENERIC_READ is the share mode: while this handle is open, other attempts to
    // open the file fail.
    HANDLE held =
        CreateFileA((folder + "kept.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    // Without the handle the rest would say nothing about a file that is held open, so the test
    // ends here.
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    ScriptOutcome out = runScriptText("function main() {\n appendline(\"kept.txt\", \"new\") }");
    // Closed before the content is read back, because readFile would be shut out as well.
    CloseHandle(held);
    EXPECT_EQ(firstError(out), " line 2: appendline: cannot write " + folder + "kept.txt: Permission denied");
    EXPECT_EQ(readFile(folder + "kept.txt"), "old\n");
    EXPECT_TRUE(onlyFile("kept.txt"));
}
#endif

// A file marked read-only is refused before anything is written.
TEST_F(LibraryFiles, AReadOnlyFileIsRefusedAndKept) {
    writeFile(folder + "kept.txt", "old\n");
    chmod((folder + "kept.txt").c_str(), 0444);
    // The mode does not stop a superuser, so the test tries for itself. Append mode leaves the
    // content alone if the file does open.
    FILE *probe = fopen((folder + "kept.txt").c_str(), "ab");
    if (probe) {
        fclose(probe);
        // Made writable again on both ways out, so that the next SetUp can remove the file;
        // Windows does not delete a read-only one.
        chmod((folder + "kept.txt").c_str(), 0644);
        GTEST_SKIP() << "this user may write read-only files";
    }
    ScriptOutcome out = runScriptText("function main() {\n appendline(\"kept.txt\", \"new\") }");
    chmod((folder + "kept.txt").c_str(), 0644);
    EXPECT_EQ(firstError(out), " line 2: appendline: cannot write " + folder + "kept.txt: Permission denied");
    EXPECT_EQ(readFile(folder + "kept.txt"), "old\n");
    EXPECT_TRUE(onlyFile("kept.txt"));
}

// ---- dialogs ---------------------------------------------------------------

// Plays the host's side of dialogs: records what it was asked to show and
// answers as the user would, changing every value on Ok.
struct PlayedUser {
    // What panelsThere answers; false plays a host that has the hook but no panels.
    bool panels = true;
    int32_t answer = 1;  // 1 Ok, 0 Cancel, -1 cannot show
    // One description for each dialog shown, in order.
    std::vector<std::string> shown;
} g_user;

int32_t panelsThere(void) { return g_user.panels; }

std::string describe(const ScriptDialog &d) {
    // Gives the title and then the same fields for every control, whether its kind uses them or
    // not: a number 5 called Count reads 0 Count 5 0..0 w0 '' 0,0,0, where the first 0 is the
    // kind. The expected texts below depend on this layout.
    std::string s = d.title;
    for (int32_t i = 0; i < d.count; i++) {
        const ScriptDialogControl &c = d.controls[i];
        // snprintf cuts off what does not fit, so a very long caption or text would be described
        // only in part. The items are added outside this buffer.
        char text[160];
        snprintf(text, sizeof text, " | %d %s %g %d..%d w%d '%s' %g,%g,%g", (int)c.kind, c.caption, c.number,
                 (int)c.low, (int)c.high, (int)c.width, c.text, c.colour[0], c.colour[1], c.colour[2]);
        s += text;
        for (int32_t k = 0; k < c.itemCount; k++)
            s += std::string(k ? "," : " items ") + c.items[k];
    }
    return s;
}

int32_t showPlayed(ScriptDialog *d, char *why, int32_t capacity) {
    // Recorded before the answer, so the description holds what the script set and not what the
    // user made of it.
    g_user.shown.push_back(describe(*d));
    // The reason goes into the caller's buffer, cut to its capacity, and only for the answer that
    // means the dialog cannot be shown.
    if (g_user.answer < 0) snprintf(why, (size_t)capacity, "no screen");
    // Cancel and failure return before any control is touched.
    if (g_user.answer != 1) return g_user.answer;
    for (int32_t i = 0; i < d->count; i++) {
        ScriptDialogControl &c = d->controls[i];
        // With the values of kEveryKind every control ends up changed, so one that is not read
        // back shows: 3 goes to the slider's top of 9, and Box becomes Box!.
        switch (c.kind) {
        case SC_BOOL:
            c.number = !c.number;
            break;
        case SC_SLIDER:
            c.number = c.high;
            break;
        case SC_TEXT:
        case SC_FILE: {
            std::string t = std::string(c.text) + "!";
            scriptDialogSetText(c, t.c_str(), t.size());
            break;
        }
        case SC_COLOUR:
            c.colour[0] = 1, c.colour[1] = 0, c.colour[2] = 0.5;
            break;
        case SC_CHOICE:
            // Items count from 0, so this is the last one, index 2 of three.
            c.number = c.itemCount - 1;
            break;
        default:
            // Plain and real numbers: 5 becomes 11 and 2.5 becomes 6.
            c.number = c.number * 2 + 1;
        }
    }
    return 1;
}

class LibraryDialogs : public ::testing::Test {
  protected:
    void SetUp() override {
        // g_user is shared by the tests, so each starts with panels there, the answer Ok and
        // nothing shown.
        g_user = PlayedUser();
        g_script.hooks.panelsAvailable = panelsThere;
        g_script.hooks.showDialog = showPlayed;
    }
    // The hooks are global; left in place, they would give tests outside this fixture a played
    // user.
    void TearDown() override {
        g_script.hooks.panelsAvailable = nullptr;
        g_script.hooks.showDialog = nullptr;
    }
};

// Makes a control of each kind except the choice and prints the values before and after showing
// the dialog, with the result of showdialog in between. Both prints read the same controls, so the
// second shows whether the answers came back.
const char kEveryKind[] =
    "function main() {\n d = dialog(\"Settings\")\n n = addnumber(d, \"Count\", 5)\n r = addreal(d, "
    "\"Size\", "
    "2.5)\n s = addslider(d, \"Level\", 1, 9, 3)\n b = addbool(d, \"Shadows\", true)\n t = addtext(d, "
    "\"Name\", \"Box\", 12)\n f = addfile(d, \"Report\", 'C:\\r.txt')\n c = addcolour(d, \"Colour\", [0.2, "
    "0.4, 1])\n"
    " print(type(d), \" \", type(n), \" \", value(n), \" \", type(value(n)), \" \", value(r), \" \", "
    "value(s), "
    "\" \", value(b), \" \", value(t), \" \", value(f), \" \", value(c))\n"
    " print(showdialog(d))\n"
    " print(value(n), \" \", value(r), \" \", value(s), \" \", value(b), \" \", value(t), \" \", value(f), "
    "\" "
    "\", value(c)) }";

TEST_F(LibraryDialogs, EveryControlKindShowsItsValueAndReadsWhatTheUserGave) {
    ScriptOutcome out = runBothWays(kEveryKind);
    EXPECT_EQ(out.errors(), "");
    EXPECT_EQ(out.infos(),
              "dialog control 5 integer 2.5 3 1 Box C:\\r.txt [0.2, 0.4, 1]|1|11 6 9 0 Box! C:\\r.txt! [1, "
              "0, 0.5]");
    ASSERT_EQ(g_user.shown.size(), 2u);  // once in each run
    // The second run must start from the script's own values again, not from the answers given in
    // the first.
    EXPECT_EQ(g_user.shown[1], g_user.shown[0]);
    // The kinds count from 0 to 6 in the order the script adds them. The width 30 is what a file
    // field gets when the script names none.
    EXPECT_EQ(
        g_user.shown[0],
        "Settings | 0 Count 5 0..0 w0 '' 0,0,0 | 1 Size 2.5 0..0 w0 '' 0,0,0 | 2 Level 3 1..9 w0 '' 0,0,0 | "
        "3 Shadows 1 0..0 w0 '' 0,0,0 | 4 Name 0 0..0 w12 'Box' 0,0,0 | 5 Report 0 0..0 w30 'C:\\r.txt' "
        "0,0,0 | 6 Colour 0 0..0 w0 '' 0.2,0.4,1");
}

TEST_F(LibraryDialogs, CancelKeepsTheValuesAndTheDialogCanBeShownAgain) {
    g_user.answer = 0;
    // A control can still be added after the dialog was shown: the first showing has N alone, the
    // second N and B. Both start at 0, as no value is given, and Cancel leaves them there; with
    // the 0 that each showdialog gives, this makes 00|000.
    ScriptOutcome out = runScriptText(
        "function main() {\n d = dialog(\"Again\")\n n = addnumber(d, \"N\")\n print(showdialog(d), "
        "value(n))\n"
        " m = addbool(d, \"B\")\n print(showdialog(d), value(n), value(m)) }");
    EXPECT_EQ(out.errors(), "");
    EXPECT_EQ(out.infos(), "00|000");
    ASSERT_EQ(g_user.shown.size(), 2u);
    EXPECT_EQ(g_user.shown[1], "Again | 0 N 0 0..0 w0 '' 0,0,0 | 3 B 0 0..0 w0 '' 0,0,0");
}

TEST_F(LibraryDialogs, ValuesAreBoundedWhenGiven) {
    // 99 comes down to the slider's top of 10 and -9 up to its bottom of -5; without a start value
    // a slider stands at its lowest, 4. In the colour 2 becomes 1, while -1 and the NaN from 0 / 0
    // become 0. A text that is not empty counts as true for addbool, and addtext takes a number as
    // its text.
    ScriptOutcome out = runBothWays(
        "function main() { d = dialog(\"\")\n print(value(addslider(d, \"s\", 0, 10, 99)), \" \", "
        "value(addslider(d, "
        "\"t\", -5, 5, -9)), \" \", value(addslider(d, \"u\", 4, 4)), \" \", value(addcolour(d, \"c\", [2, "
        "-1, 0 / "
        "0])), \" \", value(addcolour(d, \"k\")), \" \", value(addbool(d, \"b\", \"yes\")), \" [\", "
        "value(addtext(d, "
        "\"e\")), \"] \", value(addtext(d, \"n\", 42))) }");
    EXPECT_EQ(out.errors(), "");
    EXPECT_EQ(out.infos(), "10 -5 4 [1, 0, 0] [0, 0, 0] 1 [] 42");
}

// Several cases go just one past a limit: 262 characters for 261, 300 for 299, a width of 81 for
// 80. The wide slider spans 2147483647 + 2147483648 = 4294967295, more than the 2147483647
// allowed. In the last case the output forty proves that 40 controls were accepted before the next
// one was refused.
const Case kDialogErrors[] = {
    {"a dialog of no text", "function main() {\n dialog(1) }", "", " line 2: argument 1 must be a text"},
    {"an add to no dialog", "function main() {\n addnumber(5, \"n\") }", "",
     " line 2: argument 1 must be a dialog made by dialog()"},
    {"an add to a control",
     "function main() { d = dialog(\"d\")\n c = addbool(d, \"b\")\n addbool(c, \"x\") }", "",
     " line 3: argument 1 must be a dialog made by dialog()"},
    {"the value of a dialog", "function main() { d = dialog(\"d\")\n value(d) }", "",
     " line 2: argument 1 must be a control of a dialog"},
    {"the value of a number", "function main() {\n value(3) }", "",
     " line 2: argument 1 must be a control of a dialog"},
    {"closing a dialog", "function main() { d = dialog(\"d\")\n close(d) }", "",
     " line 2: argument 1 must be an open progress display"},
    {"a caption of no text", "function main() { d = dialog(\"d\")\n addreal(d, 5) }", "",
     " line 2: argument 2 must be a text"},
    {"a slider upside down", "function main() { d = dialog(\"d\")\n addslider(d, \"s\", 5, 1) }", "",
     " line 2: addslider() needs its lowest value (argument 3) not above its highest (argument 4)"},
    {"a slider wider than 32 bits count",
     "function main() { d = dialog(\"d\")\n addslider(d, \"s\", -2147483647 - 1, 2147483647) }", "",
     " line 2: addslider() takes a range of at most 2147483647"},
    {"a real of no finite number", "function main() { d = dialog(\"d\")\n addreal(d, \"r\", 1 / 0) }", "",
     " line 2: argument 3 must be a finite number"},
    {"a text field of width 0", "function main() { d = dialog(\"d\")\n addtext(d, \"t\", \"x\", 0) }", "",
     " line 2: argument 4 must be a width from 1 to 80 characters"},
    {"a file field too wide", "function main() { d = dialog(\"d\")\n addfile(d, \"f\", \"x\", 81) }", "",
     " line 2: argument 4 must be a width from 1 to 80 characters"},
    {"a text longer than its field holds",
     "function main() { d = dialog(\"d\")\n addtext(d, \"t\", pad(\"\", 262)) }", "",
     " line 2: argument 3 is longer than the 261 characters the field holds"},
    {"a file name longer than its field holds",
     "function main() { d = dialog(\"d\")\n addfile(d, \"f\", pad(\"\", 300)) }", "",
     " line 2: argument 3 is longer than the 299 characters the field holds"},
    {"a colour of no vector", "function main() { d = dialog(\"d\")\n addcolour(d, \"c\", 1) }", "",
     " line 2: argument 3 must be a vector"},
    {"more controls than a dialog holds",
     "function main() { d = dialog(\"d\")\n for i = 0; i < 40; i++ { addbool(d, \"b\") }\n "
     "print(\"forty\")\n "
     "addbool(d, \"one more\") }",
     "forty", " line 4: a dialog holds at most 40 controls"},
};

// A list of one item has only the index 0, so 1 and -1 are both outside; such an index is refused,
// not bounded like a slider's start value.
const Case kChoiceErrors[] = {
    {"a choice of no list", "function main() { d = dialog(\"d\")\n addchoice(d, \"c\", \"a\") }", "",
     " line 2: argument 3 must be a list of the items to choose from"},
    {"a choice of no items", "function main() { d = dialog(\"d\")\n addchoice(d, \"c\", [::]) }", "",
     " line 2: addchoice() needs at least one item to choose from"},
    {"a chosen index past the items",
     "function main() { d = dialog(\"d\")\n addchoice(d, \"c\", [: 1 :], 1) }", "",
     " line 2: index 1 is outside the list of 1 entries"},
    {"a chosen index of -1", "function main() { d = dialog(\"d\")\n addchoice(d, \"c\", [: 1 :], -1) }", "",
     " line 2: index -1 is outside the list of 1 entries"},
    {"more items than a choice offers",
     "function main() { d = dialog(\"d\")\n l = [::]\n for i = 0; i < 65; i++ { append(l, i) }\n"
     " addchoice(d, \"c\", l) }",
     "", " line 4: addchoice() offers at most 64 items"},
};

TEST_F(LibraryDialogs, AChoiceOffersTheItemsOfAListAndGivesTheChosenIndex) {
    for (int32_t answer : {1, 0}) {
        g_user.answer = answer;
        // SetUp runs once for both passes, so the dialog of the first must be cleared for the
        // count below.
        g_user.shown.clear();
        // print works out its arguments from left to right, so value(c) gives the start index
        // before showdialog and the user's choice after it.
        ScriptOutcome out = runScriptText(
            "function main() { d = dialog(\"Pick\")\n items = [: \"Box\", 2.5, \"Ball\" :]\n"
            " c = addchoice(d, \"Shape\", items, 1)\n first = addchoice(d, \"First\", [: \"only\" :])\n"
            " print(value(c), value(first), showdialog(d), value(c), \" \", items[value(c)]) }");
        EXPECT_EQ(out.errors(), "");
        // With Ok the parts are 1, 0, 1 and then 2, the last index, which picks Ball. With Cancel
        // they are 1, 0, 0 and still 1, which picks 2.5.
        EXPECT_EQ(out.infos(), answer ? "1012 Ball" : "1001 2.5");
        ASSERT_EQ(g_user.shown.size(), 1u);
        // The search begins at the caption, so it does not depend on the number of the kind. The
        // item 2.5 is handed over as text.
        EXPECT_NE(g_user.shown[0].find("Shape 1 0..0 w0 '' 0,0,0 items Box,2.5,Ball"), std::string::npos)
            << g_user.shown[0];
    }
    // Run inside this fixture, because dialog() fails without the hooks that SetUp installs.
    for (const Case &c : kChoiceErrors) {
        SCOPED_TRACE(c.name);
        expectCase(c);
    }
}

TEST_F(LibraryDialogs, ErrorsAtTheEdges) {
    for (const Case &c : kDialogErrors) {
        // One test covers the whole table, so the trace is what names the case when a check inside
        // expectCase fails.
        SCOPED_TRACE(c.name);
        expectCase(c);
    }
}

TEST_F(LibraryDialogs, ADialogThatCannotBeShownIsARunError) {
    g_user.answer = -1;
    ScriptOutcome out =
        runScriptText("function main() { d = dialog(\"d\")\n showdialog(d)\n print(\"never\") }");
    // The words no screen are what showPlayed wrote into its buffer; they must come through to the
    // script's error.
    EXPECT_EQ(firstError(out), " line 2: the dialog could not be shown: no screen");
}

TEST_F(LibraryDialogs, WithoutThePanelServicesDialogSaysSo) {
    const char kNoPanels[] =
        " line 2: dialog() needs the host's panel services (\"QVPanelServices\"), which this host does not "
        "offer";
    // First the hooks are there but answer no, further down there are none at all. Both must give
    // the same message, and already at dialog(), before anything is shown.
    g_user.panels = false;
    ScriptOutcome out = runBothWays("function main() {\n dialog(\"d\")\n print(\"never\") }");
    EXPECT_EQ(firstError(out), kNoPanels);
    EXPECT_EQ(out.infos(), "");
    g_script.hooks.panelsAvailable = nullptr;
    g_script.hooks.showDialog = nullptr;
    out = runScriptText("function main() {\n dialog(\"d\") }");
    EXPECT_EQ(firstError(out), kNoPanels);
}

}  // namespace
