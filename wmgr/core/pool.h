/* Record pools: fixed-size, zero-filled items handed out from blocks of
 * many slots.  Blocks with free slots come first in the pool's list, in
 * ascending order of their free count; full blocks are at the end.  A slot
 * is an 8-byte header (its owning block while in use, 0 while free) followed
 * by the item; a released item is filled with POOL_FREED_FILL. */
#ifndef QV_WMGR_POOL_H
#define QV_WMGR_POOL_H

#include <stdint.h>

#include "sdk/qv_abi.h"
#include "wmgr/core/list.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct Pool {
    int32_t itemSize; /* requested size rounded up to a multiple of 8 */
    int32_t itemsPerBlock;
    ListHead blocks;
    int32_t blockCount;
} Pool;

/* Header of a block; its slots follow. */
typedef struct PoolBlock {
    ListNode link;
    Pool *pool;
    unsigned char *lowestFree; /* lowest slot that may be free; the block end when none */
    int32_t freeCount;
    int32_t spare;
} PoolBlock;

/* Checkpointed: a pool of items of itemSize bytes; null on failure.  Pools
 * are made only here: the record is followed by private bookkeeping. */
Pool *pool_new(int32_t itemSize);

/* A zero-filled item; checkpointed when it needs a new block (null on
 * failure). */
void *pool_get(Pool *pool);

/* Gives an item back to its pool. */
void pool_put(Pool *pool, void *item);

/* Checkpointed: adds blocks until at least count slots are free; 1, or 0 on
 * failure. */
int32_t pool_reserve(Pool *pool, int32_t count);

/* Gives back every block and the pool; ignores null. */
void pool_free(Pool *pool);

/* Bytes a block of the pool occupies. */
uint32_t pool_block_bytes(const Pool *pool);

#ifdef __cplusplus
}
#endif

QV_SDK_SIZE(Pool, 24);
QV_SDK_OFFSET(Pool, blocks, 8);
QV_SDK_OFFSET(Pool, blockCount, 20);
QV_SDK_SIZE(PoolBlock, 24);

#endif
