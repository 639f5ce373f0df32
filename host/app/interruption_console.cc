// The console side of interruptions (Win32).  The system runs the handler on
// a thread of its own; it raises the flag and starts one watcher thread,
// which closes the command's windows (a modal panel waits for its user) and
// ends the process if the command does not end in time.
#include <windows.h>

#include <cstdio>

#include "host/app/cli.h"
#include "host/app/interruption.h"

namespace {

DWORD commandThread = 0;
int grace = 5;
HANDLE ended = nullptr;  // manual-reset: the command has ended
LONG interruptions = 0;

BOOL CALLBACK closeVisible(HWND window, LPARAM) {
    if (IsWindowVisible(window)) PostMessageA(window, WM_CLOSE, 0, 0);
    return TRUE;
}

[[noreturn]] void endNow(const char *why) {
    fflush(stdout);
    fprintf(stderr, "qvhost: interrupted; %s, so the process ends now\n", why);
    fflush(stderr);
    TerminateProcess(GetCurrentProcess(), CLI_INTERRUPTED);
    ExitProcess(CLI_INTERRUPTED);
}

DWORD WINAPI watch(void *) {
    const DWORD deadline = GetTickCount() + static_cast<DWORD>(grace) * 1000;
    while (WaitForSingleObject(ended, 200) == WAIT_TIMEOUT) {
        EnumThreadWindows(commandThread, closeVisible, 0);
        if (static_cast<LONG>(GetTickCount() - deadline) >= 0) {
            char why[96];
            snprintf(why, sizeof why, "the command did not stop within %d s", grace);
            endNow(why);
        }
    }
    return 0;
}

BOOL WINAPI onConsoleEvent(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) return FALSE;
    interruption_request();
    if (InterlockedIncrement(&interruptions) > 1) endNow("interrupted a second time");
    HANDLE watcher = CreateThread(nullptr, 0, watch, nullptr, 0, nullptr);
    if (watcher) CloseHandle(watcher);
    return TRUE;
}

}  // namespace

void interruption_install(int graceSeconds) {
    commandThread = GetCurrentThreadId();
    grace = graceSeconds;
    ended = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

void interruption_command_ended() {
    if (ended) SetEvent(ended);
}
