// Memory: zero fill, resizing, sizes given back, heap compaction, the fault seam.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "wmgr/core/checkpoint.h"
#include "wmgr/core/memory.h"
#include "wmgr/core/trace.h"

namespace {

// Tests the allocation functions by watching the count of live bytes, the trace messages and the
// error code. The fixture notes the live count before each test and requires the same count
// afterwards, so callers must give back exactly the sizes they took. Failures are produced by
// arming the fault seam with the number of the allocation that is to fail, with or without a
// checkpoint to jump to.
std::vector<std::string> traced;
void collectTrace(const char *message) { traced.push_back(message); }

class Memory : public ::testing::Test {
  protected:
    void SetUp() override {
        ck_error();
        live = ck_live_bytes();
    }
    void TearDown() override {
        EXPECT_EQ(live, ck_live_bytes()) << "bytes left allocated by the test";
        EXPECT_EQ(-1, ck_depth());
        // Disarms the seam, which is global, so that a point not reached here cannot fail in a
        // later test.
        ck_fault_fail_at(0);
    }
    int64_t live = 0;
};

TEST_F(Memory, AllocIsZeroFilledAndCounted) {
    auto *block = static_cast<unsigned char *>(ck_alloc(64));
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(live + 64, ck_live_bytes());
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(0, block[i]) << "byte " << i;
    ck_free(block, 64);
}

TEST_F(Memory, ZeroSizeGivesNullWithoutFailing) {
    EXPECT_EQ(nullptr, ck_alloc(0));
    EXPECT_EQ(0, ck_error());
}

TEST_F(Memory, ReallocKeepsTheCommonPrefixAndZeroesTheRest) {
    // Covers growing, shrinking and starting from nothing: with from 0, ck_alloc returns null and
    // the resize acts as a first allocation.
    struct Case {
        uint32_t from, to;
    } cases[] = {{8, 20}, {20, 8}, {0, 12}};
    for (const Case &c : cases) {
        auto *old = static_cast<unsigned char *>(ck_alloc(c.from));
        for (uint32_t i = 0; i < c.from; ++i)
            old[i] = (unsigned char)(0x40 + i);
        auto *grown = static_cast<unsigned char *>(ck_realloc(old, c.from, c.to));
        ASSERT_NE(nullptr, grown);
        for (uint32_t i = 0; i < c.to; ++i)
            EXPECT_EQ(i < c.from ? 0x40 + i : 0u, grown[i]) << c.from << " -> " << c.to << " byte " << i;
        EXPECT_EQ(live + c.to, ck_live_bytes()) << "old block given back";
        ck_free(grown, c.to);
    }
}

TEST_F(Memory, ReallocToZeroGivesBackTheOldBlock) {
    void *old = ck_alloc(20);
    EXPECT_EQ(nullptr, ck_realloc(old, 20, 0));
    EXPECT_EQ(live, ck_live_bytes());
    EXPECT_EQ(0, ck_error());
}

TEST_F(Memory, StrdupCopiesAndStrfreeGivesBackLengthPlusOne) {
    EXPECT_EQ(nullptr, ck_strdup(nullptr));
    char *copy = ck_strdup("Special Buffer");
    ASSERT_NE(nullptr, copy);
    EXPECT_STREQ("Special Buffer", copy);
    // Fourteen characters and the terminator make 15 bytes.
    EXPECT_EQ(live + 15, ck_live_bytes());
    ck_strfree(copy);
    ck_strfree(nullptr);
}

TEST_F(Memory, FreeingPastFourMegabytesCompactsOnce) {
    traced.clear();
    ck_set_trace_sink(collectTrace);
    ck_set_trace(1);
    // Start from a just-compacted total.
    ck_free(ck_alloc(0x400001), 0x400001);
    // 0x400001 is one byte past the threshold, so this single free compacts whatever earlier tests
    // had added to the total.
    ASSERT_EQ(1u, traced.size());
    traced.clear();
    void *quarters[4];
    for (void *&q : quarters)
        q = ck_alloc(0x100000);
    for (void *q : quarters)
        ck_free(q, 0x100000);
    EXPECT_TRUE(traced.empty()) << "exactly 4,194,304 bytes do not exceed the threshold";
    // The four blocks freed above total 0x400000, so this one byte takes the sum over the
    // threshold.
    ck_free(ck_alloc(1), 1);
    EXPECT_EQ((std::vector<std::string>{"calling heapmin\n"}), traced);
    ck_free(ck_alloc(0x100000), 0x100000);
    EXPECT_EQ(1u, traced.size()) << "the total was reset by the compaction";
    // Trace switch and sink are global and are put back for the tests that follow.
    ck_set_trace(0);
    ck_set_trace_sink(nullptr);
}

TEST_F(Memory, AllocFailureWithoutCheckpointReturnsNullWithCodeOne) {
    ck_fault_fail_at(1);
    EXPECT_EQ(nullptr, ck_alloc(16));
    EXPECT_EQ(1, ck_error());
    char *next = ck_strdup("x");
    EXPECT_NE(nullptr, next) << "only the armed point fails";
    EXPECT_EQ(0, ck_error());
    ck_strfree(next);
}

TEST_F(Memory, FailedReallocWithoutCheckpointKeepsTheOldBlock) {
    auto *old = static_cast<char *>(ck_alloc(8));
    // Eight bytes take the seven characters and the terminator, so the block can be compared as a
    // string later.
    std::memcpy(old, "keepme!", 8);
    ck_fault_fail_at(1);
    EXPECT_EQ(nullptr, ck_realloc(old, 8, 64));
    EXPECT_EQ(1, ck_error());
    EXPECT_STREQ("keepme!", old);
    ck_free(old, 8);
}

TEST_F(Memory, FailedAllocJumpsToTheCallersCheckpointAfterItsUndo) {
    void *volatile first = nullptr;
    volatile int arrived = 0;
    // Counts from here: the first allocation succeeds and the second fails.
    ck_fault_fail_at(2);
    if (ck_enter()) {
        arrived = 1;
    } else {
        first = ck_alloc(32);
        // Once first is registered, the jump gives it back; the byte count in TearDown would
        // otherwise be 32 too high.
        ck_action(ck_free_action, first, CK_WORD(32));
        ck_alloc(32);
        ck_leave();
    }
    EXPECT_EQ(1, arrived);
    // Compares the pointer alone, since the undo has already released the block. It is volatile so
    // that the assignment survives the jump.
    EXPECT_NE(nullptr, first);
    EXPECT_EQ(1, ck_error());
    EXPECT_EQ(2, ck_fault_count());
}

TEST_F(Memory, FaultSeamCountsEveryAllocationPoint) {
    // Zero arms nothing but restarts the count, so the three calls below give exactly 3.
    ck_fault_fail_at(0);
    void *a = ck_alloc(4);
    char *b = ck_strdup("ab");
    void *c = ck_realloc(a, 4, 40);
    EXPECT_EQ(3, ck_fault_count());
    // The resize has already given back the old block, so c is freed with its new size and a must
    // not be.
    ck_free(c, 40);
    ck_strfree(b);
}

}  // namespace
