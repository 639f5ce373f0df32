// Packed colours, the HSV conversion and the two clamp rules.
#include "panels/colour_convert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The first argument goes to bits 16 to 23, the third to bits 8 to 15 and the second to bits 0 to
// 7, so (255, 128, 0) gives 255 * 65536 + 128 = 16711808.
TEST(ColourConvert, PackedColourPutsRedBlueGreenFromTheTop) {
    EXPECT_EQ(16711808u, packedColour(255, 128, 0));
    EXPECT_EQ(0x0000FF00u, packedColour(0, 0, 255));
    EXPECT_EQ(0x00010203u, packedColour(257, 259, 258)) << "each component modulo 256";
}

// Hue goes round in 255 steps, so 85 is green, 170 is blue and 255 is red again. In between a
// component moves by 6 a step: hue 42 gives green 42 * 6 = 252. Fractions are dropped: 200 * 127 /
// 255 is 99.6 and comes out as 99.
TEST(ColourConvert, HsvCasesThatMatter) {
    const struct {
        int h, s, v, r, g, b;
    } cases[] = {
        {0, 0, 255, 255, 255, 255},  {0, 255, 255, 255, 0, 0},   {85, 255, 255, 0, 255, 0},
        {170, 255, 255, 0, 0, 255},  {255, 255, 255, 255, 0, 0}, {123, 200, 0, 0, 0, 0},
        {42, 255, 255, 255, 252, 0}, {0, 128, 200, 200, 99, 99}, {213, 255, 255, 255, 0, 252},
    };
    for (const auto &c : cases) {
        int rgb[3];
        hsvToRgb(c.h, c.s, c.v, rgb);
        EXPECT_EQ(c.r, rgb[0]) << c.h << "," << c.s << "," << c.v;
        EXPECT_EQ(c.g, rgb[1]) << c.h << "," << c.s << "," << c.v;
        EXPECT_EQ(c.b, rgb[2]) << c.h << "," << c.s << "," << c.v;
    }
}

TEST(ColourConvert, TypedClampByKindAndTheStoreRule) {
    ControlValue v{};
    v.kind = VAL_INT3;
    qvSetIntElement(&v, 1, 300);
    qvSetIntElement(&v, 2, 300);
    clampValueElement(&v, 1, 0, 255);
    EXPECT_EQ(255, qvIntElement(&v, 1));
    EXPECT_EQ(300, qvIntElement(&v, 2)) << "only the element asked for";
    v = ControlValue{};
    v.kind = VAL_REAL3;
    v.b.real[2] = std::numeric_limits<double>::quiet_NaN();
    v.b.real[0] = -4.5;
    clampValueElement(&v, 2, -1, 7);
    clampValueElement(&v, 0, -1, 7);
    EXPECT_EQ(7.0, v.b.real[2]) << "a number that does not compare becomes the maximum";
    EXPECT_EQ(-1.0, v.b.real[0]);
    v = ControlValue{};
    v.kind = VAL_TEXT;
    // Taken as a number, 999 would be cut to the maximum 1, so the unchanged value shows that the
    // kind decides first.
    v.a.integer = 999;
    clampValueElement(&v, 0, 0, 1);
    EXPECT_EQ(999, v.a.integer) << "kinds without a number are left alone";
    // Minimum above maximum: the typed clamp keeps the maximum for numbers
    // above it, the store rule always ends at the minimum.
    EXPECT_EQ(5, clampInteger(12, 20, 5));
    // 0 is not above 5, so only the minimum applies and gives 20, whereas 12 above stops at 5.
    EXPECT_EQ(20, clampInteger(0, 20, 5));
    EXPECT_EQ(20, limitToRange(12, 20, 5));
    EXPECT_EQ(20, limitToRange(0, 20, 5));
    EXPECT_EQ(7, limitToRange(7, 0, 10));
}

}  // namespace
