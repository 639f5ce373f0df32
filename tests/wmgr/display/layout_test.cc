// The width-spec language, with made-up widths: every character is as wide
// as its code minus 30, digits 5, letters 7, the average 3.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "wmgr/display/layout.h"

namespace {

int charWidth(unsigned char ch, void *) { return ch - 30; }

// The order is digit, letter, average, then the callback and its argument. Thus #3 gives 15, %10
// gives 70 and @07 gives 21.
const LayoutWidths kWidths = {5, 7, 3, charWidth, nullptr};

int measure(const std::string &spec) { return ds_layout_measure(spec.c_str(), &kWidths); }

// Square brackets take the widest item and braces add theirs up. In [%8{@4#2}] the items are 56
// and 12 + 10 = 22, giving 56; with %1 the first is only 7, so 22 wins. A tilde makes the next
// character literal, and an unclosed bracket ends with the text.
TEST(LayoutWidth, ItemsAndBrackets) {
    struct Case {
        const char *spec;
        int width;
    } cases[] = {
        {"", 0},
        {"#", 0},
        {"%", 0},
        {"[", 0},
        {"{", 0},
        {"[]", 0},
        {"#3", 15},
        {"%10", 70},
        {"@07", 21},
        {"#2%1@1", 10 + 7 + 3},
        {"a", 'a' - 30},
        {"~#", '#' - 30},
        {"~~", '~' - 30},
        {"~", '~' - 30},
        {"~[", '[' - 30},
        {"[#4%2]", 20},
        {"[%8{@4#2}]", 56},
        {"[%1{@4#2}]", 22},
        {"{#1[#2%1]}", 5 + 10},
        {"[#1", 5},
        {"{#1#1", 10},
        {"]", ']' - 30},
        {"}#1", '}' - 30 + 5},
        {"[}]", '}' - 30},
        {"{]}", ']' - 30},
        {"[[[#1]]]#1", 10},
        {"#1x", 5 + 'x' - 30},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.width, measure(c.spec)) << '"' << c.spec << '"';
}

TEST(LayoutWidth, NullSpecIsEmpty) { EXPECT_EQ(0, ds_layout_measure(nullptr, &kWidths)); }

TEST(LayoutWidth, WidestOfNegativeItemsIsTheLeastNegative) {
    // Without a device context every character measures -1.
    LayoutWidths none = {0, 0, 0, [](unsigned char, void *) { return -1; }, nullptr};
    // A maximum that started from 0 would give 0 here.
    EXPECT_EQ(-1, ds_layout_measure("[ab]", &none));
    EXPECT_EQ(-2, ds_layout_measure("ab", &none));
}

TEST(LayoutWidth, HugeCountsAndLongSpecsSaturate) {
    EXPECT_EQ(INT_MAX, measure("#99999999999999999999"));
    // Each item alone exceeds the int range, and adding the two must stay at INT_MAX instead of
    // wrapping.
    EXPECT_EQ(INT_MAX, measure(std::string(300, '{') + "%2000000000%2000000000"));
    EXPECT_EQ(5, measure(std::string(2000, '[') + "#1"));
}

}  // namespace
