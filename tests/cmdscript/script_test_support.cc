/*
 * Runs script text through the interpreter and gives back what it showed as plain strings. A run
 * writes a scratch file, points the message hook at the outcome's list, then resets, loads, runs
 * and frees. The hook and the compile setting are global, so runs must follow one another and not
 * overlap.
 */
#include "tests/cmdscript/script_test_support.h"

#include <ctype.h>
#include <stdio.h>
#include <sys/stat.h>

#include "cmdscript/language/script_code.h"
#include "cmdscript/language/script_eval.h"
#include "cmdscript/language/script_loader.h"
#include "cmdscript/language/script_program.h"

namespace {

// Where messages go now, or null to drop them. The caller owns the vector.
std::vector<std::string> *g_into;

void collect(int kind, const char *text) {
    if (!g_into) return;
    g_into->push_back(std::string(kind == 1 ? "E:" : kind == 2 ? "W:" : "I:") + text);
}

std::string joinedWith(const std::vector<std::string> &shown, char prefix) {
    std::string out;
    for (const std::string &s : shown) {
        // collect puts two characters before each text, so the first one exists and substr(2)
        // leaves the text alone.
        if (s[0] != prefix) continue;
        if (!out.empty()) out += "|";
        out += s.substr(2);
    }
    return out;
}

}  // namespace

std::string ScriptOutcome::infos() const { return joinedWith(shown, 'I'); }
std::string ScriptOutcome::errors() const { return joinedWith(shown, 'E'); }

void captureMessages(std::vector<std::string> *into) {
    g_into = into;
    g_script.hooks.show = collect;
}

std::string scratchPath(const char *name) { return std::string("cmdscript_") + name; }

std::string parameterName(const char *name) {
    std::string s;
    for (const char *p = name; *p; p++)
        s += isalnum((unsigned char)*p) ? *p : '_';
    return s;
}

void writeFile(const std::string &path, const std::string &text) {
    // Binary mode keeps line ends and a byte order mark exactly as given.
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) return;
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
}

ScriptOutcome runScriptText(const std::string &source) {
    static const std::string path = scratchPath("test.qvs");
    writeFile(path, source);
    ScriptOutcome out;
    captureMessages(&out.shown);
    resetScript();
    out.loadResult = loadScript(path.c_str());
    // After a failed load runResult stays -1, which tells it from a run that failed with 1.
    if (out.loadResult == 0) out.runResult = runProgram();
    freeScript();
    // The outcome is about to leave this function, so the hook must not keep its address.
    g_into = nullptr;
    remove(path.c_str());
    return out;
}

std::string firstError(const ScriptOutcome &out) {
    std::string e = out.errors();
    e = e.substr(0, e.find('|'));
    std::string file = scratchPath("test.qvs");
    // The space before "line" stays, so expected errors start with one.
    if (e.compare(0, file.size(), file) == 0) e.erase(0, file.size());
    return e;
}

std::string nestedInMain(int depth, const std::string &open, const std::string &inner,
                         const std::string &close, const std::string &after) {
    std::string s = "function main() {\n";
    for (int i = 0; i < depth; i++)
        s += open;
    s += inner;
    for (int i = 0; i < depth; i++)
        s += close;
    return s + after;
}

ScriptOutcome runBothWays(const std::string &source) {
    // The token run goes first so that compiling is left switched on afterwards.
    setCompiling(false);
    ScriptOutcome tokens = runScriptText(source);
    setCompiling(true);
    ScriptOutcome compiled = runScriptText(source);
    EXPECT_EQ(compiled.shown, tokens.shown) << "the compiled and the token run differ";
    EXPECT_EQ(compiled.runResult, tokens.runResult);
    return compiled;
}

void expectProgramCase(const ProgramCase &c) {
    ScriptOutcome out = runBothWays(c.source);
    EXPECT_EQ(out.loadResult, 0) << out.errors();
    EXPECT_EQ(firstError(out), c.error);
    EXPECT_EQ(out.runResult, c.error[0] ? 1 : 0);
    EXPECT_EQ(out.infos(), c.printed);
}

void makeFolder(const char *path) {
#ifdef _WIN32
    mkdir(path);
#else
    mkdir(path, 0777);
#endif
}
