// Runs small scripts through the interpreter the way an activation does
// (reset, load, run, free) and collects what they showed.
#ifndef QV_TESTS_CMDSCRIPT_SCRIPT_TEST_SUPPORT_H
#define QV_TESTS_CMDSCRIPT_SCRIPT_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct ScriptOutcome {
    int loadResult = -1;
    int runResult = -1;              // -1 when the entry function did not run
    std::vector<std::string> shown;  // "I:", "E:" or "W:" and the text
    std::string infos() const;       // the information lines joined by "|"
    std::string errors() const;      // the error lines joined by "|"
};

// Writes `source` to a scratch file and runs it.
ScriptOutcome runScriptText(const std::string &source);
// Runs the program token by token and compiled, expects both to show the
// same and end the same, and gives the compiled run's outcome.
ScriptOutcome runBothWays(const std::string &source);
// A program and what it must show, run both ways by expectProgramCase.
struct ProgramCase {
    const char *name;
    const char *source;
    const char *printed;  // the information lines joined by "|"
    const char *error;    // the first error, file name left out; "" for none
};
void expectProgramCase(const ProgramCase &c);
// Makes a folder (no error when it is there).
void makeFolder(const char *path);
// The first error line of a run of runScriptText, without the file name.
std::string firstError(const ScriptOutcome &out);

// "function main() {", `depth` times `open`, then `inner`, `depth` times
// `close`, then `after` (which closes main).
std::string nestedInMain(int depth, const std::string &open, const std::string &inner,
                         const std::string &close, const std::string &after);

// Collects messages shown through the interpreter's hook into `into`.
void captureMessages(std::vector<std::string> *into);

// Path of a scratch file in the working directory.
std::string scratchPath(const char *name);
// A test parameter's name as GoogleTest takes it: letters and digits, the
// rest turned into '_'.
std::string parameterName(const char *name);
template <class Param>
std::string parameterNameOf(const ::testing::TestParamInfo<Param> &info) {
    return parameterName(info.param.name);
}
void writeFile(const std::string &path, const std::string &text);

#endif
