// Recording a person's session as an input script (Win32): low-level
// mouse and keyboard hooks on a thread of their own write the clicks,
// drags, key presses and typed text that reach the desktop, in the client
// coordinates of the window active at each press, with one wait-window for
// each titled window that becomes active.  Typed characters are merged
// into type lines and named keys into key lines; a click on a button of a
// control with a caption of its own becomes click-control; a file
// requester's answer is written as answer-file (or cancel-file) before the
// press that opened it, and what the person does in the system's dialog
// is left out.  One recording at a time.
#ifndef QV_HOST_PANELS_RECORDER_H
#define QV_HOST_PANELS_RECORDER_H

#include <string>

// Starts recording; false with `error` when the hooks cannot be set.
bool recorder_start(std::string &error);
// Ends the recording and writes the script to `path`; false with `error`
// when it cannot be written.
bool recorder_stop(const std::string &path, std::string &error);

// The host's file requester tells the recording about itself: a requester
// opens (what follows, in its dialog, is not the panel's input), and it
// was answered with a chosen path or with no choice.  Nothing while no
// recording runs.
void recorder_requester_opens();
void recorder_requester_answered(bool chosen, const std::string &path);

#endif
