// Fuzzes loading a settings block: the input is split into lines at '\n'
// and handed over by a reader that honours the capacity it is given.  The
// loaded name must stay a zero-terminated text of at most 300 characters in
// its own buffer, saving what was loaded must give five bounded lines, and
// those lines must load back into the same settings (a name with blanks
// included).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "specbuf/instance.h"

namespace {

struct Lines {
    std::vector<std::string> lines;
    size_t next = 0;
};

int32_t QV_CALL readLine(void *context, char *buffer, int32_t capacity) {
    auto *in = static_cast<Lines *>(context);
    if (in->next >= in->lines.size()) return -1;
    const std::string &line = in->lines[in->next++];
    size_t n = line.size() < size_t(capacity) ? line.size() : size_t(capacity);
    std::memcpy(buffer, line.data(), n);
    if (n < size_t(capacity)) buffer[n] = '\0';
    return int32_t(n);
}

void QV_CALL writeLine(void *context, const char *text, int32_t length) {
    if (length < 0 || length >= SB_LINE_CAPACITY || std::memchr(text, '\0', size_t(length))) std::abort();
    static_cast<Lines *>(context)->lines.emplace_back(text, size_t(length));
}

bool sameSettings(const SpecialBufferInstance *a, const SpecialBufferInstance *b) {
    return a->buffer == b->buffer && a->destination == b->destination && a->invert == b->invert &&
           std::strcmp(a->fileName, b->fileName) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Lines in;
    std::string text(reinterpret_cast<const char *>(data), size);
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        in.lines.push_back(text.substr(start, end - start));
    in.lines.push_back(text.substr(start));

    auto *inst = static_cast<SpecialBufferInstance *>(specbuf::createInstance());
    if (!inst) return 0;
    LoadState load{STATE_MODE_TEXT, &in, readLine};
    specbuf::loadInstance(inst, &load);
    if (std::memchr(inst->fileName, '\0', SB_NAME_BUFFER) == nullptr) std::abort();
    if (std::strcmp(inst->formatName, SB_FORMAT_TARGA) != 0) std::abort();
    Lines saved;
    SaveState save{STATE_MODE_TEXT, &saved, writeLine};
    specbuf::saveInstance(inst, &save);
    if (saved.lines.size() != 5) std::abort();

    auto *back = static_cast<SpecialBufferInstance *>(specbuf::createInstance());
    if (back) {
        LoadState reload{STATE_MODE_TEXT, &saved, readLine};
        specbuf::loadInstance(back, &reload);
        if (!sameSettings(inst, back)) std::abort();
        specbuf::destroyInstance(back);
    }
    specbuf::destroyInstance(inst);
    return 0;
}
