// The one place the interpreter takes memory from.  Every block it
// allocates comes from here and goes back here, so that running out of
// memory is a result each caller checks, and so that tests can make any
// one allocation fail and see that nothing leaks.
#ifndef QV_CMDSCRIPT_SCRIPT_MEMORY_H
#define QV_CMDSCRIPT_SCRIPT_MEMORY_H

#include <stddef.h>
#include <stdint.h>

// The text of every out-of-memory diagnostic.
#define SCRIPT_NO_MEMORY "the script module ran out of memory"

// A zeroed block of `size` bytes, or null when there is no memory.
void *scriptAlloc(size_t size);
// `block` resized to `size` bytes (new bytes not zeroed), or null when there
// is no memory; then `block` is left as it was.
void *scriptResize(void *block, size_t size);
// Gives a block back; null is allowed.
void scriptFree(void *block);
// Gives back the memory kept for the next large block (see
// script_memory.cc), at the end of a run.
void scriptReleaseSpare(void);
// A copy of `length` bytes of `text` and a terminating zero, or null.
char *scriptCopyText(const char *text, size_t length);

// The fault seam: with n > 0 the nth allocation from now fails (0: none
// does).  The count of allocations since and the bytes held are read back.
void scriptFailAllocationAt(int32_t n);
int32_t scriptAllocationCount(void);
int64_t scriptBytesHeld(void);

#endif
