// Creating, freeing and copying special-buffer instances.
#include "specbuf/instance.h"

#include <cstdlib>
#include <cstring>

namespace specbuf {

// Each instance is two heap blocks, the record and its name buffer, made and freed together;
// copying fills a target that already has both, so it allocates nothing.
void *QV_CALL createInstance(void) {
    auto *inst = static_cast<SpecialBufferInstance *>(std::malloc(sizeof(SpecialBufferInstance)));
    if (!inst) return nullptr;
    inst->fileName = static_cast<char *>(std::malloc(SB_NAME_BUFFER));
    if (!inst->fileName) {
        std::free(inst);
        return nullptr;
    }
    // The size counts the closing zero: 11 characters plus 1 make 12 bytes, and the rest of the
    // buffer stays unset.
    std::memcpy(inst->fileName, SB_DEFAULT_FILE, sizeof SB_DEFAULT_FILE);
    inst->buffer = BUF_SHADING;
    inst->destination = SB_DEST_FILE;
    inst->invert = 0;
    inst->formatName = SB_FORMAT_TARGA;
    return inst;
}

void QV_CALL destroyInstance(void *instance) {
    auto *inst = static_cast<SpecialBufferInstance *>(instance);
    if (!inst) return;
    // formatName points to a string literal, so it is not freed.
    std::free(inst->fileName);
    std::free(inst);
}

int32_t QV_CALL copyInstance(const void *source, void *target) {
    const auto *from = static_cast<const SpecialBufferInstance *>(source);
    auto *to = static_cast<SpecialBufferInstance *>(target);
    // strncpy zero-fills the rest of the first SB_NAME_MAX bytes.
    std::strncpy(to->fileName, from->fileName, SB_NAME_MAX);
    // A name of 300 characters or more fills bytes 0 to 299 without a zero; index 300 is the
    // buffer's last byte.
    to->fileName[SB_NAME_MAX] = '\0';
    to->buffer = from->buffer;
    to->destination = from->destination;
    to->invert = from->invert;
    to->formatName = from->formatName;
    return 0;
}

}  // namespace specbuf
