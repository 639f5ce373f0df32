// qvhost run-plugin FILE.p --server CLASS NAME [--scene FILE] [--input
// SCRIPT]: runs a client plug-in as a user would.  The session loads
// ctrlpad.p from the host's directory and the plug-in, the named server is
// activated with (version 1, the host's lookup, a null local record), the
// scene (if given) answers the item-info and image-list services, and an
// input script may drive the user interface meanwhile from a thread of its
// own.
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "host/app/cli.h"
#include "host/app/session.h"
#include "host/model/scene_file.h"
#include "host/panels/input_runner.h"
#include "host/panels/input_script.h"
#include "host/services/scene_services.h"
#include "host/services/servers.h"
#include "host/services/service_registry.h"

namespace {

const char kCommand[] = "run-plugin";

BOOL CALLBACK closeVisible(HWND h, LPARAM) {
    if (IsWindowVisible(h)) PostMessageA(h, WM_CLOSE, 0, 0);
    return TRUE;
}

bool readScript(const std::string &path, std::vector<InputCommand> &commands, std::string &error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the input script " + path;
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (!parseInputScript(text.str(), commands, error)) {
        error = path + ", " + error;
        return false;
    }
    return true;
}

int run_plugin(const CliContext &cli, int argc, char **argv) {
    std::string file, serverClass, serverName, script, scenePath;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--server") {
            if (i + 2 >= argc) return cli_usage_error(kCommand, "--server needs a class and a name");
            serverClass = argv[++i];
            serverName = argv[++i];
        } else if (a == "--scene") {
            const char *v = cli_option_value(kCommand, argc, argv, i);
            if (!v) return CLI_USAGE;
            scenePath = v;
        } else if (a == "--input") {
            const char *v = cli_option_value(kCommand, argc, argv, i);
            if (!v) return CLI_USAGE;
            script = v;
        } else if (file.empty() && a.compare(0, 2, "--") != 0) {
            file = a;
        } else {
            return cli_usage_error(kCommand, "unexpected argument " + a);
        }
    }
    if (file.empty() || serverClass.empty())
        return cli_usage_error(kCommand, "name the plug-in file and --server CLASS NAME");
    std::vector<InputCommand> commands;
    std::string error;
    if (!script.empty() && !readScript(script, commands, error)) {
        fprintf(stderr, "qvhost %s: %s\n", kCommand, error.c_str());
        return CLI_FAILED;
    }
    Scene scene;
    if (!scenePath.empty() && !scene_load(scenePath, scene, error)) {
        fprintf(stderr, "qvhost %s: %s\n", kCommand, error.c_str());
        return CLI_FAILED;
    }
    CliContext session = cli;
    session.modules = {session_program_dir() + "\\ctrlpad.p", file};
    if (session_begin(session) != 0) {
        session_end();
        return CLI_FAILED;
    }
    const ServerOffer *offer = servers_find(serverClass, serverName);
    if (!offer || !offer->activationEntry) {
        fprintf(stderr, "qvhost %s: no server of class \"%s\" named \"%s\" in %s\n", kCommand,
                serverClass.c_str(), serverName.c_str(), file.c_str());
        session_end();
        return CLI_FAILED;
    }
    bool scriptOk = true;
    std::string scriptError;
    std::atomic<bool> activationDone(false);
    DWORD hostThread = GetCurrentThreadId();
    std::thread user;
    if (!commands.empty())
        user = std::thread([&] {
            scriptOk = runInputScript(commands, scriptError);
            // A failed script stops the run: close the plug-in's windows
            // until its activation returns.
            while (!scriptOk && !activationDone) {
                EnumThreadWindows(hostThread, closeVisible, 0);
                Sleep(200);
            }
        });
    scene_services_serve(&scene);
    int32_t result = offer->activationEntry(1, service_registry_lookup, nullptr);
    scene_services_serve(nullptr);
    activationDone = true;
    if (user.joinable()) user.join();
    printf("activation result: %d\n", (int)result);
    fflush(stdout);
    session_end();
    if (!scriptOk) {
        fprintf(stderr, "qvhost %s: %s, %s\n", kCommand, script.c_str(), scriptError.c_str());
        return CLI_FAILED;
    }
    return CLI_OK;
}

}  // namespace

QV_HOST_SUBCOMMAND(run_plugin, "run-plugin", "FILE.p --server CLASS NAME [--scene FILE] [--input SCRIPT]",
                   "activate a plug-in's server as a user would, optionally driven by an input script",
                   run_plugin);
