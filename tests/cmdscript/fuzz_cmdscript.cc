// Fuzz target: any bytes as a script, parsed, checked and run with a bound
// on the statements it may run, once compiled and once token by token: the
// two runs must show the same messages and give the same result.  Files
// the script reads, writes and lists are in a scratch folder of their own,
// emptied before each run; scripts that could name a file elsewhere are
// left out.
#include <dirent.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "cmdscript/language/script_code.h"
#include "cmdscript/language/script_eval.h"
#include "cmdscript/language/script_loader.h"
#include "cmdscript/language/script_program.h"

namespace {

int g_checks;
int stopSoon() { return ++g_checks > 20; }  // 2000 statements
std::vector<std::string> g_shown;
void keepMessage(int kind, const char *text) { g_shown.push_back(std::to_string(kind) + text); }

const std::string &scratchFolder() {
    static const std::string folder =
        QV_FUZZ_SCRATCH "/fuzz_cmdscript_files_" + std::to_string(getpid()) + "/";
    return folder;
}

void emptyScratchFolder() {
    mkdir(scratchFolder().c_str(), 0700);
    DIR *d = opendir(scratchFolder().c_str());
    if (!d) return;
    while (dirent *e = readdir(d))
        if (strcmp(e->d_name, ".") && strcmp(e->d_name, "..")) remove((scratchFolder() + e->d_name).c_str());
    closedir(d);
}

// A script that reads, writes or lists files and could name one outside
// the scratch folder.
bool writesElsewhere(const uint8_t *data, size_t size) {
    if (!memmem(data, size, "appendline", 10) && !memmem(data, size, "lines", 5) &&
        !memmem(data, size, "files", 5))
        return false;
    return memchr(data, '/', size) || memchr(data, '\\', size) || memchr(data, ':', size) ||
           memmem(data, size, "..", 2);
}

std::vector<std::string> runOnce(const std::string &path, bool compiled, int32_t &result) {
    static FILE *nothing = fopen("/dev/null", "r+");
    emptyScratchFolder();
    g_script.hooks.scriptFolder = scratchFolder().c_str();
    g_checks = 0;
    g_shown.clear();
    g_script.hooks.show = keepMessage;
    g_script.hooks.stopRequested = stopSoon;
    g_script.stepIn = g_script.stepOut = nothing;
    setCompiling(compiled);
    resetScript();
    result = loadScript(path.c_str());
    if (result == 0) result = 100 + runProgram();
    freeScript();
    setCompiling(true);
    return g_shown;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (writesElsewhere(data, size)) return 0;
    static std::string path = QV_FUZZ_SCRATCH "/fuzz_cmdscript_" + std::to_string(getpid()) + ".qvs";
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) return 0;
    fwrite(data, 1, size, f);
    fclose(f);
    int32_t compiledResult, tokenResult;
    std::vector<std::string> compiled = runOnce(path, true, compiledResult);
    std::vector<std::string> tokens = runOnce(path, false, tokenResult);
    // Random numbers are seeded from the clock, so runs using them differ.
    bool random = memmem(data, size, "random", 6) != nullptr;
    if (!random && (compiled != tokens || compiledResult != tokenResult)) {
        fprintf(stderr, "the compiled run and the token run differ (results %d and %d)\n",
                (int)compiledResult, (int)tokenResult);
        for (size_t i = 0; i < compiled.size() || i < tokens.size(); i++)
            fprintf(stderr, "  %s\n  %s\n", i < compiled.size() ? compiled[i].c_str() : "-",
                    i < tokens.size() ? tokens[i].c_str() : "-");
        abort();
    }
    return 0;
}
