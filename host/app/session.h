// A host session (Win32): the modules that render and demo work with,
// loaded in order, their servers offered to the registry and the filter
// host, and released again at the end.
#ifndef QV_HOST_SESSION_H
#define QV_HOST_SESSION_H

#include <string>
#include <vector>

#include "host/app/cli.h"
#include "host/app/module_loader.h"

// Loads the modules the command line names, or else every *.p file in the
// program's directory (by name).  A module that fails is reported on
// standard error with its file and the reason, and the others still load.
// Returns the number of modules that failed.
int session_begin(const CliContext &cli);
void session_end();
// session_begin for a command: false when a module named with --module did
// not load; then the session has ended again and a line on standard error
// says that the command did not run.  (A module of the default set that
// fails is reported and left out.)
bool session_begin_for(const CliContext &cli, const char *command);
const std::vector<LoadedModule> &session_modules();

// The directory holding qvhost.exe.
std::string session_program_dir();

// A unit that must run alongside every session (the host's own copy of a
// library whose records it serves, say) declares at file scope
//     QV_HOST_SESSION_HOOK(id, start, stop);
// with two plain functions: start runs at session_begin before any module is
// loaded, stop at session_end after every module is released, in reverse
// order of declaration.
using SessionHookFn = void (*)();
struct SessionHook {
    SessionHook(SessionHookFn start, SessionHookFn stop);
};
#define QV_HOST_SESSION_HOOK(id, start, stop) static const SessionHook qv_host_session_hook_##id(start, stop)

#endif
