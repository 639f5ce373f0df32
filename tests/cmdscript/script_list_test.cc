// Lists and the functions that make or take them, each program run
// compiled and token by token (both runs must show the same), with the
// errors at their edges.
#include <gtest/gtest.h>

#include <stdio.h>
#include <sys/stat.h>

#include <string>

#include "tests/cmdscript/script_test_support.h"

namespace {

using Case = ProgramCase;

// Fixture for the programs that must run to their end. It holds no state, so a row of kListCases
// depends on nothing an earlier row did. The rule behind many rows is that a list is a value:
// assigning it, passing it to a function or putting it in another list gives a copy, so after b =
// a and append(b, 3), a still shows [: 1, 2 :].
class Lists : public ::testing::TestWithParam<Case> {};

// Takes rows of both tables, since a program that ends well and one that stops with an error
// differ only in what the row expects.
void expectCase(const Case &c) { expectProgramCase(c); }

TEST_P(Lists, ShowWhatTheyShould) { expectCase(GetParam()); }

// A row holds its label, the program, what it prints and the error it ends with, empty when it
// must succeed. Arguments of one print run together without a gap, and a | parts one print from
// the next. In the append, insert and remove row the calls work from left to right: the lengths 1,
// 2, 3 and 4 give 1234, and the l after them already shows all four entries. Then remove(l, 1)
// gives 1 and leaves [: 0, "b", 3 :], so remove(l, 2) gives 3, hence 13. In the find row 124-1-10
// reads as 1, 2, 4, -1, -1, 0.
const Case kListCases[] = {
    {"a literal shows its literal form, texts quoted",
     "function main() { print([: 1, 2.5, \"a \\\"b\\\"\", [1, 2, 3], [: :], [: none :] :]) }",
     "[: 1, 2.5, \"a \\\"b\\\"\", [1, 2, 3], [::], [: none :] :]", ""},
    {"type and text of a list",
     "function main() { l = [: 1 :]\n print(type(l), \" \", text(l), \" \", type([::])) }",
     "list [: 1 :] list", ""},
    {"entries are read from 0 and written by index",
     "function main() { l = [: 10, 20, 30 :]\n l[1] = \"x\"\n l[2] = l[0] + 1\n print(l[0], l[1], l[2], \" "
     "\", l) }",
     "10x11 [: 10, \"x\", 11 :]", ""},
    {"an index given by a computation",
     "function main() { l = [: 1, 2, 3, 4 :]\n i = 1\n l[i * 2] = l[i + 2] * 10\n print(l) }",
     "[: 1, 2, 40, 4 :]", ""},
    {"lists inside lists",
     "function main() { m = [: [: 1, 2 :], [: 3, [: 4 :] :] :]\n print(m[1][1][0], \" \", length(m[0]), \" "
     "\", m) }",
     "4 2 [: [: 1, 2 :], [: 3, [: 4 :] :] :]", ""},
    {"texts of a list made at once (split, sort, part, +, a copy) replaced, removed, read and outliving it",
     "function main() { l = split(\"ab,c,,def\", \",\")\n m = l\n l[0] = \"x\"\n remove(l, 1)\n insert(l, 1, "
     "\"y\")\n"
     " append(l, l[3] + \"!\")\n t = l[3]\n s = sort(m) + part(l, 1, 2)\n l = 0\n put(m, 2, m[3])\n"
     " print(m, \" \", t, \" \", s, \" \", find(s, \"def\"), \" \", join(s, \"/\"), \" \", s == sort(s)) }",
     "[: \"ab\", \"c\", \"def\", \"def\" :] def [: \"\", \"ab\", \"c\", \"def\", \"y\", \"\" :] 3 "
     "/ab/c/def/y/ 0",
     ""},
    {"an assigned list is a copy",
     "function main() { a = [: 1, 2 :]\n b = a\n append(b, 3)\n b[0] = 9\n c = b\n remove(c, 0)\n print(a, "
     "b, c) }",
     "[: 1, 2 :][: 9, 2, 3 :][: 2, 3 :]", ""},
    {"a list in a list is a copy",
     "function main() { a = [: 1 :]\n m = [: a :]\n append(a, 2)\n print(m, a) }", "[: [: 1 :] :][: 1, 2 :]",
     ""},
    {"append, insert and remove change the variable and give the length or the entry",
     "function main() { l = [::]\n print(append(l, 1), append(l, \"b\"), insert(l, 0, 0), insert(l, 3, 3), "
     "\" \", l)\n"
     " print(remove(l, 1), remove(l, 2), \" \", l, \" \", length(l)) }",
     "1234 [: 0, 1, \"b\", 3 :]|13 [: 0, \"b\" :] 2", ""},
    {"append of the list to itself appends the old list",
     "function main() { l = [: 1 :]\n append(l, l)\n print(l) }", "[: 1, [: 1 :] :]", ""},
    {"a function's parameter is a copy",
     "function grow(l) { append(l, 9)\n return l }\n function main() { a = [: 1 :]\n b = grow(a)\n print(a, "
     "b) }",
     "[: 1 :][: 1, 9 :]", ""},
    {"find gives the first index or -1",
     "function main() { l = [: 1, \"a\", [1, 2, 3], \"a\", [: 2 :] :]\n"
     " print(find(l, \"a\"), find(l, [1, 2, 3]), find(l, [: 2 :]), find(l, 7), find([::], 1), find(l, 1.0)) "
     "}",
     "12"
     "4-1-10",
     ""},
    {"part cuts from a start for a count",
     "function main() { l = [: 0, 1, 2, 3, 4 :]\n print(part(l, 1, 2), part(l, 3), part(l, 9), part(l, -2, "
     "1), "
     "part(l, 2, -1)) }",
     "[: 1, 2 :][: 3, 4 :][::][: 0 :][::]", ""},
    {"+ joins and == compares entry by entry",
     "function main() { a = [: 1, \"x\" :]\n b = a + [: [: 2 :] :]\n"
     " print(b, \" \", a == [: 1, \"x\" :], a == b, [::] == [::], [: 1 :] == [: 1.0 :], a != b, [: 1 :] == "
     "1) }",
     "[: 1, \"x\", [: 2 :] :] 101110", ""},
    {"sort sorts numbers or texts and leaves its argument",
     "function main() { n = [: 3, -1, 2.5, 0 :]\n t = [: \"pear\", \"apple\", \"Zoo\", \"\" :]\n"
     " print(sort(n), sort(t), sort([::]), n) }",
     "[: -1, 0, 2.5, 3 :][: \"\", \"Zoo\", \"apple\", \"pear\" :][::][: 3, -1, 2.5, 0 :]", ""},
    {"for each walks the entries, with the index too",
     "function main() { s = 0\n for each v in [: 1, 2, 3 :] { s += v }\n"
     " for each i, v in [: \"a\", \"b\" :] { print(i, v) }\n for each v in [::] { print(\"never\") }\n "
     "print(s) }",
     "0a|1b|6", ""},
    {"for each takes the list as it was when the loop began",
     "function main() { l = [: 1, 2 :]\n for each v in l { append(l, v * 10)\n print(v) }\n print(l) }",
     "1|2|[: 1, 2, 10, 20 :]", ""},
    {"break and continue in a for each, and a for each in a function called again",
     "function total(l) { s = 0\n for each v in l { if v < 0 { continue }\n if v > 100 { break }\n s += v }\n"
     " return s }\n function main() { print(total([: 1, -5, 2, 500, 7 :]), \" \", total([: 4 :])) }",
     "3 4", ""},
    {"for each over a text walks its characters",
     "function main() { for each i, c in \"ab\" { print(i, c) } }", "0a|1b", ""},
    {"a list is true when it has entries",
     "function main() { if [::] { print(\"no\") }\n if [: 0 :] { print(\"yes\") }\n print(![::]) }", "yes|1",
     ""},
    {"split and join",
     "function main() { l = split(\"a,b,,c\", \",\")\n print(l, \" \", join(l, \"-\"), \" \", split(\"\", "
     "\",\"), "
     "split(\"abc\", \"\"), split(\"a--b\", \"--\"), \" \", join([: 1, 2.5, \"x\" :], \", \"), \"[\", "
     "join([::], "
     "\",\"), \"]\") }",
     "[: \"a\", \"b\", \"\", \"c\" :] a-b--c [: \"\" :][: \"a\", \"b\", \"c\" :][: \"a\", \"b\" :] 1, 2.5, "
     "x[]",
     ""},
    {"a list of 100,000 entries",
     "function main() { l = [::]\n for (i = 0; i < 100000; i++) { append(l, i) }\n s = 0.0\n"
     " for (i = 0; i < length(l); i++) { s += l[i] }\n m = l\n m[99999] = -1\n"
     " print(length(l), \" \", s, \" \", l[99999], \" \", m[99999], \" \", length(sort(m))) }",
     "100000 4999950000 99999 -1 100000", ""},
    {"a function named as a built-in does not change what the syntax means",
     "function list(a) { return 0 }\n function at(a, b) { return 0 }\n"
     " function main() { l = [: 5, 6 :]\n print(l[1]) }",
     "6", ""},
    {"the language guide's example",
     "function main() {\n l = [: 3, 1, 2 :]\n append(l, 0)\n print(sort(l), \" \", l[0], \" \", length(l), "
     "\" \", find(l, 2))\n"
     " insert(l, 0, \"first\")\n print(remove(l, 0), \" \", part(l, 1, 2))\n copy = l\n copy[0] = 99\n"
     " print(join(split(\"a,b,c\", \",\"), \" + \"))\n print([: 1, \"x\" :] + [: [: 2 :] :] == [: 1, \"x\", "
     "[: 2 :] :])\n"
     " for each i, v in [: \"Box\", \"Ball\" :] { print(i, \" \", v) }\n print(l) }",
     "[: 0, 1, 2, 3 :] 3 4 2|first [: 1, 2 :]|a + b + c|1|0 Box|1 Ball|[: 3, 1, 2, 0 :]", ""},
    {"a list made in a loop of calls",
     "function pair(a) { return [: a, a * 2 :] }\n function main() { s = 0\n"
     " for (i = 0; i < 1000; i++) { p = pair(i)\n s += p[1] - p[0] }\n print(s) }",
     "499500", ""},
};
// Makes one test of each row, named by parameterNameOf from the row. gtest refuses two tests of
// the same name in a suite, so a new row needs a label that still differs from the others once it
// has become a test name.
INSTANTIATE_TEST_SUITE_P(Lists, Lists, ::testing::ValuesIn(kListCases), parameterNameOf<Case>);

// A fixture of its own ties the error rows to a separate test name. On the Lists fixture, its test
// body would take these rows too and report them as ordinary programs.
class ListErrors : public ::testing::TestWithParam<Case> {};
TEST_P(ListErrors, StopTheRunWithTheirReason) { expectCase(GetParam()); }

// The third text is what the program printed before it stopped, the fourth the error with the line
// of the failing statement. Indexes and entries count from 0, so sort([: 1, "a" :]) names entry 1.
// An insert at the length is allowed, as a row of kListCases shows, but one past it is not. The
// join row needs two texts of 600000 characters: each fits under 1048576, their sum of 1200000
// does not. In the nesting row, 100 wraps around the empty list still work and print 1, and the
// append that would put that list one level deeper is refused.
const Case kErrorCases[] = {
    {"index -1", "function main() {\n l = [: 1 :]\n print(l[-1]) }", "",
     " line 3: index -1 is outside the list of 1 entries"},
    {"index of the length", "function main() {\n l = [: 1, 2 :]\n print(l[2]) }", "",
     " line 3: index 2 is outside the list of 2 entries"},
    {"an entry of an empty list", "function main() {\n l = [::]\n l[0] = 1 }", "",
     " line 3: index 0 is outside the list of 0 entries"},
    {"remove from an empty list", "function main() {\n l = [::]\n remove(l, 0) }", "",
     " line 3: index 0 is outside the list of 0 entries"},
    {"insert past the end", "function main() {\n l = [: 1 :]\n insert(l, 2, 0) }", "",
     " line 3: index 2 is outside the list of 1 entries"},
    {"a character past a text's end", "function main() {\n t = \"\"\n print(t[0]) }", "",
     " line 3: index 0 is outside the text of 0 characters"},
    {"an index that is no whole number", "function main() {\n l = [: 1 :]\n print(l[\"0\"]) }", "",
     " line 3: argument 2 must be a number"},
    {"append to a variable holding no list", "function main() {\n n = 3\n append(n, 1) }", "",
     " line 3: append(): 'n' holds no list"},
    {"append to a value that is no variable", "function main() {\n append([: 1 :], 1) }", "",
     " line 2: append() changes a variable: argument 1 must be a variable holding a list"},
    {"sort of mixed entries", "function main() {\n sort([: 1, \"a\" :]) }", "",
     " line 2: sort() sorts numbers or texts: entry 1 is no number"},
    {"sort of lists", "function main() {\n sort([: [::] :]) }", "",
     " line 2: sort() sorts numbers or texts: entry 0 is no number"},
    {"a list and a number do not add", "function main() {\n x = [: 1 :] + 1 }", "",
     " line 2: '+' cannot combine these values"},
    {"lists are not compared by size", "function main() {\n x = [: 1 :] < [: 2 :] }", "",
     " line 2: only numbers or texts can be compared by size"},
    {"join of no list", "function main() {\n join(\"a\", \",\") }", "", " line 2: argument 1 must be a list"},
    {"a join longer than the longest text",
     "function main() {\n l = [: pad(\"\", 600000), pad(\"\", 600000) :]\n join(l, \"\") }", "",
     " line 3: a text is longer than 1048576 characters"},
    {"lists nested deeper than 100",
     "function main() {\n l = [::]\n for i = 0; i < 100; i++ { l = [: l :] }\n print(length(l))\n"
     " for i = 0; i < 10; i++ { m = [::]\n append(m, l) } }",
     "1", " line 6: lists are nested deeper than 100"},
    {"length of a number", "function main() {\n length(3) }", "",
     " line 2: argument 1 must be a text or a list"},
    {"for each over a number", "function main() {\n for each v in 3 { }\n }", "",
     " line 2: argument 1 must be a text or a list"},
};
INSTANTIATE_TEST_SUITE_P(Lists, ListErrors, ::testing::ValuesIn(kErrorCases), parameterNameOf<Case>);

// Syntax mistakes show while the program is loaded, before any statement runs, so these rows check
// the load result and expect no output. The missing closers are noticed at the next token that
// cannot continue the list or index: the } in the first row, the 2 after 1 in the second, the = in
// the third.
TEST(ListSyntax, MistakesAreReportedWhereTheyAre) {
    struct Mistake {
        const char *source, *error;
    } const kMistakes[] = {
        {"function main() {\n l = [: 1, 2\n }", "expected ',' or ':]' to close '[:'"},
        {"function main() {\n l = [: 1 2 :]\n }", "expected ',' or ':]' to close '[:'"},
        {"function main() {\n l = [: 1 :]\n l[0 = 2\n }", "expected ']' to close '['"},
        {"function main() {\n for each v of [: 1 :] { }\n }", "expected 'in'"},
    };
    for (const Mistake &m : kMistakes) {
        // A fresh outcome for each row keeps the errors of one mistake from answering for the
        // next. The checks below are EXPECTs, so a row that fails does not hide the rows after it.
        ScriptOutcome out = runScriptText(m.source);
        EXPECT_NE(out.loadResult, 0) << m.source;
        // Looks for the message anywhere in the report, so whatever stands before or after it does
        // not matter. The source is printed on failure because the rows have no labels.
        EXPECT_NE(out.errors().find(m.error), std::string::npos) << m.source << ": " << out.errors();
    }
}

// ---- files ----------------------------------------------------------------

TEST(ListFiles, LinesAreWrittenAndReadBack) {
    // Clears what an earlier run may have left, so that the lines read back can only come from
    // this program. A missing file is fine here, which is why the result is not looked at.
    remove("cmdscript_lines.txt");
    ScriptOutcome out = runBothWays(
        "function main() {\n writelines(\"cmdscript_lines.txt\", [: \"one\", 2, \"\", \"four\" :])\n"
        " print(readlines(\"cmdscript_lines.txt\"))\n writelines(\"cmdscript_lines.txt\", [::])\n"
        " print(readlines(\"cmdscript_lines.txt\")) }");
    EXPECT_EQ(out.errors(), "");
    // The number 2 comes back as the text "2", because a file holds only text, while the empty
    // entry keeps its place as an empty line. Writing [::] replaces the four old lines and reads
    // back as no entries, not as one empty entry.
    EXPECT_EQ(out.infos(), "[: \"one\", \"2\", \"\", \"four\" :]|[::]");
}

TEST(ListFiles, LineEndsOfEitherKindAndALastLineWithoutOne) {
    // Four lines in one file: a ends with \r\n and must lose both characters, b ends with \n, the
    // second \n in a row makes an empty line, and c has no line end but still counts.
    writeFile("cmdscript_read.txt", "a\r\nb\n\nc");
    ScriptOutcome out = runBothWays("function main() { print(readlines(\"cmdscript_read.txt\")) }");
    EXPECT_EQ(out.infos(), "[: \"a\", \"b\", \"\", \"c\" :]");
}

TEST(ListFiles, FilesListsTheMatchingFilesSorted) {
    makeFolder("cmdscript_listed");
    // A folder whose name matches *.txt: it must stay out of the result, which shows that files()
    // goes by kind as well as by name.
    makeFolder("cmdscript_listed/sub.txt");
    // b.txt is made before a.txt, so a listing in order of creation would not pass as a sorted
    // one.
    writeFile("cmdscript_listed/b.txt", "");
    writeFile("cmdscript_listed/a.txt", "");
    writeFile("cmdscript_listed/c.qvs", "");
    ScriptOutcome out = runBothWays(
        "function main() { print(files(\"cmdscript_listed\", \"*.txt\"), files(\"cmdscript_listed\", "
        "\"?.*\"), "
        "files(\"cmdscript_listed\", \"x*\")) }");
    EXPECT_EQ(out.errors(), "");
    // The pattern ?.* wants exactly one character before the dot, so it takes c.qvs as well as the
    // two .txt files. A pattern that matches nothing, such as x*, gives an empty list and no
    // error.
    EXPECT_EQ(out.infos(), "[: \"a.txt\", \"b.txt\" :][: \"a.txt\", \"b.txt\", \"c.qvs\" :][::]");
}

TEST(ListFiles, FailuresNameTheFileAndTheReason) {
    makeFolder("cmdscript_folder");
    // Must be gone before the loop, as the first row reads it as a missing file and the last one
    // names it as a missing folder.
    remove("cmdscript_missing.txt");
    struct Failure {
        const char *call, *error;
    } const kFailures[] = {
        {"readlines(\"cmdscript_missing.txt\")", "readlines: cannot read "},
        {"readlines(\"cmdscript_folder\")", "it is a folder"},
        {"writelines(\"cmdscript_folder\", [::])", "writelines: cannot write "},
        {"writelines(\"\", [::])", "writelines() needs a file name: argument 1 is empty"},
        {"writelines(\"cmdscript_x.txt\", 3)", "argument 2 must be a list"},
        {"files(\"cmdscript_missing.txt\", \"*\")", "there is no such folder"},
    };
    for (const Failure &f : kFailures) {
        // The call is put on a line of its own, with a print after it. If the call failed without
        // stopping the run, "never" would appear and the empty-output check below would catch it.
        ScriptOutcome out =
            runBothWays(std::string("function main() {\n ") + f.call + "\n print(\"never\") }");
        EXPECT_EQ(out.infos(), "") << f.call;
        // Only a part of the message is compared, because the full text may also hold the file's
        // name or a reason worded by the system.
        EXPECT_NE(firstError(out).find(f.error), std::string::npos) << f.call << ": " << firstError(out);
    }
}

// A file marked read-only is refused and keeps its lines.
TEST(ListFiles, AFileThatCannotBeWrittenKeepsItsOldLines) {
    const char *path = "cmdscript_kept.txt";
    // A run that was cut short may have left the file read-only, and then writeFile could not fill
    // it again. On the first run there is no file yet and the failure of chmod does no harm.
    chmod(path, 0644);
    writeFile(path, "old\n");
    chmod(path, 0444);
    // Tries whether the read-only mark binds this user at all: root, for one, may write
    // regardless. Append mode asks for write access without emptying the file, so the probe itself
    // leaves the old line alone.
    FILE *probe = fopen(path, "ab");
    if (probe) {
        fclose(probe);
        // GTEST_SKIP returns from the test at once, so the file must be closed and made writable
        // before it.
        chmod(path, 0644);
        GTEST_SKIP() << "this user may write read-only files";
    }
    ScriptOutcome out =
        runBothWays("function main() {\n writelines(\"cmdscript_kept.txt\", [: \"new\" :]) }");
    // Made writable again before the checks, since ASSERT_NE leaves the test early when it fails
    // and would otherwise leave a read-only file behind.
    chmod(path, 0644);
    EXPECT_NE(firstError(out).find("writelines: cannot write"), std::string::npos) << firstError(out);
    // Read directly and in binary, so the check does not lean on readlines and sees the bytes as
    // they are, line end included.
    FILE *f = fopen(path, "rb");
    ASSERT_NE(f, nullptr);
    char text[16] = "";
    size_t n = fread(text, 1, sizeof text - 1, f);
    fclose(f);
    // Compares exactly the n bytes read. The buffer takes up to 15 and the old content is 4, so an
    // emptied file, a replaced line and an added one would each show up as a difference.
    EXPECT_EQ(std::string(text, n), "old\n");
}

}  // namespace
