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

#include "host/panels/input_script.h"

// Reads and parses the script; false with `error` = "cannot read the input
// script PATH" or "PATH, line N: what is wrong".
bool loadInputScript(const std::string &path, std::vector<InputCommand> &commands, std::string &error);

// Whether windows can open: only where there is a display (under Wine, an
// X server); a hidden probe window tells at once.
bool displayAvailable();
// (host/app/display_check.h says why there is none.)

// How long an activation may go on after its input script has ended.
const int kDefaultLingerSeconds = 10;

// Calls `activate` while the commands (when there are any) run.  When the
// script has ended, the activation has `lingerSeconds` to return.  A script
// that fails, or an activation that outlives it, has this thread's visible
// windows asked to close until `activate` has returned, so that a modal
// panel cannot wait for ever.  Returns what `activate` returned; `error` is
// "line N: ..." when the script failed, says so when the activation
// outlived it, and is empty otherwise.
int32_t runDriven(const std::function<int32_t()> &activate, const std::vector<InputCommand> &commands,
                  int lingerSeconds, std::string &error);

#endif
