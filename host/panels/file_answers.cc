// Scripted answers of the file requester.
#include "host/panels/file_answers.h"

#include <deque>
#include <mutex>
#include <utility>

namespace {

// Keeps one set of answers for the whole process behind one lock, as two threads use it. A run
// goes from begin, through line numbers, queued answers and takes, to end. A take that finds the
// queue empty leaves a failure text, which the script's thread asks for after each command and
// which end hands over.
struct Answers {
    std::mutex lock;
    bool scripted = false;
    int line = 0;
    std::deque<std::pair<FileAnswer, std::string>> queue;
    std::string failure;
};

Answers &answers() {
    static Answers a;
    return a;
}

}  // namespace

void file_answers_begin() {
    Answers &a = answers();
    std::lock_guard<std::mutex> hold(a.lock);
    a.scripted = true;
    a.line = 0;
    a.queue.clear();
    a.failure.clear();
}

std::string file_answers_end() {
    Answers &a = answers();
    std::lock_guard<std::mutex> hold(a.lock);
    a.scripted = false;
    a.queue.clear();
    // The move leaves the text in no particular state; the next begin clears it.
    return std::move(a.failure);
}

bool file_answers_scripted() {
    Answers &a = answers();
    std::lock_guard<std::mutex> hold(a.lock);
    return a.scripted;
}

void file_answers_at_line(int line) {
    Answers &a = answers();
    std::lock_guard<std::mutex> hold(a.lock);
    a.line = line;
}

void file_answers_queue(FileAnswer answer, const std::string &path) {
    Answers &a = answers();
    std::lock_guard<std::mutex> hold(a.lock);
    a.queue.emplace_back(answer, path);
}

FileAnswer file_answers_take(std::string &path) {
    Answers &a = answers();
    std::lock_guard<std::mutex> hold(a.lock);
    if (a.queue.empty()) {
        // The first failure is kept, so the message names the earliest line that went unanswered.
        if (a.failure.empty())
            a.failure = "line " + std::to_string(a.line) +
                        ": a file requester opened with no answer-file or cancel-file queued for it";
        return FILE_ANSWER_MISSING;
    }
    FileAnswer answer = a.queue.front().first;
    path = a.queue.front().second;
    a.queue.pop_front();
    return answer;
}

std::string file_answers_failure() {
    Answers &a = answers();
    std::lock_guard<std::mutex> hold(a.lock);
    return a.failure;
}
