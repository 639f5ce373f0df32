/* Checkpointed heap memory, freed with its size, with heap compaction and
 * the fault-injection counters. */
#include "wmgr/core/memory.h"

#include <stdlib.h>
#include <string.h>

#include "wmgr/core/checkpoint.h"
#include "wmgr/core/core_os.h"
#include "wmgr/core/trace.h"

/* Hands out zeroed heap blocks and keeps a running total of their bytes. Blocks don't record their
   size, so liveBytes balances only if callers free with the size they allocated. ck_realloc and
   ck_strdup allocate through ck_alloc, which consults the fault counter and raises failures;
   releases go through ck_free, which also decides when to compact. */
static uint32_t freedSinceCompaction;
static int64_t liveBytes;
static int32_t faultCount;
static int32_t faultAt;

int32_t ck_fault_point(void) {
    faultCount++;
    return faultAt != 0 && faultCount == faultAt;
}

void ck_fault_fail_at(int32_t n) {
    faultCount = 0;
    faultAt = n;
}

int32_t ck_fault_count(void) { return faultCount; }

int64_t ck_live_bytes(void) { return liveBytes; }

void *ck_alloc(uint32_t size) {
    void *block;
    CK_OPERATION(NULL);
    /* Returns before ck_fault_point, so empty requests don't shift the numbering of allocation
       points. */
    if (size == 0) CK_RETURN(NULL);
    block = ck_fault_point() ? NULL : calloc(1, size);
    /* Jumps back to CK_OPERATION, so the addition below runs only for a block that exists. */
    if (!block) ck_fail(CK_ERR_RESOURCE);
    liveBytes += size;
    CK_RETURN(block);
}

void *ck_realloc(void *block, uint32_t oldSize, uint32_t newSize) {
    unsigned char *fresh;
    CK_OPERATION(NULL);
    fresh = NULL;
    if (newSize != 0) {
        /* A failure jumps to this operation's checkpoint: the old block stays. */
        fresh = (unsigned char *)ck_alloc(newSize);
        if (block) memcpy(fresh, block, oldSize < newSize ? oldSize : newSize);
    }
    if (oldSize != 0) ck_free(block, oldSize);
    CK_RETURN(fresh);
}

void ck_free(void *block, uint32_t size) {
    freedSinceCompaction += size;
    liveBytes -= size;
    free(block);
    /* A total of exactly 0x400000 doesn't compact yet; one more byte does. */
    if (freedSinceCompaction > CK_COMPACT_THRESHOLD) {
        core_os_heap_compact();
        ck_trace("calling heapmin\n");
        freedSinceCompaction = 0;
    }
}

void ck_free_action(void *block, void *size) { ck_free(block, (uint32_t)(uintptr_t)size); }

char *ck_strdup(const char *text) {
    char *copy;
    uint32_t bytes;
    CK_OPERATION(NULL);
    if (!text) CK_RETURN(NULL);
    bytes = (uint32_t)strlen(text) + 1;
    copy = (char *)ck_alloc(bytes);
    memcpy(copy, text, bytes);
    CK_RETURN(copy);
}

void ck_strfree(char *text) {
    /* The length is measured again here: "abc" cut to "a" in place would give back 2 of its 4
       bytes, leaving liveBytes 2 too high. */
    if (text) ck_free(text, (uint32_t)strlen(text) + 1);
}
