// Activations driven by an input script.
#include "host/panels/driven_run.h"

#include <windows.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

#include "host/panels/file_answers.h"
#include "host/panels/input_runner.h"

namespace {

BOOL CALLBACK closeVisible(HWND h, LPARAM) {
    if (IsWindowVisible(h)) PostMessageA(h, WM_CLOSE, 0, 0);
    return TRUE;
}

}  // namespace

bool loadInputScript(const std::string &path, std::vector<InputCommand> &commands, std::string &error) {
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

int32_t runDriven(const std::function<int32_t()> &activate, const std::vector<InputCommand> &commands,
                  std::string &error) {
    error.clear();
    if (commands.empty()) return activate();
    bool scriptOk = true;
    std::atomic<bool> activationDone(false);
    DWORD hostThread = GetCurrentThreadId();
    file_answers_begin();
    std::thread user([&] {
        scriptOk = runInputScript(commands, error);
        // A failed script stops the run: close the plug-in's windows
        // until its activation returns.
        while (!scriptOk && !activationDone) {
            EnumThreadWindows(hostThread, closeVisible, 0);
            Sleep(200);
        }
    });
    int32_t result = activate();
    activationDone = true;
    user.join();
    std::string unanswered = file_answers_end();
    if (scriptOk && !unanswered.empty()) error = unanswered;
    return result;
}
