// qvhost script: runs a script through the command-script module, on a new
// scene or one loaded first.  Without a file the module's file requester is
// shown, which a headless host answers from --answer; ask() is answered from
// --ask.  With --input an input script drives the dialogs the script shows,
// as for run-plugin.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/app/cli.h"
#include "host/app/session.h"
#include "host/model/scene_file.h"
#include "host/panels/driven_run.h"
#include "host/script/script_host.h"
#include "host/services/servers.h"
#include "host/services/service_registry.h"
#include "sdk/qv_script_services.h"

namespace {

int32_t QV_CALL lookupCommand(void *context, const char *name) {
    return context == &script_host_state() ? script_host_command_code(name) : 0;
}

int run_script(const CliContext &cli, int argc, char **argv) {
    ScriptHostState &st = script_host_state();
    st = ScriptHostState();
    const char *file = nullptr, *inputScript = nullptr;
    for (int i = 1; i < argc; ++i) {
        const char *value = nullptr;
        if (!strcmp(argv[i], "--scene") || !strcmp(argv[i], "--answer") || !strcmp(argv[i], "--ask") ||
            !strcmp(argv[i], "--input") || !strcmp(argv[i], "--out") || !strcmp(argv[i], "--max-seconds")) {
            if (!(value = cli_option_value("script", argc, argv, i))) return CLI_USAGE;
            const char *option = argv[i - 1];
            if (!strcmp(option, "--max-seconds")) {
                char *end;
                st.maxSeconds = strtod(value, &end);
                if (end == value || *end || !(st.maxSeconds > 0) || st.maxSeconds > 1e9)
                    return cli_usage_error("script",
                                           std::string("--max-seconds takes seconds above 0, not ") + value);
            } else if (!strcmp(option, "--answer"))
                st.requesterAnswer = value;
            else if (!strcmp(option, "--ask"))
                st.inputAnswer = value;
            else if (!strcmp(option, "--input"))
                inputScript = value;
            else if (!strcmp(option, "--out"))
                st.outputDir = value;
            else {
                std::string error;
                if (!scene_load(value, st.scene, error)) {
                    fprintf(stderr, "qvhost script: %s\n", error.c_str());
                    return CLI_FAILED;
                }
                st.scenePath = value;
                st.frame = st.scene.firstFrame;
            }
        } else if (argv[i][0] == '-' || file) {
            return cli_usage_error("script", std::string("unknown argument ") + argv[i]);
        } else {
            file = argv[i];
        }
    }
    // The module would fall back to its file requester; a user who named a
    // file wants to hear that it is not there.
    struct stat info;
    if (file && (stat(file, &info) != 0 || !S_ISREG(info.st_mode))) {
        fprintf(stderr, "qvhost script: cannot open the script %s\n", file);
        return CLI_FAILED;
    }
    std::vector<InputCommand> commands;
    std::string inputError;
    if (inputScript && !loadInputScript(inputScript, commands, inputError)) {
        fprintf(stderr, "qvhost script: %s\n", inputError.c_str());
        return CLI_FAILED;
    }
    // Dialogs open windows; the input script is there to drive them.
    if (inputScript && !displayAvailable()) {
        fprintf(stderr, "qvhost script: %s\n", kNoDisplay);
        return CLI_FAILED;
    }
    st.scriptChosen = file != nullptr;
    st.startedAt = script_host_clock();
    session_begin(cli);
    const ServerOffer *server = servers_find(SCRIPT_SERVER_CLASS, SCRIPT_SERVER_NAME);
    if (!server) {
        session_end();
        fprintf(stderr, "qvhost script: no module offers the %s server\n", SCRIPT_SERVER_NAME);
        return CLI_FAILED;
    }
    CommandHostRecord record = {&st, file, lookupCommand};
    int32_t result = runDriven([&] { return server->activationEntry(1, service_registry_lookup, &record); },
                               commands, kDefaultLingerSeconds, inputError);
    session_end();
    if (!inputError.empty()) {
        fprintf(stderr, "qvhost script: %s, %s\n", inputScript, inputError.c_str());
        return CLI_FAILED;
    }
    if (result != ACT_OK) {
        fprintf(stderr, "qvhost script: the script server refused to run (result %d)\n", (int)result);
        return CLI_FAILED;
    }
    // A chosen script that never reported how its run ended failed to load.
    return st.status == 4 || (st.scriptChosen && st.status < 0) ? CLI_FAILED : CLI_OK;
}

}  // namespace

QV_HOST_SUBCOMMAND(
    script, "script",
    "[FILE] [--scene S] [--answer FILE] [--ask TEXT] [--input SCRIPT] [--out DIR] "
    "[--max-seconds N]",
    "runs a script (without FILE: the file requester, answered by --answer; ask() answered by "
    "--ask; its dialogs driven by the input script of --input; --max-seconds N stops it after N "
    "seconds)",
    run_script);
