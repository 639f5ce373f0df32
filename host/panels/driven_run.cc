// Activations driven by an input script.
#include "host/panels/driven_run.h"

#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "host/panels/file_answers.h"
#include "host/panels/input_runner.h"

namespace {

BOOL CALLBACK closeVisible(HWND h, LPARAM) {
    if (IsWindowVisible(h)) PostMessageA(h, WM_CLOSE, 0, 0);
    return TRUE;
}

// The activation's end, as the input thread waits for it.
struct ActivationEnd {
    std::mutex lock;
    std::condition_variable changed;
    bool done = false;

    void signal() {
        std::lock_guard<std::mutex> hold(lock);
        done = true;
        changed.notify_all();
    }
    bool waitFor(int seconds) {
        std::unique_lock<std::mutex> hold(lock);
        return changed.wait_for(hold, std::chrono::seconds(seconds), [this] { return done; });
    }
    bool isDone() {
        std::lock_guard<std::mutex> hold(lock);
        return done;
    }
};

}  // namespace

bool displayAvailable() {
    HWND probe = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    if (!probe) return false;
    DestroyWindow(probe);
    return true;
}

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
                  int lingerSeconds, std::string &error) {
    error.clear();
    if (commands.empty()) return activate();
    bool scriptOk = true, lingered = false;
    ActivationEnd activation;
    DWORD hostThread = GetCurrentThreadId();
    file_answers_begin();
    std::thread user([&] {
        scriptOk = runInputScript(commands, error);
        // A script that ended leaves the activation a while to return.
        if (scriptOk) lingered = !activation.waitFor(lingerSeconds);
        // A failed or outlived script stops the run: close the plug-in's
        // windows until its activation returns.
        while ((!scriptOk || lingered) && !activation.isDone()) {
            EnumThreadWindows(hostThread, closeVisible, 0);
            Sleep(200);
        }
    });
    int32_t result = activate();
    activation.signal();
    user.join();
    std::string unanswered = file_answers_end();
    if (scriptOk && !unanswered.empty()) error = unanswered;
    if (scriptOk && lingered && error.empty())
        error =
            "the script ended while the plug-in was still running; its windows were asked to close after " +
            std::to_string(lingerSeconds) + " s (--linger)";
    return result;
}
