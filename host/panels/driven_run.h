// Activations driven by an input script (Win32): the script file read and
// parsed, and an activation run on this thread while the script drives the
// user interface from a thread of its own, its file requesters answered
// from the script.  Used by run-plugin and options.
#ifndef QV_HOST_PANELS_DRIVEN_RUN_H
#define QV_HOST_PANELS_DRIVEN_RUN_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/panels/input_runner.h"
#include "host/panels/input_script.h"

// Reads and parses the script; false with `error` = "cannot read the input
// script PATH" or "PATH, line N: what is wrong".
bool loadInputScript(const std::string &path, std::vector<InputCommand> &commands, std::string &error);
// The folder of a script's path ("" for a bare name): where its check-shot
// pictures are.
std::string inputScriptFolder(const std::string &path);

// Whether windows can open: only where there is a display (under Wine, an
// X server); a hidden probe window tells at once.
bool displayAvailable();
// (host/app/display_check.h says why there is none.)

// How long an activation may go on after its input script has ended.
const int kDefaultLingerSeconds = 10;
// How long an activation whose windows were asked to close has to return
// before the run is ended without it.
const int kCloseGraceSeconds = 5;

// What drives a run.
struct DrivenRun {
    bool scripted = false;  // an input script was given, even one with no commands
    std::vector<InputCommand> commands;
    InputRunOptions checks;
    int lingerSeconds = kDefaultLingerSeconds;
    // Starts the message that ends a run whose activation never returns,
    // such as "qvhost run-plugin: demo.txt, ".
    std::string failurePrefix;
    // Where the person's input is recorded as an input script, or "".
    std::string recordPath;
};

// Calls `activate`; with a script, while the commands run.  When the script
// has ended, the activation has `lingerSeconds` to return.  A script that
// fails, or an activation that outlives it, has this thread's visible
// windows asked to close until `activate` has returned, so that a modal
// panel cannot wait for ever; an activation that has not returned
// kCloseGraceSeconds later is stuck: the run says so on standard error
// and the process ends with status 1 from the script's thread, without
// waiting for it.  Returns what `activate` returned; `error` is "line N:
// ..." when the script failed, says so when the activation outlived it,
// and is empty otherwise.  Without a script the run is a person's and
// nothing ends it.  The plug-in's information messages are kept for the
// script's check-info meanwhile.  With `recordPath` the input that reaches
// the desktop during the activation is written there as an input script
// (recorder.h); `error` says so when it cannot be recorded or written.
int32_t runDriven(const std::function<int32_t()> &activate, const DrivenRun &run, std::string &error);

#endif
