// Settings lines: the LoadState and SaveState the host hands to filters.
#include <gtest/gtest.h>

#include <cstring>

#include "host/model/state_lines.h"

// Drives a LineReader and a LineWriter through the callback structs that filters are given,
// passing each struct's own context back on every call. readLine returns the length of the line,
// so 0 means an empty line and a negative result means the end or a refusal. writeLine goes by the
// length it is given, not by a terminating zero.
TEST(StateLines, ReaderGivesLinesLengthsThenTheEnd) {
    std::vector<std::string> lines = {"Buffer 9", "", "File x.tga"};
    LineReader reader(lines);
    const LoadState *s = reader.state();
    ASSERT_EQ(s->mode, STATE_MODE_TEXT);
    char buf[64];
    memset(buf, 'x', sizeof buf);
    EXPECT_EQ(s->readLine(s->context, buf, sizeof buf), 8);
    EXPECT_STREQ(buf, "Buffer 9");
    EXPECT_EQ(s->readLine(s->context, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(s->readLine(s->context, buf, sizeof buf), 10);
    EXPECT_LT(s->readLine(s->context, buf, sizeof buf), 0);
    EXPECT_LT(s->readLine(s->context, buf, sizeof buf), 0) << "the end stays the end";
    EXPECT_EQ(reader.linesRead(), 3u);
}

TEST(StateLines, ReaderCutsLongLinesToTheBufferAndConsumesThem) {
    std::vector<std::string> lines = {std::string(500, 'a'), "next"};
    LineReader reader(lines);
    const LoadState *s = reader.state();
    char buf[320 + 8];
    memset(buf, 'z', sizeof buf);
    // A capacity of 320 leaves room for 319 characters and the zero. The other 181 of the 500 are
    // dropped, so the next call gives "next" and not the remainder.
    EXPECT_EQ(s->readLine(s->context, buf, 320), 319);
    EXPECT_EQ(strlen(buf), 319u);
    EXPECT_EQ(buf[320], 'z') << "nothing written past the capacity";
    EXPECT_EQ(s->readLine(s->context, buf, 320), 4);
    EXPECT_STREQ(buf, "next");
}

TEST(StateLines, ReaderRefusesBuffersThatCannotHoldTheZero) {
    std::vector<std::string> lines = {"abc"};
    LineReader reader(lines);
    const LoadState *s = reader.state();
    char buf[4];
    EXPECT_LT(s->readLine(s->context, buf, 0), 0);
    EXPECT_LT(s->readLine(s->context, nullptr, 4), 0);
    EXPECT_EQ(s->readLine(s->context, buf, 1), 0) << "room for the zero only";
    EXPECT_STREQ(buf, "");
}

TEST(StateLines, WriterKeepsExactlyLengthCharacters) {
    LineWriter writer;
    const SaveState *s = writer.state();
    ASSERT_EQ(s->mode, STATE_MODE_TEXT);
    s->writeLine(s->context, "Special Buffer End and more", 18);
    s->writeLine(s->context, "", 0);
    // Null text or a negative length adds no line, while the empty line above counts, so four
    // calls leave 2 lines.
    s->writeLine(s->context, nullptr, 3);
    s->writeLine(s->context, "x", -1);
    ASSERT_EQ(writer.lines().size(), 2u);
    EXPECT_EQ(writer.lines()[0], "Special Buffer End");
    EXPECT_EQ(writer.lines()[1], "");
}
