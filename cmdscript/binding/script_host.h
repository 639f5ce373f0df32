// The host services and command codes bound for one activation, used by
// the built-in commands.  All null outside an activation (and in tests that
// run without a host), where the commands that need them report an error.
#ifndef QV_CMDSCRIPT_SCRIPT_HOST_H
#define QV_CMDSCRIPT_SCRIPT_HOST_H

#include "cmdscript/language/script_commands.h"
#include "cmdscript/language/script_limits.h"
#include "sdk/qv_script_services.h"

struct ScriptHostBinding {
    GlobalLookup lookup;
    CommandHostRecord *record;
    ScriptFileRequester requester;
    const InfoMessages *messages;
    const ScriptCommandPort *commands;
    const ScriptScene *scene;
    const ScriptProgressService *progress;
    const ScriptImages *images;
    const ScriptInput *input;
    const ScriptStatus *status;
    int32_t codes[SCRIPT_COMMAND_COUNT];
    int32_t bound;                           // services and commands are all bound
    char scriptFolder[SCRIPT_PATH_MAX + 1];  // folder of the running script, for here()
};

extern ScriptHostBinding g_host;

// Points the interpreter's hooks at the bound services (a service the
// host did not give leaves its hooks null).
void scriptUseHost(void);

#endif
