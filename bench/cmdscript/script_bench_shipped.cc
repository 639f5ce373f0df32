// The programs of programs/ as users run them: `qvhost script` with
// the 32-bit cmdscript.p module against the 32-bit Lua 5.4 interpreter
// built from its release source with the same cross compiler, each run as
// a process of its own under Wine.  The run of an empty program is
// subtracted from each, so that start-up (loading the host and its
// modules, or the interpreter) is left out.  A program that computed a
// wrong result fails its process, and the benchmark with it.
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::string g_bin;  // folder of this executable, qvhost.exe and lua_peer.exe

// Seconds one run of `commandLine` took, or -1 when it could not start or
// exited with a status other than 0.
double runOnce(const std::string &commandLine) {
    STARTUPINFOA start;
    PROCESS_INFORMATION process;
    ZeroMemory(&start, sizeof start);
    start.cb = sizeof start;
    // Its output (the host's messages) is not ours to show.
    start.dwFlags = STARTF_USESTDHANDLES;
    HANDLE nul = CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    SetHandleInformation(nul, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    start.hStdOutput = start.hStdError = nul;
    start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    std::string line = commandLine;
    LARGE_INTEGER frequency, begin, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&begin);
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr, g_bin.c_str(), &start,
                        &process)) {
        CloseHandle(nul);
        return -1;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    QueryPerformanceCounter(&end);
    DWORD status = 1;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    CloseHandle(nul);
    if (status != 0) return -1;
    return (double)(end.QuadPart - begin.QuadPart) / (double)frequency.QuadPart;
}

// The times of `rounds` runs of each command line, run in turns so that a
// slower spell of the machine does not fall on some of them only; empty
// when a command line failed (and the runs stop there).
std::vector<std::vector<double>> timesOfEach(int rounds, const std::vector<std::string> &commandLines) {
    std::vector<std::vector<double>> times(commandLines.size());
    for (int i = 0; i < rounds; i++)
        for (size_t k = 0; k < commandLines.size(); k++) {
            double t = runOnce(commandLines[k]);
            if (t < 0) {
                times[k].clear();
                return times;
            }
            times[k].push_back(t);
        }
    return times;
}

// The fastest, the middle and the slowest of some times.
struct Spread {
    double best, median, worst;
};

Spread spreadOf(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return {times.front(), times[times.size() / 2], times.back()};
}

std::string ours(const char *program) {
    return "\"" + g_bin + "qvhost.exe\" script \"" + g_bin + "..\\bench_programs\\" + program + ".qvs\"";
}

std::string lua(const char *program) {
    return "\"" + g_bin + "lua_peer.exe\" \"" + g_bin + "..\\bench_programs\\" + program + ".lua\"";
}

}  // namespace

// Without arguments every bench program is run; with --shapes every program
// of the wider set; otherwise the programs named, of either set.
int main(int argc, char **argv) {
    char self[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, self, sizeof self);
    std::string path(self, n);
    g_bin = path.substr(0, path.find_last_of('\\') + 1);

    // The fastest of several runs: starting a process under Wine is noisy.
    // Each program runs for about half a second or more, and its start-up
    // is measured in turns with it, since the cost of starting moves over
    // time.
    const int rounds = 7;
    struct Program {
        const char *program;
        const char *name;
    };
    const Program bench[] = {{"count", "counting loop"},
                             {"fib", "recursive calls"},
                             {"text", "text building"},
                             {"kernel", "floating-point kernel"},
                             {"clamp", "three-parameter calls"},
                             {"grid", "nested floating-point loops"},
                             {"words", "text comparisons and joins"},
                             {"motion", "vectors with a scalar factor"},
                             {"listappend", "list appends"},
                             {"listsum", "list sum by index"},
                             {"listsort", "list sort of texts"},
                             {"listsplit", "text split and join"}};
    // The wider set (shapes/), run with --shapes or by name.
    const Program shapes[] = {
        {"collatz", "shape collatz"}, {"grades", "shape grades"},   {"blend", "shape blend"},
        {"locals", "shape locals"},   {"tak", "shape tak"},         {"globals", "shape globals"},
        {"orbit", "shape orbit"},     {"labels", "shape labels"},   {"names", "shape names"},
        {"matrix", "shape matrix"},   {"strides", "shape strides"}, {"dispatch", "shape dispatch"},
        {"digits", "shape digits"},   {"sieve", "shape sieve"}};
    std::vector<Program> programs(bench, bench + sizeof bench / sizeof bench[0]);
    programs.insert(programs.end(), shapes, shapes + sizeof shapes / sizeof shapes[0]);
    bool allShapes = argc == 2 && strcmp(argv[1], "--shapes") == 0;
    for (int i = allShapes ? 2 : 1; i < argc; i++) {
        bool known = false;
        for (const auto &p : programs)
            known = known || strcmp(argv[i], p.program) == 0;
        if (!known) {
            fprintf(stderr, "bench_cmdscript_shipped: no program %s\n", argv[i]);
            return 2;
        }
    }
    int failed = 0;
    for (size_t k = 0; k < programs.size(); k++) {
        const Program &p = programs[k];
        bool isShape = k >= sizeof bench / sizeof bench[0];
        bool chosen = allShapes ? isShape : argc < 2 && !isShape;
        for (int i = 1; i < argc; i++)
            if (strcmp(argv[i], p.program) == 0) chosen = true;
        if (!chosen) continue;
        std::vector<std::vector<double>> t =
            timesOfEach(rounds, {ours("empty"), ours(p.program), lua("empty"), lua(p.program)});
        const char *runs[] = {"the empty program, ours", "ours", "the empty program, Lua", "Lua"};
        size_t bad = 0;
        while (bad < t.size() && !t[bad].empty())
            bad++;
        if (bad < t.size()) {
            fprintf(stderr, "bench_cmdscript_shipped: %s failed (%s)\n", p.program, runs[bad]);
            failed = 1;
            continue;
        }
        Spread oursStart = spreadOf(t[0]), oursRun = spreadOf(t[1]), luaStart = spreadOf(t[2]),
               luaRun = spreadOf(t[3]);
        double o = oursRun.best - oursStart.best, l = luaRun.best - luaStart.best;
        if (l <= 0) l = 1e-6;
        printf("time %s as shipped: ours %.3f s, Lua %.3f s (start-up %.3f s and %.3f s subtracted)\n",
               p.program, o, l, oursStart.best, luaStart.best);
        // How far the runs spread: the start-up's spread is the uncertainty
        // of what was subtracted.
        printf(
            "spread of the %d runs each (fastest, middle, slowest): ours start-up %.3f %.3f %.3f s, with %s "
            "%.3f %.3f %.3f s; Lua start-up %.3f %.3f %.3f s, with %s %.3f %.3f %.3f s\n",
            rounds, oursStart.best, oursStart.median, oursStart.worst, p.program, oursRun.best,
            oursRun.median, oursRun.worst, luaStart.best, luaStart.median, luaStart.worst, p.program,
            luaRun.best, luaRun.median, luaRun.worst);
        printf("ratio script %s as shipped vs Lua: %.2f (ours / Lua 5.4)\n", p.name, o / l);
        fflush(stdout);
    }
    return failed;
}
