// Carrying out input scripts (Win32) with real input: SendInput and
// SetCursorPos against the active window, waiting after each command
// until the window's thread has handled what it made; the checks read
// what the screen shows.
#ifndef QV_HOST_PANELS_INPUT_RUNNER_H
#define QV_HOST_PANELS_INPUT_RUNNER_H

#include <string>
#include <vector>

#include "host/panels/input_script.h"

// Runs the commands in order, on a thread other than the one whose windows
// they drive.  On the first failure returns false with `error` =
// "line N: what went wrong" (a window that did not come within 10 s, no
// active window, a picture that could not be written, a file requester
// that opened with no answer queued).  answer-file and cancel-file queue
// the file requester's answers (file_answers.h); the caller brackets the
// run with file_answers_begin and file_answers_end.
bool runInputScript(const std::vector<InputCommand> &commands, std::string &error);

// How the checks of a script find and treat their pictures.
struct InputRunOptions {
    // The folder that check-shot's relative file names are in ("" for the
    // working folder); its mismatch pictures go to the working folder.
    std::string referenceDir;
    // check-shot writes its reference pictures instead of comparing.
    bool updateShots = false;
};

// The same with the checks' options; a failed check names its line, what it
// expected and what it found.
bool runInputScript(const std::vector<InputCommand> &commands, const InputRunOptions &options,
                    std::string &error);

struct Picture;
// What the screen shows in a window's client area (child windows and
// anything overlapping it included), read from the screen.
bool readClientPicture(void *hwnd, Picture &picture);
// That as a PNG file.
bool saveWindowPng(void *hwnd, const std::string &path);

#endif
