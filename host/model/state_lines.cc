// LoadState and SaveState over a list of text lines.
#include "host/model/state_lines.h"

#include <cstring>

// Each class puts its own address into its state as the context, which is how the static callbacks
// get back to the object. A state is therefore good only while its object lives and stays in
// place. The reader also holds the caller's list by reference, so that list must outlive it.
LineReader::LineReader(const std::vector<std::string> &lines) : lines_(lines) {
    state_.mode = STATE_MODE_TEXT;
    state_.context = this;
    state_.readLine = &LineReader::readLine;
}

int32_t QV_CALL LineReader::readLine(void *context, char *buffer, int32_t capacity) {
    LineReader *self = static_cast<LineReader *>(context);
    if (!buffer || capacity < 1 || self->next_ >= self->lines_.size()) return -1;
    const std::string &line = self->lines_[self->next_++];
    // With a capacity of 8 a line of 10 characters gives 7 and the zero at index 7.
    size_t length =
        line.size() < static_cast<size_t>(capacity - 1) ? line.size() : static_cast<size_t>(capacity - 1);
    memcpy(buffer, line.data(), length);
    buffer[length] = '\0';
    return static_cast<int32_t>(length);
}

LineWriter::LineWriter() {
    state_.mode = STATE_MODE_TEXT;
    state_.context = this;
    state_.writeLine = &LineWriter::writeLine;
}

void QV_CALL LineWriter::writeLine(void *context, const char *text, int32_t length) {
    if (!text || length < 0) return;
    static_cast<LineWriter *>(context)->lines_.emplace_back(text, static_cast<size_t>(length));
}
