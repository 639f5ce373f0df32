// The information messages a plug-in sent during a run, kept for the
// input scripts' check-info: the "Info Messages" service of a driven run
// adds each as it prints it (host/panels/driven_run.cc), and a check waits
// for one that contains its text.  Thread-safe; no Win32.
#ifndef QV_HOST_PANELS_INFO_LOG_H
#define QV_HOST_PANELS_INFO_LOG_H

#include <string>

// Forgets the messages of an earlier run.
void info_log_begin();
// A message as the host prints it after "info: " (two lines joined by " / ").
void info_log_add(const std::string &text);
// Waits up to `ms` for a message containing `text` after the one the last
// successful wait found; true when one came.  Otherwise `last` is the last
// message looked at ("" when none came).
bool info_log_wait(const std::string &text, int ms, std::string &last);

#endif
