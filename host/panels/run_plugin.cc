// qvhost run-plugin FILE.p --server CLASS NAME [--scene FILE] [--input
// SCRIPT [--update-shots]] [--linger SECONDS]: runs a client plug-in as a
// user would.  The
// session loads ctrlpad.p from the host's directory and the plug-in, the
// named server is activated with (version 1, the host's lookup, a null
// local record), the scene (if given) answers the item-info and image-list
// services, and an input script may drive the user interface meanwhile
// from a thread of its own.  Only
// servers of class "Generic" take a null local record; the others need a
// record that only the host's own commands fill, so they are refused.  When
// the script has ended, the activation has `--linger` seconds to return;
// then the plug-in's windows are asked to close and the run fails.  With
// --update-shots the script's check-shot pictures are written instead of
// compared.  With --record the person's input is written to FILE as an
// input script.
#include <windows.h>

#include <cstdio>

#include "host/app/cli.h"
#include "host/app/display_check.h"
#include "host/app/interruption.h"
#include "host/app/output_file.h"
#include "host/app/session.h"
#include "host/model/scene_file.h"
#include "host/panels/driven_run.h"
#include "host/services/scene_services.h"
#include "host/services/servers.h"
#include "host/services/service_registry.h"

namespace {

const char kCommand[] = "run-plugin";
const char kRunnableClass[] = "Generic";

int run_plugin(const CliContext &cli, int argc, char **argv) {
    std::string file, serverClass, serverName, script, scenePath;
    int lingerSeconds = kDefaultLingerSeconds;
    bool updateShots = false;
    DrivenRun run;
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
        } else if (a == "--linger") {
            const char *v = cli_option_value(kCommand, argc, argv, i);
            if (!v) return CLI_USAGE;
            if (!cli_parse_int(v, lingerSeconds) || lingerSeconds < 0)
                return cli_usage_error(kCommand,
                                       std::string("--linger takes whole seconds, not \"") + v + "\"");
        } else if (a == "--record") {
            const char *v = cli_option_value(kCommand, argc, argv, i);
            if (!v) return CLI_USAGE;
            run.recordPath = v;
        } else if (a == "--update-shots") {
            updateShots = true;
        } else if (file.empty() && a.compare(0, 2, "--") != 0) {
            file = a;
        } else {
            return cli_usage_error(kCommand, "unexpected argument " + a);
        }
    }
    if (file.empty() || serverClass.empty())
        return cli_usage_error(kCommand, "name the plug-in file and --server CLASS NAME");
    if (updateShots && script.empty())
        return cli_usage_error(kCommand, "--update-shots needs an input script (--input SCRIPT)");
    if (serverClass != kRunnableClass)
        return cli_usage_error(kCommand, "cannot run a server of class \"" + serverClass +
                                             "\": its activation needs a record that only the host's own "
                                             "commands supply; run-plugin runs servers of class \"" +
                                             kRunnableClass + "\"");
    run.scripted = !script.empty();
    run.lingerSeconds = lingerSeconds;
    run.checks.referenceDir = inputScriptFolder(script);
    run.checks.updateShots = updateShots;
    run.failurePrefix = std::string("qvhost ") + kCommand + ": " + script + ", ";
    std::string error;
    if (run.scripted && !loadInputScript(script, run.commands, error)) {
        fprintf(stderr, "qvhost %s: %s\n", kCommand, error.c_str());
        return CLI_FAILED;
    }
    if (!run.recordPath.empty() && !output_file_writable(run.recordPath, error)) {
        fprintf(stderr, "qvhost %s: cannot write the recording to %s: %s\n", kCommand, run.recordPath.c_str(),
                error.c_str());
        return CLI_FAILED;
    }
    Scene scene;
    if (!scenePath.empty() && !scene_load(scenePath, scene, error)) {
        fprintf(stderr, "qvhost %s: %s\n", kCommand, error.c_str());
        return CLI_FAILED;
    }
    if (!displayAvailable()) {
        fprintf(stderr, "qvhost %s: %s\n", kCommand, display_check_message().c_str());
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
    std::string scriptError;
    scene_services_serve(&scene);
    int32_t result = runDriven([&] { return offer->activationEntry(1, service_registry_lookup, nullptr); },
                               run, scriptError);
    scene_services_serve(nullptr);
    printf("activation result: %d\n", (int)result);
    fflush(stdout);
    session_end();
    if (interruption_requested()) return interruption_report(kCommand);  // the script's end is no news then
    if (!scriptError.empty()) {
        fprintf(stderr, "qvhost %s: %s%s%s\n", kCommand, script.c_str(), script.empty() ? "" : ", ",
                scriptError.c_str());
        return CLI_FAILED;
    }
    return CLI_OK;
}

}  // namespace

QV_HOST_SUBCOMMAND(
    run_plugin, "run-plugin",
    "FILE.p --server CLASS NAME [--scene FILE] [--input SCRIPT [--update-shots]] [--linger SECONDS] "
    "[--record FILE]",
    "activate a plug-in's server as a user would, optionally driven by an input script", run_plugin);
