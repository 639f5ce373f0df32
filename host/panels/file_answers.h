// The answers an input script gives the host's file requester.  While a
// scripted run is on (file_answers_begin to file_answers_end), the script's
// answer-file and cancel-file commands queue one answer each, and every
// requester that opens takes the oldest; a requester that opens with none
// queued records a failure naming the script line being run, which ends
// the script.  The queue is filled on the script's thread and emptied on
// the user-interface thread.  No Win32.
#ifndef QV_HOST_PANELS_FILE_ANSWERS_H
#define QV_HOST_PANELS_FILE_ANSWERS_H

#include <string>

enum FileAnswer { FILE_ANSWER_CHOSEN, FILE_ANSWER_CANCELLED, FILE_ANSWER_MISSING };

// Starts a scripted run with an empty queue and no failure.
void file_answers_begin();
// Ends it: the failure recorded during the run, or "".
std::string file_answers_end();
bool file_answers_scripted();

// The script line now being run, named by a failure.
void file_answers_at_line(int line);
void file_answers_queue(FileAnswer answer, const std::string &path);
// The oldest queued answer (with its path when chosen), or MISSING with
// the failure recorded.
FileAnswer file_answers_take(std::string &path);
// The failure recorded so far, or "".
std::string file_answers_failure();

#endif
