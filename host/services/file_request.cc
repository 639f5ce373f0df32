// The "File Request" service.  Under an input script the script's queued
// answers decide (host/panels/file_answers.h); otherwise the system's own
// dialog opens: the save dialog when the title begins with "Save", else
// the open dialog, starting in the directory buffer with the file name.
// A session being recorded (host/panels/recorder.h) learns the answer.
// The dialog library is loaded when a dialog first opens: linked to the
// program, it would bring in the common controls at every start, and they
// connect to the display and read the visual theme.
#include <windows.h>
// commdlg.h needs windows.h first.
#include <commdlg.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "host/panels/file_answers.h"
#include "host/panels/recorder.h"
#include "host/services/service_registry.h"
#include "sdk/qv_host_services.h"

namespace {

// Writes `name` into the result buffer when it fits whole with its zero.
bool answerWith(const std::string &name, char *result, int32_t size) {
    if (!result || size < 1 || name.size() + 1 > (size_t)size) return false;
    std::memcpy(result, name.c_str(), name.size() + 1);
    return true;
}

using FileDialogEntry = BOOL(WINAPI *)(LPOPENFILENAMEA);

FileDialogEntry fileDialogEntry(bool save) {
    static const HMODULE library = LoadLibraryA("comdlg32.dll");
    if (!library) return nullptr;
    FARPROC entry = GetProcAddress(library, save ? "GetSaveFileNameA" : "GetOpenFileNameA");
    return reinterpret_cast<FileDialogEntry>(reinterpret_cast<void (*)()>(entry));
}

int32_t systemDialog(const char *title, const char *fileName, const char *directory, char *result,
                     int32_t size) {
    if (!result || size < 2) return 0;
    std::snprintf(result, (size_t)size, "%s", fileName ? fileName : "");
    OPENFILENAMEA dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = GetActiveWindow();
    dialog.lpstrFilter = "All files\0*.*\0";
    dialog.lpstrFile = result;
    dialog.nMaxFile = (DWORD)size;
    dialog.lpstrInitialDir = directory && directory[0] ? directory : nullptr;
    dialog.lpstrTitle = title;
    dialog.Flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    bool save = title && std::strncmp(title, "Save", 4) == 0;
    if (save) dialog.Flags |= OFN_OVERWRITEPROMPT;
    FileDialogEntry show = fileDialogEntry(save);
    if (!show) {
        std::fprintf(stderr,
                     "qvhost: the system's file dialog is not available (comdlg32.dll did not load)\n");
        return 0;
    }
    return show(&dialog) ? 1 : 0;
}

int32_t answerRequest(const char *title, char *fileName, char *directory, char *result, int32_t size) {
    if (!file_answers_scripted()) return systemDialog(title, fileName, directory, result, size);
    std::string path;
    FileAnswer answer = file_answers_take(path);
    bool chosen = answer == FILE_ANSWER_CHOSEN && answerWith(path, result, size);
    std::string shown = chosen ? path
                        : answer == FILE_ANSWER_CHOSEN
                            ? "(cancelled: the path does not fit the result buffer)"
                        : answer == FILE_ANSWER_CANCELLED ? "(cancelled)"
                                                          : "(no answer queued)";
    std::printf("file request \"%s\": %s\n", title ? title : "", shown.c_str());
    std::fflush(stdout);
    return chosen ? 1 : 0;
}

// A recording of the session is told of the requester and its answer.
int32_t QV_CALL requestFile(const char *title, char *fileName, char *directory, char *result, int32_t size) {
    recorder_requester_opens();
    int32_t chosen = answerRequest(title, fileName, directory, result, size);
    recorder_requester_answered(chosen > 0, chosen > 0 ? result : "");
    return chosen;
}

QV_HOST_SERVICE(QV_SERVICE_FILE_REQUEST, (void *)requestFile);

}  // namespace
