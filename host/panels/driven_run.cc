// Activations driven by an input script.
#include "host/panels/driven_run.h"

#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "host/panels/file_answers.h"
#include "host/panels/info_log.h"
#include "host/panels/input_runner.h"
#include "host/panels/recorder.h"
#include "host/services/messages.h"
#include "host/services/service_registry.h"
#include "sdk/qv_module.h"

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
    bool waitFor(std::chrono::milliseconds time) {
        std::unique_lock<std::mutex> hold(lock);
        return changed.wait_for(hold, time, [this] { return done; });
    }
    bool isDone() {
        std::lock_guard<std::mutex> hold(lock);
        return done;
    }
};

// "Info Messages" as the host prints it, each information message also
// kept for check-info.
void QV_CALL keepInfo(const char *line1, const char *line2) {
    info_log_add(std::string(line1 ? line1 : "") + (line2 ? std::string(" / ") + line2 : ""));
    messages_service()->showInfo(line1, line2);
}
void QV_CALL passError(const char *line1, const char *line2) { messages_service()->showError(line1, line2); }
void QV_CALL passWarning(const char *line1, const char *line2) {
    messages_service()->showWarning(line1, line2);
}
InfoMessages keptMessages = {keepInfo, passError, passWarning};

std::string lingerText(const DrivenRun &run) {
    return "the script ended while the plug-in was still running; its windows were asked to close after " +
           std::to_string(run.lingerSeconds) + " s (--linger)";
}

// Asks the windows of the activation's thread to close until it returns;
// one that has not returned after the grace time is stuck, and the process
// ends without it.
void closeUntilReturned(ActivationEnd &activation, DWORD hostThread, const DrivenRun &run,
                        const std::string &error) {
    const DWORD start = GetTickCount();
    while (!activation.waitFor(std::chrono::milliseconds(200))) {
        EnumThreadWindows(hostThread, closeVisible, 0);
        if (GetTickCount() - start < (DWORD)kCloseGraceSeconds * 1000) continue;
        fflush(stdout);
        fprintf(stderr,
                "%s%s%sthe plug-in's activation did not return within %d s after its windows were asked to "
                "close; the run is ended without it\n",
                run.failurePrefix.c_str(), error.c_str(), error.empty() ? "" : "; ", kCloseGraceSeconds);
        fflush(stderr);
        TerminateProcess(GetCurrentProcess(), 1);
    }
}

int32_t runScripted(const std::function<int32_t()> &activate, const DrivenRun &run, std::string &error) {
    bool scriptOk = true, lingered = false;
    ActivationEnd activation;
    DWORD hostThread = GetCurrentThreadId();
    file_answers_begin();
    info_log_begin();
    service_registry_add(QV_SERVICE_INFO_MESSAGES, &keptMessages);
    // A blinking caret would make the same input give different pictures:
    // while a script runs, a caret stays shown from when it appears.
    const UINT caretBlink = GetCaretBlinkTime();
    SetCaretBlinkTime(INFINITE);
    std::thread user([&] {
        std::string scriptError;
        scriptOk = runInputScript(run.commands, run.checks, scriptError);
        // A script that ended leaves the activation a while to return.
        if (scriptOk) lingered = !activation.waitFor(std::chrono::seconds(run.lingerSeconds));
        // A failed or outlived script stops the run: close the plug-in's
        // windows until its activation returns.
        if (!scriptOk || lingered)
            closeUntilReturned(activation, hostThread, run, scriptOk ? lingerText(run) : scriptError);
        error = scriptError;
    });
    int32_t result = activate();
    activation.signal();
    user.join();
    SetCaretBlinkTime(caretBlink);
    service_registry_add(QV_SERVICE_INFO_MESSAGES, messages_service());
    std::string unanswered = file_answers_end();
    if (scriptOk && !unanswered.empty()) error = unanswered;
    if (scriptOk && lingered && error.empty()) error = lingerText(run);
    return result;
}

}  // namespace

std::string inputScriptFolder(const std::string &path) {
    size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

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

int32_t runDriven(const std::function<int32_t()> &activate, const DrivenRun &run, std::string &error) {
    error.clear();
    const bool recorded = !run.recordPath.empty();
    if (recorded && !recorder_start(error)) return ACT_UNAVAILABLE;
    int32_t result = run.scripted ? runScripted(activate, run, error) : activate();
    std::string recordError;
    if (recorded && !recorder_stop(run.recordPath, recordError) && error.empty()) error = recordError;
    return result;
}
