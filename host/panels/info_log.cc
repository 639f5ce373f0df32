// The information messages of a run.
#include "host/panels/info_log.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace {

// Messages are appended under the lock and each one wakes the waiting script, which searches them
// in order. A successful wait uses up its match and the messages before it.
struct InfoLog {
    std::mutex lock;
    std::condition_variable added;
    std::vector<std::string> messages;
    size_t next = 0;  // the first message a wait looks at
};

InfoLog &infoLog() {
    static InfoLog log;
    return log;
}

}  // namespace

void info_log_begin() {
    InfoLog &l = infoLog();
    std::lock_guard<std::mutex> hold(l.lock);
    l.messages.clear();
    l.next = 0;
}

void info_log_add(const std::string &text) {
    InfoLog &l = infoLog();
    std::lock_guard<std::mutex> hold(l.lock);
    l.messages.push_back(text);
    l.added.notify_all();
}

bool info_log_wait(const std::string &text, int ms, std::string &last) {
    InfoLog &l = infoLog();
    std::unique_lock<std::mutex> hold(l.lock);
    size_t looked = l.next;
    auto found = [&] {
        // Runs again at every wake-up; `looked` keeps its place, so a wait searches no message
        // twice.
        for (; looked < l.messages.size(); ++looked)
            if (l.messages[looked].find(text) != std::string::npos) return true;
        return false;
    };
    bool ok = l.added.wait_for(hold, std::chrono::milliseconds(ms), found);
    if (ok)
        l.next = looked + 1;
    else
        last = l.messages.size() > l.next ? l.messages.back() : "";
    return ok;
}
