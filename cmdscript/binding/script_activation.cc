#include "cmdscript/binding/script_activation.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <exception>
#ifdef _WIN32
#include <direct.h>
#define getcwd _getcwd
#else
#include <unistd.h>
#endif

#include "cmdscript/binding/script_host.h"
#include "cmdscript/binding/script_profile.h"
#include "cmdscript/language/script_eval.h"
#include "cmdscript/language/script_loader.h"
#include "cmdscript/language/script_memory.h"
#include "cmdscript/language/script_program.h"

namespace {

const char *const kServiceNames[8] = {
    SCRIPT_SERVICE_FILE_REQUEST, SCRIPT_SERVICE_MESSAGES, SCRIPT_SERVICE_COMMANDS, SCRIPT_SERVICE_SCENE,
    SCRIPT_SERVICE_PROGRESS,     SCRIPT_SERVICE_IMAGES,   SCRIPT_SERVICE_INPUT,    SCRIPT_SERVICE_STATUS};

#ifdef _WIN32
const char kSeparator[] = "\\";
#else
const char kSeparator[] = "/";
#endif

typedef char PathBuffer[SCRIPT_PATH_MAX + 1];

PathBuffer g_workingDir, g_iniPath, g_scriptPath;

// Copies `s` when it fits a path buffer; an overlong path would name a
// different file if cut, so it is refused instead.
bool copyPath(char *out, const char *s) {
    size_t n = strlen(s);
    if (n > SCRIPT_PATH_MAX) return false;
    memcpy(out, s, n + 1);
    return true;
}

// A file that is there, whether or not it can be opened now: one that
// another program holds open is still the script, and its load then says
// why it cannot be read.  A folder is no script.
bool fileExists(const char *path) {
    struct stat info;
    return stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

void startFromEnvironment(char *start) {
    const char *v = getenv(SCRIPT_DIR_VARIABLE);
    if (v) snprintf(start, SCRIPT_PATH_MAX + 1, "%s", v);  // cut to 99 characters
}

void startFromIniFile(char *start) {
    if (!g_iniPath[0]) return;
    PathBuffer value, orEmpty;
    profileRead(g_iniPath, SCRIPT_INI_SECTION, SCRIPT_INI_KEY, SCRIPT_INI_DEFAULT, value, SCRIPT_PATH_MAX);
    // The key is there to be edited afterwards: a missing one (the only
    // kind that reads as both fallbacks) is written with the default.  A
    // key that is there keeps its value, so the file is left untouched.
    profileRead(g_iniPath, SCRIPT_INI_SECTION, SCRIPT_INI_KEY, "", orEmpty, SCRIPT_PATH_MAX);
    if (strcmp(value, SCRIPT_INI_DEFAULT) == 0 && !orEmpty[0])
        profileWrite(g_iniPath, SCRIPT_INI_SECTION, SCRIPT_INI_KEY, value);
    if (strcmp(value, SCRIPT_INI_DEFAULT) != 0) memcpy(start, value, sizeof value);
}

void startFromConfigFile(char *start) {
    FILE *f = fopen(SCRIPT_CONFIG_FILE, "r");
    if (!f) return;
    char line[SCRIPT_PATH_MAX + 1];
    const size_t keyLength = sizeof SCRIPT_CONFIG_KEY - 1;
    while (fgets(line, sizeof line, f)) {
        line[strcspn(line, "\r\n")] = 0;
        if (strncmp(line, SCRIPT_CONFIG_KEY, keyLength) != 0) continue;
        // The path starts at the 17th character, after any white space.
        const char *p = strlen(line) > keyLength + 1 ? line + keyLength + 1 : "";
        while (*p == ' ' || *p == '\t')
            p++;
        // Only the white space before the path is skipped: blanks at its
        // end may belong to the folder's name.
        size_t n = strlen(p);
        memcpy(start, p, n);
        start[n] = 0;
        break;
    }
    fclose(f);
}

// The script to run into g_scriptPath; false when none was chosen.
bool chooseScript(const CommandHostRecord *record) {
    const char *argument = record->argumentText;
    if (argument && fileExists(argument)) {
        if (copyPath(g_scriptPath, argument)) return true;
        g_host.messages->showError(SCRIPT_PATH_TOO_LONG, 0);
        return false;
    }
    PathBuffer start = "";
    startFromEnvironment(start);
    if (!start[0]) startFromIniFile(start);
    if (!start[0]) startFromConfigFile(start);
    if (!start[0]) memcpy(start, g_workingDir, sizeof start);
    PathBuffer name = "";
    if (g_host.requester(SCRIPT_REQUEST_TITLE, SCRIPT_REQUEST_PATTERN, start, name, SCRIPT_PATH_MAX) <= 0)
        return false;
    name[SCRIPT_PATH_MAX] = 0;
    memcpy(g_scriptPath, name, sizeof name);
    return true;
}

bool isAbsolutePath(const char *path) {
    return path[0] == '/' || path[0] == '\\' || (path[0] && path[1] == ':');
}

// The path step: the folder of the script, for here(name) and the file
// functions, as a full path so that a name here() gave is not taken in the
// folder a second time (kept relative when the full path does not fit).
void rememberScriptFolder(const char *path) {
    const char *slash = strrchr(path, '/'), *back = strrchr(path, '\\');
    if (back > slash) slash = back;
    size_t n = slash ? (size_t)(slash - path) + 1 : 0;
    g_host.scriptFolder[0] = 0;
    size_t have = 0;
    if (!isAbsolutePath(path) && g_workingDir[0]) {
        have = (size_t)snprintf(g_host.scriptFolder, sizeof g_host.scriptFolder, "%s%s", g_workingDir,
                                kSeparator);
        if (have + n > SCRIPT_PATH_MAX) have = 0;
    }
    memcpy(g_host.scriptFolder + have, path, n);
    g_host.scriptFolder[have + n] = 0;
}

int32_t activate(int32_t version, GlobalLookup lookup, void *local) {
    g_host.messages = nullptr;
    g_host.commands = nullptr;
    g_host.scene = nullptr;
    g_host.bound = 0;
    if (version != 0 && version != 1) return ACT_VERSION;
    if (!lookup) return ACT_UNAVAILABLE;
    if (!local || !((CommandHostRecord *)local)->lookupCommand) return ACT_WRONG_REQUEST;

    g_host.lookup = lookup;
    g_host.record = (CommandHostRecord *)local;
    void *services[8];
    bool missing = false;
    for (int i = 0; i < 8; i++) {
        services[i] = lookup(kServiceNames[i], 0);
        if (!services[i]) missing = true;
    }
    g_host.requester = (ScriptFileRequester)services[0];
    g_host.messages = (const InfoMessages *)services[1];
    g_host.commands = (const ScriptCommandPort *)services[2];
    g_host.scene = (const ScriptScene *)services[3];
    g_host.progress = (const ScriptProgressService *)services[4];
    g_host.images = (const ScriptImages *)services[5];
    g_host.input = (const ScriptInput *)services[6];
    g_host.status = (const ScriptStatus *)services[7];
    if (missing) {
        if (g_host.messages) g_host.messages->showError(SCRIPT_MISSING_SERVICE, 0);
        return ACT_UNAVAILABLE;
    }

    if (!getcwd(g_workingDir, sizeof g_workingDir)) g_workingDir[0] = 0;
    // Left empty (and the file unused) when the name does not fit.
    if (snprintf(g_iniPath, sizeof g_iniPath, "%s%s%s", g_workingDir, kSeparator, SCRIPT_INI_FILE) >=
        (int)sizeof g_iniPath)
        g_iniPath[0] = 0;

    const CommandHostRecord *record = g_host.record;
    for (int i = 0; i < SCRIPT_COMMAND_COUNT; i++) {
        g_host.codes[i] = record->lookupCommand(record->context, kScriptCommandNames[i]);
        if (g_host.codes[i] == 0) return ACT_WRONG_REQUEST;
    }
    g_host.bound = 1;

    if (!chooseScript(record)) return ACT_OK;
    rememberScriptFolder(g_scriptPath);

    resetScript();
    scriptUseHost();
    if (loadScript(g_scriptPath) == 0) runProgram();
    freeScript();
    return ACT_OK;
}

}  // namespace

// What one activation bound is let go when it returns, so that nothing
// points at the host's services between activations.
int32_t QV_CALL scriptActivate(int32_t version, GlobalLookup lookup, void *local) {
    int32_t result;
    try {
        result = activate(version, lookup, local);
    } catch (const std::exception &) {
        // Loading and running catch their own failures; this keeps anything
        // else from unwinding into the host.
        freeScript();
        if (g_host.messages) g_host.messages->showError(SCRIPT_NO_MEMORY, 0);
        result = ACT_OK;
    }
    g_host = ScriptHostBinding();
    g_script.hooks = ScriptHooks();
    return result;
}
