// Four programs (a counting loop, recursive calls, text building, vector
// arithmetic) in our script language, in Lua 5.4 and in Python 3.  Each
// benchmark iteration runs the program once; loading and compiling happen
// before the timing.
#include <Python.h>
#include <benchmark/benchmark.h>

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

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

struct Program {
    const char *name;
    const char *ours;    // a script whose main() is the program
    const char *lua;     // a chunk defining run()
    const char *python;  // a module defining run()
};

const Program kPrograms[] = {
    {"count", "function main() { i = 0\n while i < 100000 { i = i + 1 } }",
     "function run() local i = 0 while i < 100000 do i = i + 1 end end",
     "def run():\n    i = 0\n    while i < 100000:\n        i = i + 1\n"},
    {"recursion",
     "function fib(n) { if n < 2 { return n }\n return fib(n - 1) + fib(n - 2) }\n"
     "function main() { for k = 0; k < 20; k++ { fib(9) } }",
     "local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end\n"
     "function run() for k = 0, 19 do fib(9) end end",
     "def fib(n):\n    if n < 2:\n        return n\n    return fib(n - 1) + fib(n - 2)\n"
     "def run():\n    for k in range(20):\n        fib(9)\n"},
    {"text", "function main() { s = \"\"\n for i = 0; i < 2000; i++ { s = s + \"item \" + i + \";\" } }",
     "function run() local s = '' for i = 0, 1999 do s = s .. 'item ' .. i .. ';' end end",
     "def run():\n    s = ''\n    for i in range(2000):\n        s = s + 'item ' + str(i) + ';'\n"},
    {"vector",
     "function main() { v = [0, 0, 0]\n d = [1, 2, 3]\n for i = 0; i < 10000; i++ { v = v + d * 0.5 - v * "
     "0.01 } }",
     "function run() local v = {0, 0, 0} local d = {1, 2, 3}\n"
     " for i = 0, 9999 do v = {v[1] + d[1] * 0.5 - v[1] * 0.01, v[2] + d[2] * 0.5 - v[2] * 0.01,"
     " v[3] + d[3] * 0.5 - v[3] * 0.01} end end",
     "def run():\n    v = (0.0, 0.0, 0.0)\n    d = (1.0, 2.0, 3.0)\n    for i in range(10000):\n"
     "        v = (v[0] + d[0] * 0.5 - v[0] * 0.01, v[1] + d[1] * 0.5 - v[1] * 0.01,"
     " v[2] + d[2] * 0.5 - v[2] * 0.01)\n"},
};

const Program &program(const benchmark::State &state) { return kPrograms[state.range(0)]; }

void failWith(benchmark::State &state, const std::string &why) { state.SkipWithError(why.c_str()); }

void BM_Ours(benchmark::State &state) {
    const Program &p = program(state);
    std::string path = "/tmp/bench_cmdscript_" + std::to_string(getpid()) + ".qvs";
    FILE *f = fopen(path.c_str(), "wb");
    fputs(p.ours, f);
    fclose(f);
    resetScript();
    int32_t loaded = loadScript(path.c_str());
    remove(path.c_str());
    if (loaded != 0) return failWith(state, "the script did not load");
    for (auto _ : state)
        if (runProgram() != 0) return failWith(state, g_script.lastError);
    freeScript();
}

void BM_Lua(benchmark::State &state) {
    lua_State *L = luaL_newstate();
    luaL_openlibs(L);
    if (luaL_dostring(L, program(state).lua) != LUA_OK) return failWith(state, lua_tostring(L, -1));
    for (auto _ : state) {
        lua_getglobal(L, "run");
        if (lua_pcall(L, 0, 0, 0) != LUA_OK) return failWith(state, lua_tostring(L, -1));
    }
    lua_close(L);
}

void BM_Python(benchmark::State &state) {
    if (!Py_IsInitialized()) Py_Initialize();
    PyObject *globals = PyDict_New();
    PyDict_SetItemString(globals, "__builtins__", PyEval_GetBuiltins());
    PyObject *r = PyRun_String(program(state).python, Py_file_input, globals, globals);
    if (!r) return failWith(state, "the Python program did not load");
    Py_DECREF(r);
    PyObject *run = PyDict_GetItemString(globals, "run");
    for (auto _ : state) {
        PyObject *out = PyObject_CallNoArgs(run);
        if (!out) return failWith(state, "the Python program failed");
        Py_DECREF(out);
    }
    Py_DECREF(globals);
}

BENCHMARK(BM_Ours)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Lua)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Python)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

QV_RATIO("script counting loop vs Lua", "BM_Ours/0", "BM_Lua/0", "Lua 5.4");
QV_RATIO("script counting loop vs Python", "BM_Ours/0", "BM_Python/0", "Python 3");
QV_RATIO("script recursive calls vs Lua", "BM_Ours/1", "BM_Lua/1", "Lua 5.4");
QV_RATIO("script recursive calls vs Python", "BM_Ours/1", "BM_Python/1", "Python 3");
QV_RATIO("script text building vs Lua", "BM_Ours/2", "BM_Lua/2", "Lua 5.4");
QV_RATIO("script text building vs Python", "BM_Ours/2", "BM_Python/2", "Python 3");
QV_RATIO("script vector arithmetic vs Lua", "BM_Ours/3", "BM_Lua/3", "Lua 5.4");
QV_RATIO("script vector arithmetic vs Python", "BM_Ours/3", "BM_Python/3", "Python 3");

}  // namespace
