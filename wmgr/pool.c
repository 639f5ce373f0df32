/* Record pools.  Slots are an 8-byte header (the owning block while in use,
 * 0 while free) and the item; blocks are kept in ascending order of their
 * free count, full blocks last, so the first block is the fullest one that
 * still has room. */
#include "wmgr/pool.h"

#include <string.h>

#include "wmgr/checkpoint.h"
#include "wmgr/core_limits.h"
#include "wmgr/memory.h"

enum { SLOT_HEADER = 8 };

static PoolBlock *block_of(ListNode *node) { return (PoolBlock *)(void *)node; }

static int32_t slot_bytes(const Pool *pool) { return pool->itemSize + SLOT_HEADER; }

static unsigned char *first_slot(PoolBlock *block) { return (unsigned char *)(block + 1); }

static unsigned char *block_end(const Pool *pool, PoolBlock *block)
{
    return first_slot(block) + (size_t)pool->itemsPerBlock * slot_bytes(pool);
}

static PoolBlock **slot_owner(unsigned char *slot) { return (PoolBlock **)(void *)slot; }

uint32_t pool_block_bytes(const Pool *pool)
{
    return (uint32_t)sizeof(PoolBlock) + (uint32_t)pool->itemsPerBlock * (uint32_t)slot_bytes(pool);
}

Pool *pool_new(int32_t itemSize)
{
    Pool *pool;
    int32_t rounded, perBlock;
    CK_OPERATION(NULL);
    /* A block must stay addressable with 32-bit sizes. */
    if (itemSize < 0 || itemSize > 0x7fffffff / 16 - 64) ck_fail(CK_ERR_RESOURCE);
    rounded = (itemSize + 7) & ~7;
    perBlock = POOL_BLOCK_BYTES / (rounded + SLOT_HEADER) + 1;
    if (perBlock < POOL_MIN_ITEMS) perBlock = POOL_MIN_ITEMS;
    pool = (Pool *)ck_alloc(sizeof *pool);
    pool->itemSize = rounded;
    pool->itemsPerBlock = perBlock;
    list_init(&pool->blocks);
    CK_RETURN(pool);
}

/* A new block with every slot free, or null (no checkpoint open). */
static PoolBlock *new_block(Pool *pool)
{
    PoolBlock *block = (PoolBlock *)ck_alloc(pool_block_bytes(pool));
    if (!block) return NULL;
    block->pool = pool;
    block->lowestFree = first_slot(block);
    block->freeCount = pool->itemsPerBlock;
    pool->blockCount++;
    return block;
}

void *pool_get(Pool *pool)
{
    ListNode *firstNode = pool->blocks.first;
    PoolBlock *block = firstNode->next ? block_of(firstNode) : NULL;
    unsigned char *slot, *next, *end;
    if (!block || block->freeCount == 0) {
        block = new_block(pool);
        if (!block) return NULL;
        list_add_head(&pool->blocks, &block->link);
    }
    slot = block->lowestFree;
    *slot_owner(slot) = block;
    memset(slot + SLOT_HEADER, 0, (size_t)pool->itemSize);
    end = block_end(pool, block);
    next = slot + slot_bytes(pool);
    while (next < end && *slot_owner(next)) next += slot_bytes(pool);
    block->lowestFree = next;
    if (--block->freeCount == 0) {
        list_remove(&block->link);
        list_add_tail(&pool->blocks, &block->link);
    }
    return slot + SLOT_HEADER;
}

void pool_put(Pool *pool, void *item)
{
    unsigned char *slot = (unsigned char *)item - SLOT_HEADER;
    PoolBlock *block = *slot_owner(slot);
    ListNode *at;
    *slot_owner(slot) = NULL;
    memset(item, POOL_FREED_FILL, (size_t)pool->itemSize);
    if (slot < block->lowestFree) block->lowestFree = slot;
    block->freeCount++;
    if (block->freeCount == 1) {
        list_remove(&block->link);
        list_add_head(&pool->blocks, &block->link);
        return;
    }
    if (block->freeCount == pool->itemsPerBlock && pool->blockCount > 1) {
        list_remove(&block->link);
        ck_free(block, pool_block_bytes(pool));
        pool->blockCount--;
        return;
    }
    /* Move back past the following blocks that now have fewer free slots. */
    at = block->link.next;
    while (at->next && block_of(at)->freeCount != 0 && block_of(at)->freeCount < block->freeCount)
        at = at->next;
    if (at != block->link.next) {
        list_remove(&block->link);
        list_insert(&pool->blocks, &block->link, at->prev);
    }
}

int32_t pool_reserve(Pool *pool, int32_t count)
{
    int32_t available = 0;
    ListNode *node;
    /* Blocks with free slots come first: count them up to the first full one. */
    for (node = pool->blocks.first; node->next && available < count && block_of(node)->freeCount != 0;
         node = node->next)
        available += block_of(node)->freeCount;
    while (available < count) {
        PoolBlock *block = new_block(pool);
        if (!block) return 0;
        /* Entirely free: after every block with free slots, before the full ones. */
        while (node->next && block_of(node)->freeCount != 0) node = node->next;
        list_insert(&pool->blocks, &block->link, node->prev);
        available += block->freeCount;
    }
    return 1;
}

void pool_free(Pool *pool)
{
    ListNode *node;
    if (!pool) return;
    while ((node = list_rem_head(&pool->blocks)) != NULL) ck_free(node, pool_block_bytes(pool));
    ck_free(pool, sizeof *pool);
}
