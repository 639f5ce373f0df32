// Debug trace: off at load, formatted like printf, bounded by its buffer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wmgr/core/core_limits.h"
#include "wmgr/core/trace.h"

namespace {

std::vector<std::string> lines;
// The text is copied into a string, so the list does not depend on how long the sender keeps its
// buffer.
void collect(const char *message) { lines.push_back(message); }

class Trace : public ::testing::Test {
  protected:
    void SetUp() override {
        lines.clear();
        ck_set_trace_sink(collect);
    }
    void TearDown() override {
        // Switch and sink are global, so both are reset here, or a later test would start with
        // tracing on.
        ck_set_trace(0);
        ck_set_trace_sink(nullptr);
    }
};

TEST_F(Trace, IsOffUntilSwitchedOn) {
    EXPECT_EQ(0, ck_tracing());
    // A sink is installed at this point, so an empty list shows that the switch alone holds the
    // message back.
    ck_trace("CAPS1 value %x\n", 0x81);
    EXPECT_TRUE(lines.empty());
    ck_set_trace(1);
    ck_trace("CAPS1 value %x\n", 0x81);
    ck_trace("setlocale=<%s>, lang=%x\n", "C", 0x409);
    ck_set_trace(0);
    ck_trace("palette reset!\n");
    EXPECT_EQ((std::vector<std::string>{"CAPS1 value 81\n", "setlocale=<C>, lang=409\n"}), lines);
}

TEST_F(Trace, LongMessagesAreCutToTheBuffer) {
    ck_set_trace(1);
    std::string longText(2000, 'x');
    ck_trace("%s", longText.c_str());
    ASSERT_EQ(1u, lines.size());
    // One byte of the buffer goes to the closing null. The test needs a text longer than the
    // buffer, which the 2000 characters provide.
    EXPECT_EQ(std::string(CK_TRACE_BUFFER - 1, 'x'), lines[0]);
}

}  // namespace
