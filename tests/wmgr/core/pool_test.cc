// Record pools: sizes, slot reuse and fill, block order and release.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "wmgr/core/checkpoint.h"
#include "wmgr/core/memory.h"
#include "wmgr/core/pool.h"

namespace {

// Checks the record pool from outside by walking its blocks and slots after each kind of use. One
// helper verifies the block list, the free counts and the slot headers, and a model replays the
// expected block order beside the real pool during a long random run. The fixture requires that
// all bytes are given back, so each test must return its items and free its pool.
class PoolTest : public ::testing::Test {
  protected:
    void SetUp() override {
        live = ck_live_bytes();
        ck_error();
    }
    void TearDown() override {
        EXPECT_EQ(live, ck_live_bytes());
        ck_fault_fail_at(0);
    }
    int64_t live = 0;
};

// The cast relies on the list node being at the very start of a block.
PoolBlock *blockOf(ListNode *n) { return reinterpret_cast<PoolBlock *>(n); }

// Block order, counts and lowest-free pointers; "" when all hold.
std::string checkPool(Pool *pool, size_t itemsInUse) {
    int32_t blocks = 0, free = 0, previous = 0;
    bool sawFull = false;
    // Each slot is an 8-byte header followed by the item at its rounded size.
    const int32_t slot = pool->itemSize + 8;
    for (ListNode *n = pool->blocks.first; n->next; n = n->next) {
        PoolBlock *b = blockOf(n);
        ++blocks;
        free += b->freeCount;
        if (b->pool != pool) return "block of another pool";
        if (b->freeCount == 0) {
            sawFull = true;
        } else {
            // Blocks with free slots come first, fewest free first, and full ones are at the end.
            // This lets a get look at the first block alone.
            if (sawFull) return "block with free slots after a full block";
            if (b->freeCount < previous) return "free counts not ascending";
            previous = b->freeCount;
        }
        auto *first = reinterpret_cast<unsigned char *>(b + 1);
        // Starts one past the last slot, which is the value that lowestFree must have in a full
        // block.
        unsigned char *lowest = first + (size_t)pool->itemsPerBlock * slot;
        int32_t counted = 0;
        // Runs from the top slot down, so the last free slot recorded is the lowest.
        for (int32_t i = pool->itemsPerBlock - 1; i >= 0; --i) {
            unsigned char *s = first + (size_t)i * slot;
            PoolBlock *owner;
            std::memcpy(&owner, s, sizeof owner);
            // A null header marks a free slot; a slot in use holds the address of its block.
            if (!owner) {
                ++counted;
                lowest = s;
            } else if (owner != b) {
                return "slot header names another block";
            }
        }
        if (counted != b->freeCount) return "free count does not match the slots";
        if (lowest != b->lowestFree) return "lowest-free pointer is not at the lowest free slot";
    }
    if (blocks != pool->blockCount) return "block count does not match the list";
    if ((size_t)blocks * pool->itemsPerBlock - free != itemsInUse) return "slots in use do not match";
    return "";
}

TEST_F(PoolTest, ItemSizesRoundUpAndBlocksHoldAtLeastTen) {
    // Size 20 rounds up to 24 and makes a 32-byte slot, so 63 of them take 2016 bytes after the
    // block header. Size 1000 has 1008-byte slots and gets the minimum of 10.
    struct Case {
        int32_t size, rounded, perBlock;
    } cases[] = {{20, 24, 63}, {1000, 1000, 10}, {1001, 1008, 10}, {1, 8, 126}, {0, 0, 251}, {200, 200, 10}};
    for (const Case &c : cases) {
        Pool *pool = pool_new(c.size);
        ASSERT_NE(nullptr, pool);
        EXPECT_EQ(c.rounded, pool->itemSize) << c.size;
        EXPECT_EQ(c.perBlock, pool->itemsPerBlock) << c.size;
        EXPECT_EQ((uint32_t)sizeof(PoolBlock) + (uint32_t)(c.perBlock * (c.rounded + 8)),
                  pool_block_bytes(pool));
        // Taken after pool_new, which allocates no block; the first get brings it in.
        int64_t before = ck_live_bytes();
        void *item = pool_get(pool);
        EXPECT_EQ(before + pool_block_bytes(pool), ck_live_bytes()) << "one block of the stated size";
        pool_put(pool, item);
        pool_free(pool);
    }
}

TEST_F(PoolTest, PutFillsWithBBAndGetReturnsTheLowestFreeSlotZeroed) {
    Pool *pool = pool_new(20);
    auto *a = static_cast<unsigned char *>(pool_get(pool));
    auto *b = static_cast<unsigned char *>(pool_get(pool));
    auto *c = static_cast<unsigned char *>(pool_get(pool));
    // 32 is the rounded 24 bytes plus the next slot's 8-byte header.
    EXPECT_EQ(a + 32, b);
    EXPECT_EQ(b + 32, c);
    std::memset(a, 0x11, 24);
    pool_put(pool, b);
    // The fill covers all 24 rounded bytes, not just the 20 asked for.
    for (int i = 0; i < 24; ++i)
        ASSERT_EQ(0xBB, b[i]) << "byte " << i;
    pool_put(pool, a);
    auto *again = static_cast<unsigned char *>(pool_get(pool));
    EXPECT_EQ(a, again);
    for (int i = 0; i < 24; ++i)
        ASSERT_EQ(0, again[i]) << "byte " << i;
    EXPECT_EQ(0xBB, b[0]) << "the other free slot is untouched";
    EXPECT_EQ(b, pool_get(pool));
    EXPECT_EQ("", checkPool(pool, 3));
    pool_put(pool, a);
    pool_put(pool, b);
    pool_put(pool, c);
    pool_free(pool);
}

TEST_F(PoolTest, LastBlockStaysWhenEntirelyFreeOthersAreGivenBack) {
    Pool *pool = pool_new(1000);
    std::vector<void *> items;
    // At 10 slots a block, 25 items need three blocks.
    for (int i = 0; i < 25; ++i)
        items.push_back(pool_get(pool));
    EXPECT_EQ(3, pool->blockCount);
    int64_t full = ck_live_bytes();
    for (void *item : items)
        pool_put(pool, item);
    EXPECT_EQ(1, pool->blockCount);
    // Two of the three blocks were given back as they emptied; the remaining one stays for later
    // gets.
    EXPECT_EQ(full - 2 * (int64_t)pool_block_bytes(pool), ck_live_bytes());
    EXPECT_EQ("", checkPool(pool, 0));
    pool_free(pool);
}

// The block order that the get, put and reserve rules give, followed step
// by step beside the pool.
struct BlockOrderModel {
    int32_t perBlock;
    std::vector<PoolBlock *> order;
    // An entry is erased when its block is given back, because a later block may get the same
    // address and must then count as new.
    std::map<PoolBlock *, int32_t> freeCount;

    // Index of the first block without free slots, or the size of the list when there is none.
    size_t firstFull() const {
        size_t i = 0;
        while (i < order.size() && freeCount.at(order[i]) != 0)
            ++i;
        return i;
    }
    void got(PoolBlock *b) {
        // Full blocks are last, so a full front block means that no slot is free anywhere. The
        // pool must then have made a new block, which goes to the front with all its slots free.
        if (order.empty() || freeCount[order.front()] == 0) {
            order.insert(order.begin(), b);
            freeCount[b] = perBlock;
        }
        EXPECT_EQ(order.front(), b) << "an item comes from the first block";
        // Taking the last free slot turns the block into a full one and moves it to the end.
        if (--freeCount[b] == 0) {
            order.erase(order.begin());
            order.push_back(b);
        }
    }
    void put(PoolBlock *b) {
        int32_t count = ++freeCount[b];
        // The position is kept from before the removal, so afterwards it refers to the block that
        // followed. The search below can start there because a growing free count moves a block
        // backwards only.
        size_t at = (size_t)(std::find(order.begin(), order.end(), b) - order.begin());
        order.erase(order.begin() + (long)at);
        // The block was full until now, and one free slot is the smallest count there can be, so
        // it goes to the front.
        if (count == 1) {
            order.insert(order.begin(), b);
        } else if (count == perBlock && !order.empty()) {
            // The block has already been taken out of order, so a non-empty list means that others
            // remain and this one is given back.
            freeCount.erase(b);
        } else {
            // Passes blocks with fewer free slots and stops at an equal count or a full block.
            // With counts 2, 2, 5, a put into the first makes it 3 and gives 2, 3, 5.
            while (at < order.size() && freeCount[order[at]] != 0 && freeCount[order[at]] < count)
                ++at;
            order.insert(order.begin() + (long)at, b);
        }
    }
    void reserved(Pool *pool) {
        // New block addresses can be learned only from the pool, so blocks the model does not know
        // are taken as just reserved. They go in before the first full block, in the order they
        // are found.
        for (ListNode *n = pool->blocks.first; n->next; n = n->next) {
            PoolBlock *b = blockOf(n);
            if (freeCount.count(b)) continue;
            order.insert(order.begin() + (long)firstFull(), b);
            freeCount[b] = perBlock;
        }
    }
};

std::vector<PoolBlock *> blockList(Pool *pool) {
    std::vector<PoolBlock *> out;
    for (ListNode *n = pool->blocks.first; n->next; n = n->next)
        out.push_back(blockOf(n));
    return out;
}

PoolBlock *ownerOf(void *item) {
    PoolBlock *owner;
    // The slot header lies in the 8 bytes before the item and holds the address of the block.
    std::memcpy(&owner, static_cast<unsigned char *>(item) - 8, sizeof owner);
    return owner;
}

TEST_F(PoolTest, RandomUseKeepsBlockOrderAndContents) {
    // A fixed seed makes a failing step repeatable.
    std::mt19937 rng(7);
    Pool *pool = pool_new(100);  // 19 slots a block
    BlockOrderModel model{pool->itemsPerBlock, {}, {}};
    struct Held {
        unsigned char *item;
        unsigned char mark;
    };
    std::vector<Held> held;
    for (int step = 0; step < 6000; ++step) {
        // Three rolls in a hundred reserve. The limit for a get is 62 in the first thousand steps
        // of each two thousand and 40 in the second, so the pool first grows and then drains.
        unsigned roll = rng() % 100;
        if (roll < 3) {
            ASSERT_EQ(1, pool_reserve(pool, (int32_t)(rng() % 60)));
            model.reserved(pool);
        } else if (held.empty() || roll < (step % 2000 < 1000 ? 62u : 40u)) {
            auto *item = static_cast<unsigned char *>(pool_get(pool));
            ASSERT_NE(nullptr, item);
            for (int i = 0; i < 104; ++i)
                ASSERT_EQ(0, item[i]);
            model.got(ownerOf(item));
            // Masking to 0x7f keeps the mark different from the 0xBB fill, so a slot wrongly freed
            // while held would show.
            unsigned char mark = (unsigned char)(step & 0x7f);
            std::memset(item, mark, 104);
            held.push_back({item, mark});
        } else {
            size_t at = rng() % held.size();
            for (int i = 0; i < 104; ++i)
                ASSERT_EQ(held[at].mark, held[at].item[i]) << "item overwritten";
            // The owner is read before pool_put, which clears the slot header and may give the
            // whole block back.
            model.put(ownerOf(held[at].item));
            pool_put(pool, held[at].item);
            held.erase(held.begin() + (long)at);
        }
        // Checking after each step pins a broken rule to the operation that broke it.
        std::string why = checkPool(pool, held.size());
        ASSERT_EQ("", why) << "after step " << step;
        ASSERT_EQ(model.order, blockList(pool)) << "block order after step " << step;
    }
    for (const Held &h : held)
        pool_put(pool, h.item);
    pool_free(pool);
}

TEST_F(PoolTest, ReserveMakesLaterGetsAllocationFree) {
    Pool *pool = pool_new(20);
    // At 63 slots a block, 100 items need two blocks, which hold 126.
    ASSERT_EQ(1, pool_reserve(pool, 100));
    EXPECT_EQ(2, pool->blockCount);
    EXPECT_EQ("", checkPool(pool, 0));
    int64_t reserved = ck_live_bytes();
    std::vector<void *> items;
    for (int i = 0; i < 100; ++i)
        items.push_back(pool_get(pool));
    // An unchanged byte count shows that the gets were served from the reserved blocks.
    EXPECT_EQ(reserved, ck_live_bytes());
    EXPECT_EQ("", checkPool(pool, 100));
    for (void *item : items)
        pool_put(pool, item);
    pool_free(pool);
}

TEST_F(PoolTest, GetWithoutCheckpointFailsWithNull) {
    Pool *pool = pool_new(20);
    ck_fault_fail_at(1);
    EXPECT_EQ(nullptr, pool_get(pool));
    EXPECT_EQ(1, ck_error());
    // The failed block was not linked in or counted, so the pool stays usable.
    EXPECT_EQ(0, pool->blockCount);
    // An armed point fails once, so the seam is armed again for each call.
    ck_fault_fail_at(1);
    EXPECT_EQ(0, pool_reserve(pool, 5));
    EXPECT_EQ(1, ck_error());
    ck_fault_fail_at(1);
    // Here it is the pool record itself that cannot be allocated, as no block is made until the
    // first get or reserve.
    EXPECT_EQ(nullptr, pool_new(8));
    EXPECT_EQ(1, ck_error());
    pool_free(pool);
}

}  // namespace
