/* Record pools.  Slots are an 8-byte header (the owning block while in use,
 * 0 while free) and the item; blocks are kept in ascending order of their
 * free count, full blocks last, so the first block is the fullest one that
 * still has room.  Blocks of equal free count form one run of the list; the
 * pool record is followed by the last block of each run, so that a block
 * whose count changed moves to its place without walking the list. */
#include "wmgr/core/pool.h"

#include <string.h>

#include "wmgr/core/checkpoint.h"
#include "wmgr/core/core_limits.h"
#include "wmgr/core/memory.h"

enum { SLOT_HEADER = 8 };

static PoolBlock *block_of(ListNode *node) { return (PoolBlock *)(void *)node; }

static int32_t slot_bytes(const Pool *pool) { return pool->itemSize + SLOT_HEADER; }

static unsigned char *first_slot(PoolBlock *block) { return (unsigned char *)(block + 1); }

static unsigned char *block_end(const Pool *pool, PoolBlock *block) {
    return first_slot(block) + (size_t)pool->itemsPerBlock * slot_bytes(pool);
}

static PoolBlock **slot_owner(unsigned char *slot) { return (PoolBlock **)(void *)slot; }

/* run_ends(pool)[k]: the last block with k free slots, or null (k >= 1). */
static PoolBlock **run_ends(Pool *pool) { return (PoolBlock **)(void *)(pool + 1); }

static uint32_t record_bytes(int32_t itemsPerBlock) {
    return (uint32_t)(sizeof(Pool) + (size_t)(itemsPerBlock + 1) * sizeof(PoolBlock *));
}

/* The block before this one, or null at the front. */
static PoolBlock *previous_block(PoolBlock *block) {
    ListNode *prev = block->link.prev;
    return prev->prev ? block_of(prev) : NULL;
}

/* Takes block out of the run of its free count, before the count changes. */
static void leave_run(Pool *pool, PoolBlock *block) {
    PoolBlock *prev;
    if (block->freeCount == 0 || run_ends(pool)[block->freeCount] != block) return;
    prev = previous_block(block);
    run_ends(pool)[block->freeCount] = prev && prev->freeCount == block->freeCount ? prev : NULL;
}

/* Records block, now at its place, in the run of its free count. */
static void join_run(Pool *pool, PoolBlock *block) {
    ListNode *next = block->link.next;
    if (block->freeCount == 0) return;
    if (!next->next || block_of(next)->freeCount != block->freeCount)
        run_ends(pool)[block->freeCount] = block;
}

uint32_t pool_block_bytes(const Pool *pool) {
    return (uint32_t)sizeof(PoolBlock) + (uint32_t)pool->itemsPerBlock * (uint32_t)slot_bytes(pool);
}

Pool *pool_new(int32_t itemSize) {
    Pool *pool;
    int32_t rounded, perBlock;
    CK_OPERATION(NULL);
    /* A block must stay addressable with 32-bit sizes. */
    if (itemSize < 0 || itemSize > 0x7fffffff / 16 - 64) ck_fail(CK_ERR_RESOURCE);
    rounded = (itemSize + 7) & ~7;
    perBlock = POOL_BLOCK_BYTES / (rounded + SLOT_HEADER) + 1;
    if (perBlock < POOL_MIN_ITEMS) perBlock = POOL_MIN_ITEMS;
    pool = (Pool *)ck_alloc(record_bytes(perBlock));
    pool->itemSize = rounded;
    pool->itemsPerBlock = perBlock;
    list_init(&pool->blocks);
    CK_RETURN(pool);
}

/* A new block with every slot free, or null (no checkpoint open). */
static PoolBlock *new_block(Pool *pool) {
    PoolBlock *block = (PoolBlock *)ck_alloc(pool_block_bytes(pool));
    if (!block) return NULL;
    block->pool = pool;
    block->lowestFree = first_slot(block);
    block->freeCount = pool->itemsPerBlock;
    pool->blockCount++;
    return block;
}

void *pool_get(Pool *pool) {
    ListNode *firstNode = pool->blocks.first;
    PoolBlock *block = firstNode->next ? block_of(firstNode) : NULL;
    unsigned char *slot, *next, *end;
    if (!block || block->freeCount == 0) {
        block = new_block(pool);
        if (!block) return NULL;
        list_add_head(&pool->blocks, &block->link);
        join_run(pool, block);
    }
    slot = block->lowestFree;
    *slot_owner(slot) = block;
    memset(slot + SLOT_HEADER, 0, (size_t)pool->itemSize);
    end = block_end(pool, block);
    next = slot + slot_bytes(pool);
    while (next < end && *slot_owner(next))
        next += slot_bytes(pool);
    block->lowestFree = next;
    leave_run(pool, block);
    if (--block->freeCount == 0) {
        list_remove(&block->link);
        list_add_tail(&pool->blocks, &block->link);
    } else {
        join_run(pool, block); /* still first: the only block with so few free slots */
    }
    return slot + SLOT_HEADER;
}

void pool_put(Pool *pool, void *item) {
    unsigned char *slot = (unsigned char *)item - SLOT_HEADER;
    PoolBlock *block = *slot_owner(slot);
    PoolBlock *runEnd = block->freeCount ? run_ends(pool)[block->freeCount] : NULL;
    *slot_owner(slot) = NULL;
    memset(item, POOL_FREED_FILL, (size_t)pool->itemSize);
    if (slot < block->lowestFree) block->lowestFree = slot;
    leave_run(pool, block);
    block->freeCount++;
    if (block->freeCount == 1) {
        list_remove(&block->link);
        list_add_head(&pool->blocks, &block->link);
        join_run(pool, block);
        return;
    }
    if (block->freeCount == pool->itemsPerBlock && pool->blockCount > 1) {
        list_remove(&block->link);
        ck_free(block, pool_block_bytes(pool));
        pool->blockCount--;
        return;
    }
    /* Move back past the following blocks that now have fewer free slots:
     * they are the rest of the run the block was in, so it goes after that
     * run's last block. */
    if (runEnd != block) {
        list_remove(&block->link);
        list_insert(&pool->blocks, &block->link, &runEnd->link);
    }
    join_run(pool, block);
}

int32_t pool_reserve(Pool *pool, int32_t count) {
    int32_t available = 0;
    ListNode *node;
    /* Blocks with free slots come first: count them up to the first full one. */
    for (node = pool->blocks.first; node->next && available < count && block_of(node)->freeCount != 0;
         node = node->next)
        available += block_of(node)->freeCount;
    while (available < count) {
        PoolBlock *block = new_block(pool), *after = NULL;
        int32_t k;
        if (!block) return 0;
        /* Entirely free: after every block with free slots, before the full ones. */
        for (k = pool->itemsPerBlock; k >= 1 && !after; k--)
            after = run_ends(pool)[k];
        list_insert(&pool->blocks, &block->link, after ? &after->link : NULL);
        join_run(pool, block);
        available += block->freeCount;
    }
    return 1;
}

void pool_free(Pool *pool) {
    ListNode *node;
    if (!pool) return;
    while ((node = list_rem_head(&pool->blocks)) != NULL)
        ck_free(node, pool_block_bytes(pool));
    ck_free(pool, record_bytes(pool->itemsPerBlock));
}
