// The settings block of a special-buffer instance in the host's scene text:
//     Buffer %d / Destination %d / File NAME / Invert %d / Special Buffer End
// The number lines are matched the way the standard formatted-input
// functions match such a pattern; the name is the rest of its line, so that
// a name with blanks comes back whole.  A line that does not match leaves its
// field unchanged.
#include <cstdio>
#include <cstring>

#include "specbuf/instance.h"

namespace specbuf {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

const char *skipBlanks(const char *p) {
    while (isBlank(*p))
        ++p;
    return p;
}

// Matches "KEYWORD " at the start of the line: the letters exactly, then any
// run of white space (also none).  Returns what follows, or null.
const char *matchKeyword(const char *line, const char *keyword) {
    size_t n = std::strlen(keyword);
    if (std::strncmp(line, keyword, n) != 0) return nullptr;
    return skipBlanks(line + n);
}

// "KEYWORD %d": an optional sign and at least one digit.  Digits beyond the
// 32-bit range wrap, as the platform's formatted input does.
bool matchIntLine(const char *line, const char *keyword, int32_t *value) {
    const char *p = matchKeyword(line, keyword);
    if (!p) return false;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    if (*p < '0' || *p > '9') return false;
    uint32_t v = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        v = v * 10u + uint32_t(*p - '0');
    if (negative) v = 0u - v;
    *value = int32_t(v);
    return true;
}

// "KEYWORD NAME": the rest of the line without the white space at either
// end, of which at most `max` characters are stored, followed by a zero.
// A name may hold blanks ("my render.tga"); a line with no name after the
// keyword does not match.
bool matchNameLine(const char *line, const char *keyword, char *name, size_t max) {
    const char *p = matchKeyword(line, keyword);
    if (!p || !*p) return false;
    size_t n = std::strlen(p);
    if (n > max) n = max;
    while (isBlank(p[n - 1]))
        --n;
    std::memcpy(name, p, n);
    name[n] = '\0';
    return true;
}

// One call of the host's reader.  The line is always zero-terminated inside
// `line` (SB_LINE_CAPACITY + 1 bytes), whatever length the reader reports;
// the end of the data reads as an empty line.
int32_t readLine(const LoadState *state, char *line) {
    std::memset(line, 0, SB_LINE_CAPACITY + 1);
    int32_t n = state->readLine(state->context, line, SB_LINE_CAPACITY);
    line[n < 0 ? 0 : n > SB_LINE_CAPACITY ? SB_LINE_CAPACITY : n] = '\0';
    return n;
}

// The formatted lines are far shorter than the buffer: the name is cut to
// SB_NAME_MAX characters, the numbers are 32-bit.
void writeLine(const SaveState *state, const char *text, int length) {
    state->writeLine(state->context, text, int32_t(length));
}

}  // namespace

int32_t QV_CALL saveInstance(const void *instance, const SaveState *state) {
    const auto *inst = static_cast<const SpecialBufferInstance *>(instance);
    if (state->mode != STATE_MODE_TEXT) return 0;
    char line[SB_LINE_CAPACITY];
    writeLine(state, line, std::snprintf(line, sizeof line, "Buffer %d", int(inst->buffer)));
    writeLine(state, line, std::snprintf(line, sizeof line, "Destination %d", int(inst->destination)));
    writeLine(state, line, std::snprintf(line, sizeof line, "File %.*s", SB_NAME_MAX, inst->fileName));
    writeLine(state, line, std::snprintf(line, sizeof line, "Invert %d", int(inst->invert)));
    state->writeLine(state->context, SB_END_MARKER, int32_t(sizeof SB_END_MARKER - 1));
    return 0;
}

int32_t QV_CALL loadInstance(void *instance, const LoadState *state) {
    auto *inst = static_cast<SpecialBufferInstance *>(instance);
    if (state->mode != STATE_MODE_TEXT) return 0;
    char line[SB_LINE_CAPACITY + 1];
    int32_t n;
    while ((n = readLine(state, line)) == 0) {
    }
    if (n < 0) return 0;
    matchIntLine(line, "Buffer", &inst->buffer);
    readLine(state, line);
    matchIntLine(line, "Destination", &inst->destination);
    readLine(state, line);
    matchNameLine(line, "File", inst->fileName, SB_NAME_MAX);
    readLine(state, line);
    matchIntLine(line, "Invert", &inst->invert);
    return 0;
}

}  // namespace specbuf
