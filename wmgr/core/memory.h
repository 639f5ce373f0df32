/* Memory of the window and display library: zero-filled blocks from the
 * process heap, freed with their size, and the heap compacted after
 * CK_COMPACT_THRESHOLD bytes have been given back.  Allocation failures
 * raise CK_ERR_RESOURCE through the checkpoints (checkpoint.h).
 *
 * Fault injection (for tests; module-local like all library state): every
 * allocation point counts itself through ck_fault_point, and the armed one
 * pretends to fail.  ck_alloc and ck_realloc are allocation points; code
 * that creates system objects makes its creations injectable with
 *     HPEN pen = ck_fault_point() ? NULL : CreatePen(...);
 * A fault sweep runs a scenario once with ck_fault_fail_at(0) to learn the
 * number of points P (ck_fault_count), then once for every N in 1..P with
 * ck_fault_fail_at(N), and compares ck_live_bytes before and after each run. */
#ifndef QV_WMGR_MEMORY_H
#define QV_WMGR_MEMORY_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Checkpointed: a zero-filled block of size bytes; ck_fail(CK_ERR_RESOURCE)
 * when the heap has none.  A size of 0 may return null without failing. */
void *ck_alloc(uint32_t size);

/* Checkpointed: a new block of newSize bytes holding the first
 * min(oldSize, newSize) bytes of block, the rest zero; null for a newSize of
 * 0.  The old block is given back (when oldSize is not 0). */
void *ck_realloc(void *block, uint32_t oldSize, uint32_t newSize);

/* Gives back a block of size bytes (the size it was allocated with). */
void ck_free(void *block, uint32_t size);

/* ck_free as an undo action: ck_action(ck_free_action, block, CK_WORD(size)). */
void ck_free_action(void *block, void *size);

/* Checkpointed: a copy of text (length + 1 bytes); null for null. */
char *ck_strdup(const char *text);

/* Gives back a text from ck_strdup (length + 1 bytes); ignores null. */
void ck_strfree(char *text);

/* Bytes currently allocated through these functions. */
int64_t ck_live_bytes(void);

/* Restarts the count of allocation points and arms the nth point from now
 * (1-based) to fail once; 0 arms none. */
void ck_fault_fail_at(int32_t n);

/* Allocation points passed since the last ck_fault_fail_at. */
int32_t ck_fault_count(void);

/* Counts one allocation point; 1 when this one must fail. */
int32_t ck_fault_point(void);

#ifdef __cplusplus
}
#endif

#endif
