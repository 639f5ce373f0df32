// The host's side of the command-script module: the scene a script works
// on, the host commands it issues, and how a headless run answers the file
// requester and questions.  No Win32: the commands act on host/scene.h.
#ifndef QV_HOST_SCRIPT_SCRIPT_HOST_H
#define QV_HOST_SCRIPT_SCRIPT_HOST_H

#include <stdint.h>

#include <string>

#include "host/model/scene.h"

struct ScriptHostState {
    Scene scene;
    std::string scenePath;        // where SaveScene writes; set by LoadScene and SaveSceneAs
    int frame = 1;                // the current frame
    std::string outputDir;        // where RenderFrame and RenderRange write
    std::string requesterAnswer;  // the file the requester answers with; empty: cancel
    std::string inputAnswer;      // what ask() is answered with; empty: no answer
    int32_t status = -1;          // how the last run ended (0, 4), -1 before any
    bool scriptChosen = false;    // a script file was named or answered by the requester
    double maxSeconds = 0;        // above 0: the stop answer turns yes after this long
    double startedAt = 0;         // script_host_clock() when the script started
    int nextEdit = 1;
};

// The state every script service and command works on.
ScriptHostState &script_host_state();

// Seconds on a steady clock, for --max-seconds.
double script_host_clock();

// The stop question of a script run: yes once --max-seconds have passed or
// the command was interrupted.  The module asks it between statements and
// the render commands between frames and rows.
bool script_host_stop_requested();

// Code of a command name (its position in the command table, from 1), or 0.
int32_t script_host_command_code(const char *name);

// Runs one command: `arguments` as the module sends them (numbers, and
// texts in double quotes, separated by spaces).  Writes a reply (numbers,
// or the reason of a failure) and returns 1, or -1 when the command failed.
int32_t script_host_issue(ScriptHostState &state, int32_t code, const char *arguments, char *reply,
                          int32_t capacity);

#endif
