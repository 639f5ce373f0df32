// Fuzz target: any bytes as a script, parsed, checked and run with a bound
// on the statements it may run.
#include <stdint.h>
#include <stdio.h>
#include <unistd.h>

#include <string>

#include "cmdscript/language/script_eval.h"
#include "cmdscript/language/script_loader.h"
#include "cmdscript/language/script_program.h"

namespace {

int g_checks;
int stopSoon() { return ++g_checks > 20; }  // 2000 statements
void dropMessage(int, const char *) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static std::string path = "/tmp/fuzz_cmdscript_" + std::to_string(getpid()) + ".qvs";
    static FILE *nothing = fopen("/dev/null", "r+");
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) return 0;
    fwrite(data, 1, size, f);
    fclose(f);
    g_checks = 0;
    g_script.hooks.show = dropMessage;
    g_script.hooks.stopRequested = stopSoon;
    g_script.stepIn = g_script.stepOut = nothing;
    resetScript();
    if (loadScript(path.c_str()) == 0) runProgram();
    freeScript();
    return 0;
}
