// A host session: loaded modules and their servers.
#include "host/app/session.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "host/services/servers.h"

namespace {

// Kept in load order. Holding the list in a function builds it on first use.
std::vector<LoadedModule> &loaded() {
    static std::vector<LoadedModule> modules;
    return modules;
}

// Each pair is a start and a stop function, either of which may be null. `started` records that
// the stops are still owed.
struct Hooks {
    std::vector<std::pair<SessionHookFn, SessionHookFn>> list;
    bool started = false;
};

// Must be a function-local static: SessionHook objects at file scope in other units register
// before main, in no fixed order between units, and the list has to exist for the first of them.
Hooks &hooks() {
    static Hooks h;
    return h;
}

// The files of the program's directory named *.p (the system only lists
// the names that match, instead of every file of a folder that may hold
// many; its match ignores case, so the suffix is checked again).
std::vector<std::string> default_modules() {
    std::vector<std::string> paths;
    const std::string dir = session_program_dir();
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((dir + "\\*.p").c_str(), &found);
    // No match is not an error; the session then simply has no modules.
    if (search == INVALID_HANDLE_VALUE) return paths;
    do {
        size_t length = strlen(found.cFileName);
        // The name needs something before the suffix: "a.p" passes, while ".p" alone and "A.P" do
        // not.
        bool suffix = length > 2 && strcmp(found.cFileName + length - 2, ".p") == 0;
        if (suffix && !(found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)))
            paths.push_back(dir + "\\" + found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    // The search returns names in an order that depends on the file system; sorting makes the load
    // order repeatable.
    std::sort(paths.begin(), paths.end());
    return paths;
}

}  // namespace

std::string session_program_dir() {
    char path[MAX_PATH + 1];
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    // A result that fills the buffer may be cut short, so it is not used and the working directory
    // stands in.
    if (n == 0 || n >= MAX_PATH) return ".";
    return std::filesystem::path(std::string(path, n)).parent_path().string();
}

SessionHook::SessionHook(SessionHookFn start, SessionHookFn stop) { hooks().list.emplace_back(start, stop); }

int session_begin(const CliContext &cli) {
    // Ends a session still open, so that modules and server offers do not pile up.
    session_end();
    for (auto &hook : hooks().list)
        if (hook.first) hook.first();
    // Set before the modules load, so session_end runs the stops even if every module fails.
    hooks().started = true;
    int failed = 0;
    for (const std::string &path : cli.modules.empty() ? default_modules() : cli.modules) {
        LoadedModule module;
        std::string error;
        if (!module_load(path, module, error)) {
            fprintf(stderr, "qvhost: module %s: %s\n", path.c_str(), error.c_str());
            ++failed;
            continue;
        }
        for (const ServerEntry *row : module.servers)
            servers_add(ServerOffer{row->serverClass, row->serverName, path, row->activationEntry});
        // Copying the record is fine: its pointers lead into the loaded library, which stays until
        // module_unload.
        loaded().push_back(module);
    }
    return failed;
}

bool session_begin_for(const CliContext &cli, const char *command) {
    // Failures count against the command only when modules were named; with the default set it
    // runs with whatever loaded.
    if (session_begin(cli) == 0 || cli.modules.empty()) return true;
    session_end();
    fprintf(stderr,
            "qvhost %s: not run, since a module named with --module did not load (see above); mend that "
            "module or leave out its --module\n",
            command);
    return false;
}

void session_end() {
    // The offers go first, because their activation entries point into modules about to be
    // released.
    servers_clear();
    for (LoadedModule &module : loaded())
        module_unload(module);
    loaded().clear();
    // session_begin calls this even when no session is open; the flag then keeps stop functions
    // from running without their start.
    if (!hooks().started) return;
    hooks().started = false;
    for (auto hook = hooks().list.rbegin(); hook != hooks().list.rend(); ++hook)
        if (hook->second) hook->second();
}

const std::vector<LoadedModule> &session_modules() { return loaded(); }
