// The programs of programs/ (a counting loop, recursive calls, text
// building, a floating-point kernel, calls of three parameters, nested
// floating-point loops, text comparisons and joins, vectors with a scalar
// factor, lists) in our script language and in Lua 5.4 built from its
// release source, the first four in Python 3 too, natively in one process;
// then the wider set of shapes/ (loops, branches, calls, globals, vectors,
// texts, lists and integers as users write them), ours against Lua.
// Each benchmark iteration runs the program once; loading and compiling
// happen before the timing, and each program checks the result it computed
// (a wrong one fails the benchmark).
#include <Python.h>
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "bench/common/ratio.h"
#include "cmdscript/language/script_eval.h"
#include "cmdscript/language/script_loader.h"
#include "cmdscript/language/script_program.h"

namespace {

// The bench programs (0 to 11), then the shapes (12 on).
const char *const kPrograms[] = {
    "count",   "fib",      "text",      "kernel",  "clamp",   "grid",     "words",  "motion", "listappend",
    "listsum", "listsort", "listsplit", "collatz", "grades",  "blend",    "locals", "tak",    "globals",
    "orbit",   "labels",   "names",     "matrix",  "strides", "dispatch", "digits", "sieve"};
const int kShapesFrom = 12;
const int kProgramCount = sizeof kPrograms / sizeof kPrograms[0];

std::string programPath(const benchmark::State &state, const char *extension) {
    return std::string(QV_BENCH_PROGRAMS "/") + kPrograms[state.range(0)] + "." + extension;
}

void failWith(benchmark::State &state, const std::string &why) { state.SkipWithError(why.c_str()); }

void BM_Ours(benchmark::State &state) {
    resetScript();
    if (loadScript(programPath(state, "qvs").c_str()) != 0) return failWith(state, "the script did not load");
    for (auto _ : state)
        if (runProgram() != 0) return failWith(state, g_script.lastError);
    freeScript();
}

void BM_Lua(benchmark::State &state) {
    lua_State *L = luaL_newstate();
    luaL_openlibs(L);
    if (luaL_loadfile(L, programPath(state, "lua").c_str()) != LUA_OK)
        return failWith(state, lua_tostring(L, -1));
    for (auto _ : state) {
        lua_pushvalue(L, -1);
        if (lua_pcall(L, 0, 0, 0) != LUA_OK) return failWith(state, lua_tostring(L, -1));
    }
    lua_close(L);
}

void BM_Python(benchmark::State &state) {
    if (!Py_IsInitialized()) Py_Initialize();
    std::ifstream in(programPath(state, "py"));
    std::stringstream source;
    source << in.rdbuf();
    PyObject *code = Py_CompileString(source.str().c_str(), kPrograms[state.range(0)], Py_file_input);
    if (!code) return failWith(state, "the Python program did not compile");
    for (auto _ : state) {
        PyObject *globals = PyDict_New();
        PyDict_SetItemString(globals, "__builtins__", PyEval_GetBuiltins());
        PyObject *out = PyEval_EvalCode(code, globals, globals);
        Py_DECREF(globals);
        if (!out) {
            PyErr_Clear();
            return failWith(state, "the Python program failed");
        }
        Py_DECREF(out);
    }
    Py_DECREF(code);
}

BENCHMARK(BM_Ours)->DenseRange(0, kProgramCount - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lua)->DenseRange(0, kProgramCount - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Python)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

QV_RATIO("script counting loop vs Lua", "BM_Ours/0", "BM_Lua/0", "Lua 5.4");
QV_RATIO("script counting loop vs Python", "BM_Ours/0", "BM_Python/0", "Python 3");
QV_RATIO("script recursive calls vs Lua", "BM_Ours/1", "BM_Lua/1", "Lua 5.4");
QV_RATIO("script recursive calls vs Python", "BM_Ours/1", "BM_Python/1", "Python 3");
QV_RATIO("script text building vs Lua", "BM_Ours/2", "BM_Lua/2", "Lua 5.4");
QV_RATIO("script text building vs Python", "BM_Ours/2", "BM_Python/2", "Python 3");
QV_RATIO("script floating-point kernel vs Lua", "BM_Ours/3", "BM_Lua/3", "Lua 5.4");
QV_RATIO("script floating-point kernel vs Python", "BM_Ours/3", "BM_Python/3", "Python 3");
QV_RATIO("script three-parameter calls vs Lua", "BM_Ours/4", "BM_Lua/4", "Lua 5.4");
QV_RATIO("script nested floating-point loops vs Lua", "BM_Ours/5", "BM_Lua/5", "Lua 5.4");
QV_RATIO("script text comparisons and joins vs Lua", "BM_Ours/6", "BM_Lua/6", "Lua 5.4");
QV_RATIO("script vectors with a scalar factor vs Lua", "BM_Ours/7", "BM_Lua/7", "Lua 5.4");
QV_RATIO("script list appends vs Lua", "BM_Ours/8", "BM_Lua/8", "Lua 5.4");
QV_RATIO("script list sum by index vs Lua", "BM_Ours/9", "BM_Lua/9", "Lua 5.4");
QV_RATIO("script list sort of texts vs Lua", "BM_Ours/10", "BM_Lua/10", "Lua 5.4");
QV_RATIO("script text split and join vs Lua", "BM_Ours/11", "BM_Lua/11", "Lua 5.4");

// The shapes' ratios, "script shape NAME vs Lua", registered from the list.
const int kShapeRatios = [] {
    static std::string texts[kProgramCount][3];
    for (int i = kShapesFrom; i < kProgramCount; i++) {
        texts[i][0] = std::string("script shape ") + kPrograms[i] + " vs Lua";
        texts[i][1] = "BM_Ours/" + std::to_string(i);
        texts[i][2] = "BM_Lua/" + std::to_string(i);
        qv_bench::registerRatio({texts[i][0].c_str(), texts[i][1].c_str(), texts[i][2].c_str(), "Lua 5.4"});
    }
    return 0;
}();

}  // namespace
