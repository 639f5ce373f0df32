#include "cmdscript/language/script_memory.h"

#include <stdlib.h>
#include <string.h>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// Each block starts with its size, so that the bytes held can be counted.
struct Header {
    size_t size;
    size_t reserved;  // a large block's reserved address space, header included (0: a heap block)
};

int32_t g_failAt;
int32_t g_count;
int64_t g_held;

bool allocationFails() {
    ++g_count;
    return g_failAt > 0 && g_count == g_failAt;
}

#ifdef _WIN32
// Large blocks (a long list's entries, a long text) lie in address space of
// their own, reserved with room to grow: a block that grows (a list
// appended to, a text joined onto) commits more pages where it is instead
// of being copied into a new block at every doubling, and touches only the
// pages it uses.  The heap would copy them and fault in fresh pages for
// each copy.  Elsewhere the C library's realloc of such blocks already
// remaps their pages without copying.
const size_t kLargeBlock = 1 << 20;
const size_t kPage = 1 << 12, kGranule = 1 << 16;
// The large block freed last, kept with its pages for the next one until
// the run ends (scriptReleaseSpare): a script that builds a long list or
// text again and again then finds its pages in place instead of faulting
// in and zeroing fresh ones each time.  Blocks above kSpareMost go back.
const size_t kSpareMost = 64 << 20;
Header *g_spare;
size_t g_spareUsed;  // the bytes of the spare committed (and written) before

size_t roundUp(size_t n, size_t to) { return (n + to - 1) & ~(to - 1); }

// The spare block for `total` bytes where it is large enough; `zero`: its
// bytes in use before are cleared.
Header *spareBlock(size_t total, bool zero) {
    if (!g_spare || g_spare->reserved < total) return nullptr;
    Header *h = g_spare;
    if (!VirtualAlloc(h, roundUp(total, kPage), MEM_COMMIT, PAGE_READWRITE)) return nullptr;
    g_spare = nullptr;
    if (zero) memset(h + 1, 0, (g_spareUsed < total ? g_spareUsed : total) - sizeof(Header));
    return h;
}

// A large block for `total` bytes (header included), with address space for
// `room` bytes where it can be had (else for `total`); null when neither.
// `zero`: its bytes are zero.
Header *largeBlock(size_t total, size_t room, bool zero) {
    if (Header *h = spareBlock(total, zero)) return h;
    const size_t wants[] = {room, total};
    for (size_t want : wants) {
        if (want < total || want > (size_t)-1 - kGranule) continue;
        size_t reserved = roundUp(want, kGranule);
        void *base = VirtualAlloc(nullptr, reserved, MEM_RESERVE, PAGE_NOACCESS);
        if (!base) continue;
        if (!VirtualAlloc(base, roundUp(total, kPage), MEM_COMMIT, PAGE_READWRITE)) {
            VirtualFree(base, 0, MEM_RELEASE);
            return nullptr;
        }
        Header *h = (Header *)base;
        h->reserved = reserved;
        return h;
    }
    return nullptr;
}

void releaseLarge(Header *h) { VirtualFree(h, 0, MEM_RELEASE); }

// Grows a large block to `total` bytes within its reserved space; false
// where it does not fit or the pages cannot be committed.
bool growInPlace(Header *h, size_t total) {
    if (total > h->reserved) return false;
    return VirtualAlloc(h, roundUp(total, kPage), MEM_COMMIT, PAGE_READWRITE) != nullptr;
}

void freeBlock(Header *h) {
    if (!h->reserved) {
        free(h);
        return;
    }
    // Its pages are committed from its start on, as far as it ever grew.
    MEMORY_BASIC_INFORMATION pages;
    size_t used = VirtualQuery(h, &pages, sizeof pages) ? pages.RegionSize : (size_t)-1;
    if (used > kSpareMost) {
        releaseLarge(h);
        return;
    }
    if (g_spare) releaseLarge(g_spare);
    g_spare = h;
    g_spareUsed = used;
}

// A block of `total` bytes, zeroed where `zero`: large ones are reserved
// for `room`.
Header *newBlock(size_t total, size_t room, bool zero) {
    if (total >= kLargeBlock) return largeBlock(total, room, zero);
    Header *h = (Header *)(zero ? calloc(1, total) : malloc(total));
    if (h) h->reserved = 0;
    return h;
}

Header *resizeBlock(Header *old, size_t total) {
    if (old->reserved && growInPlace(old, total)) return old;
    if (!old->reserved && total < kLargeBlock) return (Header *)realloc(old, total);
    // A block that grows beyond the heap's or its reservation gets room for
    // two more doublings, so that it moves once for every three of them.
    size_t room = total <= ((size_t)-1) / 4 ? total * 4 : total;
    Header *h = newBlock(total, room, false);
    if (!h) return nullptr;
    size_t keep = old->size < total - sizeof(Header) ? old->size : total - sizeof(Header);
    memcpy(h + 1, old + 1, keep);
    freeBlock(old);
    return h;
}
#else
Header *newBlock(size_t total, size_t, bool) {
    Header *h = (Header *)calloc(1, total);
    if (h) h->reserved = 0;
    return h;
}
Header *resizeBlock(Header *old, size_t total) { return (Header *)realloc(old, total); }
void freeBlock(Header *h) { free(h); }
#endif

}  // namespace

void *scriptAlloc(size_t size) {
    if (allocationFails() || size > (size_t)-1 - sizeof(Header)) return nullptr;
    Header *h = newBlock(sizeof(Header) + size, sizeof(Header) + size, true);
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
    Header *h = resizeBlock(old, sizeof(Header) + size);
    if (!h) return nullptr;
    h->size = size;
    g_held += (int64_t)size - (int64_t)oldSize;
    return h + 1;
}

void scriptFree(void *block) {
    if (!block) return;
    Header *h = (Header *)block - 1;
    g_held -= (int64_t)h->size;
    freeBlock(h);
}

void scriptReleaseSpare(void) {
#ifdef _WIN32
    if (g_spare) releaseLarge(g_spare);
    g_spare = nullptr;
#endif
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
