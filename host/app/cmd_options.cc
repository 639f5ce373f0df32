// qvhost options: edits the settings of one filter of a scene through the
// filter's options server, as a user would.  The Nth filter block of the
// scene becomes an instance (loaded through LoadState), the filter's
// "ImageFilterInterface" server of the same name is activated with it, and
// --save writes the scene back with that block as the instance now saves
// it; that the file can be written is checked before the panel opens.  An
// input script may drive the panel meanwhile, and --record writes the
// person's input as one.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "host/app/cli.h"
#include "host/app/display_check.h"
#include "host/app/interruption.h"
#include "host/app/output_file.h"
#include "host/app/session.h"
#include "host/model/scene_file.h"
#include "host/panels/driven_run.h"
#include "host/services/filter_host.h"
#include "host/services/servers.h"
#include "host/services/service_registry.h"

namespace {

const char kCommand[] = "options";
const char kOptionsClass[] = "ImageFilterInterface";

int failed(const std::string &message) {
    fprintf(stderr, "qvhost %s: %s\n", kCommand, message.c_str());
    return CLI_FAILED;
}

bool parseFilterNumber(const char *text, int &n) {
    char *end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (!*text || *end || v < 1 || v > 1000000) return false;
    n = (int)v;
    return true;
}

// Runs the activation of the options server on the instance; prints its
// result.  False (with `error`) when the instance or the server is missing.
bool editFilter(Scene &scene, size_t index, const char *script, const DrivenRun &run, std::string &error) {
    SceneFilter &filter = scene.filters[index];
    const std::string which = "filter " + std::to_string(index + 1) + " (\"" + filter.server + "\")";
    const ServerOffer *offer = servers_find(kOptionsClass, filter.server);
    if (!offer || !offer->activationEntry) {
        error = which + " has no options server (no loaded module offers " + kOptionsClass + " \"" +
                filter.server + "\")";
        return false;
    }
    std::unique_ptr<FilterInstance> instance = FilterInstance::create(filter.server, error);
    if (!instance) return false;
    instance->load(filter.settings);
    ActivationEntry entry = offer->activationEntry;
    void *record = instance->record();
    std::string scriptError;
    int32_t result = runDriven([&] { return entry(1, service_registry_lookup, record); }, run, scriptError);
    printf("options result: %d\n", (int)result);
    fflush(stdout);
    filter.settings = instance->save();
    if (scriptError.empty()) return true;
    error = script ? std::string(script) + ", " + scriptError : scriptError;
    return false;
}

int run_options(const CliContext &cli, int argc, char **argv) {
    const char *scenePath = nullptr, *savePath = nullptr, *script = nullptr, *recordPath = nullptr;
    int number = 1;
    bool updateShots = false;
    for (int i = 1; i < argc; ++i) {
        const char *option = argv[i];
        if (!strcmp(option, "--update-shots")) {
            updateShots = true;
            continue;
        }
        if (strcmp(option, "--scene") && strcmp(option, "--filter") && strcmp(option, "--input") &&
            strcmp(option, "--save") && strcmp(option, "--record"))
            return cli_usage_error(kCommand, std::string("unknown argument ") + option);
        const char *value = cli_option_value(kCommand, argc, argv, i);
        if (!value) return CLI_USAGE;
        if (!strcmp(option, "--scene"))
            scenePath = value;
        else if (!strcmp(option, "--save"))
            savePath = value;
        else if (!strcmp(option, "--input"))
            script = value;
        else if (!strcmp(option, "--record"))
            recordPath = value;
        else if (!parseFilterNumber(value, number))
            return cli_usage_error(kCommand,
                                   std::string("--filter takes a number from 1, not \"") + value + "\"");
    }
    if (!scenePath) return cli_usage_error(kCommand, "--scene FILE is required");
    Scene scene;
    std::string error;
    if (!scene_load(scenePath, scene, error)) return failed(error);
    if ((size_t)number > scene.filters.size())
        return failed(std::string("the scene ") + scenePath + " has " + std::to_string(scene.filters.size()) +
                      " filter" + (scene.filters.size() == 1 ? "" : "s") + ", so there is no filter " +
                      std::to_string(number));
    if (updateShots && !script)
        return cli_usage_error(kCommand, "--update-shots needs an input script (--input SCRIPT)");
    DrivenRun run;
    run.scripted = script != nullptr;
    run.checks.referenceDir = script ? inputScriptFolder(script) : "";
    run.checks.updateShots = updateShots;
    run.failurePrefix = std::string("qvhost ") + kCommand + ": " + (script ? script : "") + ", ";
    run.recordPath = recordPath ? recordPath : "";
    if (recordPath && !output_file_writable(recordPath, error))
        return failed(std::string("cannot write the recording to ") + recordPath + ": " + error);
    if (script && !loadInputScript(script, run.commands, error)) return failed(error);
    // Found out now, not after the user's edits in the panel.
    if (savePath && !output_file_writable(savePath, error))
        return failed(std::string("cannot write the scene to ") + savePath + ": " + error);
    if (!displayAvailable()) return failed(display_check_message());
    if (!session_begin_for(cli, kCommand)) return CLI_FAILED;
    bool edited = editFilter(scene, (size_t)number - 1, script, run, error);
    session_end();
    if (interruption_requested()) return interruption_report(kCommand);  // nothing saved
    if (!edited) return failed(error);
    if (savePath) {
        if (!scene_save(savePath, scene, error)) return failed(error);
        printf("saved the scene to %s\n", savePath);
    }
    return CLI_OK;
}

}  // namespace

QV_HOST_SUBCOMMAND(
    options, "options",
    "--scene FILE [--filter N] [--input SCRIPT [--update-shots]] [--record FILE] [--save FILE]",
    "edit the settings of the scene's Nth filter (1 by default) in its options panel, "
    "optionally driven by an input script; write the scene with the new settings to FILE",
    run_options);
