// LoadState and SaveState over a list of text lines: how a filter's
// settings block travels between a filter instance and the scene model.
#ifndef QV_HOST_STATE_LINES_H
#define QV_HOST_STATE_LINES_H

#include <string>
#include <vector>

#include "sdk/qv_host_services.h"
#include "sdk/qv_image_filter.h"

// Reads the lines one by one.  readLine places at most capacity - 1
// characters and a terminating zero (a longer line is cut, and the whole line
// is consumed), returns the length placed, 0 for an empty line and -1 once
// every line has been read or when the buffer cannot hold the zero.
class LineReader {
  public:
    explicit LineReader(const std::vector<std::string> &lines);
    const LoadState *state() const { return &state_; }
    size_t linesRead() const { return next_; }

  private:
    static int32_t QV_CALL readLine(void *context, char *buffer, int32_t capacity);
    const std::vector<std::string> &lines_;
    size_t next_ = 0;
    LoadState state_;
};

// Collects the lines a filter writes.  A call with a null text or a negative
// length is ignored.
class LineWriter {
  public:
    LineWriter();
    const SaveState *state() const { return &state_; }
    const std::vector<std::string> &lines() const { return lines_; }

  private:
    static void QV_CALL writeLine(void *context, const char *text, int32_t length);
    std::vector<std::string> lines_;
    SaveState state_;
};

#endif
