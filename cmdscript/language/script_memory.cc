#include "cmdscript/language/script_memory.h"

#include <stdlib.h>
#include <string.h>

namespace {

// Each block starts with its size, so that the bytes held can be counted.
struct Header {
    size_t size;
    size_t pad;  // keeps the block aligned for doubles
};

int32_t g_failAt;
int32_t g_count;
int64_t g_held;

bool allocationFails() {
    ++g_count;
    return g_failAt > 0 && g_count == g_failAt;
}

}  // namespace

void *scriptAlloc(size_t size) {
    if (allocationFails() || size > (size_t)-1 - sizeof(Header)) return nullptr;
    Header *h = (Header *)calloc(1, sizeof(Header) + size);
    if (!h) return nullptr;
    h->size = size;
    g_held += (int64_t)size;
    return h + 1;
}

void *scriptResize(void *block, size_t size) {
    if (!block) return scriptAlloc(size);
    if (allocationFails() || size > (size_t)-1 - sizeof(Header)) return nullptr;
    Header *old = (Header *)block - 1;
    size_t oldSize = old->size;
    Header *h = (Header *)realloc(old, sizeof(Header) + size);
    if (!h) return nullptr;
    h->size = size;
    g_held += (int64_t)size - (int64_t)oldSize;
    return h + 1;
}

void scriptFree(void *block) {
    if (!block) return;
    Header *h = (Header *)block - 1;
    g_held -= (int64_t)h->size;
    free(h);
}

char *scriptCopyText(const char *text, size_t length) {
    char *copy = (char *)scriptAlloc(length + 1);
    if (copy) memcpy(copy, text, length);
    return copy;
}

void scriptFailAllocationAt(int32_t n) {
    g_failAt = n;
    g_count = 0;
}

int32_t scriptAllocationCount(void) { return g_count; }

int64_t scriptBytesHeld(void) { return g_held; }
