// The value-text rules: formatting by kind into bounded buffers, reading
// back, and the exponent form for numbers too long for their buffer.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>

#include "panels/value_text.h"

namespace {

ControlValue intValue(int32_t n) {
    ControlValue v{};
    v.kind = VAL_INT;
    v.a.integer = n;
    return v;
}
// The number goes into element 0, so callers use index 0 with any of the single-number real kinds.
// All other fields stay zero.
ControlValue realValue(int32_t kind, double x) {
    ControlValue v{};
    v.kind = kind;
    v.b.real[0] = x;
    return v;
}

// Formats into a buffer with eight '#' bytes behind the size it passes on, so a write just past
// the end changes the tail and fails the check. The result is cut at the first zero byte; without
// a terminator the '#' tail would show up in the returned text.
std::string format(const ControlValue &v, int index, size_t size = VALUE_FIELD_BUFFER) {
    std::string buffer(size + 8, '#');
    formatValueInto(&v, index, &buffer[0], size);
    EXPECT_EQ(std::string(8, '#'), buffer.substr(size)) << "written past the buffer";
    return std::string(buffer.c_str());
}

// The percent cases pin the sign column: a number that is not negative gets a leading space, "
// 50.0 %", while a minus sign takes that place, "-5.0 %". A text value with a null pointer formats
// as empty text.
TEST(ValueText, EachKindHasItsForm) {
    ControlValue v3{};
    v3.kind = VAL_INT3;
    qvSetIntElement(&v3, 0, 7);
    qvSetIntElement(&v3, 1, -8);
    qvSetIntElement(&v3, 2, 9);
    ControlValue r3{};
    r3.kind = VAL_REAL3;
    r3.b.real[2] = 0.5;
    // Same numbers as the plain real triple with only the kind changed, so the " m" in the
    // expected text can come from the kind alone.
    ControlValue l3 = r3;
    l3.kind = VAL_LENGTH3;
    char text[] = "hello";
    ControlValue t{};
    t.kind = VAL_TEXT;
    t.a.text = text;
    ControlValue nullText{};
    nullText.kind = VAL_TEXT;
    struct Case {
        ControlValue v;
        int index;
        const char *want;
    } cases[] = {
        {intValue(-42), 0, "-42"},
        {realValue(VAL_REAL, 2.5), 0, "2.5000"},
        {realValue(VAL_LENGTH, 2.5), 0, "2.5000 m"},
        {realValue(VAL_PERCENT, 50), 0, " 50.0 %"},
        {realValue(VAL_PERCENT, -5), 0, "-5.0 %"},
        {realValue(VAL_PERCENT, 100), 0, " 100.0 %"},
        {v3, 1, "-8"},
        {v3, 2, "9"},
        {r3, 2, "0.5000"},
        {l3, 0, "0.0000 m"},
        {t, 0, "hello"},
        {nullText, 0, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.want, format(c.v, c.index)) << "kind " << c.v.kind << " index " << c.index;
}

TEST(ValueText, KindsWithoutTextGiveEmptyText) {
    for (int32_t kind : {0, (int)VAL_FLAG, (int)VAL_CHOICE, 99}) {
        ControlValue v{};
        v.kind = kind;
        // Starting from "junk" shows that the empty result is really written, not just reported by
        // the zero return.
        char buffer[8] = "junk";
        EXPECT_EQ(0, formatValueInto(&v, 0, buffer, sizeof buffer));
        EXPECT_STREQ("", buffer) << "kind " << kind;
    }
}

// The switch depends on the buffer size, not on the number alone. In fixed form 1e30 takes 31
// digits, a point and 4 decimals, 36 characters, while a field holds 31 and the terminator.
TEST(ValueText, NumbersTooLongForTheFieldUseTheExponentForm) {
    EXPECT_EQ("1.0000e+30", format(realValue(VAL_REAL, 1e30), 0));
    EXPECT_EQ("-1.7977e+308 m", format(realValue(VAL_LENGTH, -1.7976931348623157e308), 0));
    EXPECT_EQ(" 1.0e+300 %", format(realValue(VAL_PERCENT, 1e300), 0));
    // A display cell has room for the fixed form of 1e30 but not of 1e300.
    EXPECT_EQ("1000000000000000019884624838656.0000",
              format(realValue(VAL_REAL, 1e30), 0, VALUE_CELL_BUFFER));
    // The fixed form would need 301 digits, a point and 4 decimals, 306 characters, against the
    // 261 that a cell holds.
    EXPECT_EQ("1.0000e+300", format(realValue(VAL_REAL, 1e300), 0, VALUE_CELL_BUFFER));
    // The largest fixed text that fits a field stays fixed.
    EXPECT_EQ("1234567890123456768.0000", format(realValue(VAL_REAL, 1234567890123456789.0), 0));
}

// The exponent form keeps four decimals, so rounding can shift a number by at most half of 1e-4 of
// its size. The relative tolerance of 1e-4 covers that at every magnitude.
TEST(ValueText, ExponentFormReadsBackToTheSameNumber) {
    for (double x : {1e30, -3.25e200, 1.5e300}) {
        ControlValue v = realValue(VAL_REAL, x);
        std::string text = format(v, 0);
        ControlValue back = realValue(VAL_REAL, 0);
        parseValueFrom(text.c_str(), &back, 0);
        EXPECT_NEAR(x, back.b.real[0], std::abs(x) * 1e-4) << text;
    }
}

// Beyond the double range a real is held as the largest finite number of
// its sign, never as an infinity, so that the text shown reads back to a
// value that shows the same text.
TEST(ValueText, RealsBeyondTheRangeAreHeldAsTheLargestFiniteNumber) {
    // The last case, 1e308, is still inside the double range and must come back unchanged, so the
    // limit may not set in too early.
    const struct {
        const char *text;
        double held;
    } cases[] = {{"1e309", DBL_MAX}, {"-1e400", -DBL_MAX}, {"1e99999 m", DBL_MAX}, {"1e308", 1e308}};
    for (const auto &c : cases)
        for (int32_t kind : {(int)VAL_REAL, (int)VAL_LENGTH, (int)VAL_PERCENT}) {
            SCOPED_TRACE(std::string(c.text) + " kind " + std::to_string(kind));
            ControlValue v = realValue(kind, 0);
            parseValueFrom(c.text, &v, 0);
            EXPECT_EQ(c.held, v.b.real[0]);
            std::string shown = format(v, 0);
            EXPECT_EQ(std::string::npos, shown.find("inf")) << shown;
            ControlValue back = realValue(kind, 0);
            // For the largest double the text shown is itself out of range: 1.7977e+308 is rounded
            // up from 1.79769e+308. Reading it back therefore overflows again and has to be held
            // at the same limit for the two texts to agree.
            parseValueFrom(shown.c_str(), &back, 0);
            EXPECT_TRUE(std::isfinite(back.b.real[0]));
            EXPECT_EQ(shown, format(back, 0)) << "what is shown is what is held";
        }
}

TEST(ValueText, LongTextsAreCutToTheBuffer) {
    std::string longText(400, 'x');
    ControlValue t{};
    t.kind = VAL_TEXT;
    t.a.text = &longText[0];
    // The four extra bytes stay '#' unless the formatter writes beyond VALUE_CELL_BUFFER.
    // formatValueText takes no size, so that constant is the bound it must keep by itself.
    char cell[VALUE_CELL_BUFFER + 4];
    std::memset(cell, '#', sizeof cell);
    formatValueText(&t, 0, cell);
    EXPECT_EQ(261u, std::strlen(cell));
    EXPECT_EQ('#', cell[VALUE_CELL_BUFFER]);
    // The default field size leaves room for 31 characters and the terminator.
    EXPECT_EQ(std::string(31, 'x'), format(t, 0));
}

// Reading stops at the first character that cannot continue an integer, so "3.9" gives 3 without
// rounding. Numbers outside the 32-bit range are held at its nearest end instead of wrapping, and
// a null text reads like an empty one.
TEST(ValueText, IntegersReadTheLeadingNumber) {
    struct Case {
        const char *text;
        int32_t want;
    } cases[] = {
        {"12abc", 12},
        {"", 0},
        {"abc", 0},
        {"  -7 ", -7},
        {"+15", 15},
        {"3.9", 3},
        {"99999999999", INT32_MAX},
        {"-99999999999", INT32_MIN},
        {"-2147483648", INT32_MIN},
        {nullptr, 0},
    };
    for (const Case &c : cases) {
        // A start value that no case expects shows that text without a number stores 0 and does
        // not leave the old value standing.
        ControlValue v = intValue(1234);
        parseValueFrom(c.text, &v, 0);
        EXPECT_EQ(c.want, v.a.integer) << (c.text ? c.text : "(null)");
    }
    // Only the element named by the index may change: reading "5" into element 2 leaves element 0
    // at zero.
    ControlValue v3{};
    v3.kind = VAL_INT3;
    parseValueFrom("5", &v3, 2);
    EXPECT_EQ(5, qvIntElement(&v3, 2));
    EXPECT_EQ(0, qvIntElement(&v3, 0));
}

// An exponent counts only when it has digits, so "1e" and "1e+" both give 1. Hexadecimal, "inf"
// and "nan" are not decimal numbers: "0x10" stops after its leading 0, and the two words give 0.
TEST(ValueText, RealsReadTheLongestLeadingDecimalNumber) {
    struct Case {
        const char *text;
        double want;
    } cases[] = {
        {"2.5000 m", 2.5}, {" 50.0 %", 50.0}, {"3", 3.0},  {"-.5x", -0.5}, {"1e3", 1000.0},
        {"1e", 1.0},       {"1e+", 1.0},      {".", 0.0},  {"", 0.0},      {"0x10", 0.0},
        {"inf", 0.0},      {"nan", 0.0},      {"7.", 7.0},
    };
    // Each text is read under each kind, so the unit behind the number plays no part: "2.5000 m"
    // gives 2.5 for a percent too, and " 50.0 %" gives 50, not 0.5.
    for (const Case &c : cases)
        for (int32_t kind : {(int)VAL_REAL, (int)VAL_LENGTH, (int)VAL_PERCENT}) {
            ControlValue v = realValue(kind, 99);
            parseValueFrom(c.text, &v, 0);
            EXPECT_EQ(c.want, v.b.real[0]) << c.text << " kind " << kind;
        }
    ControlValue l3{};
    l3.kind = VAL_LENGTH3;
    parseValueFrom("4.25 m", &l3, 1);
    EXPECT_EQ(4.25, l3.b.real[1]);
    EXPECT_EQ(0.0, l3.b.real[0]);
}

TEST(ValueText, TextReadsAtMostLengthMinusOneCharacters) {
    char buffer[6];
    std::memset(buffer, '#', sizeof buffer);
    ControlValue t{};
    t.kind = VAL_TEXT;
    t.a.text = buffer;
    // The length counts the terminator: with 4, three characters and the zero are stored in bytes
    // 0 to 3, and byte 4 must keep its '#'.
    t.b.i.second = 4;
    parseValueFrom("abcdef", &t, 0);
    EXPECT_STREQ("abc", buffer);
    EXPECT_EQ('#', buffer[4]);
    // No buffer or no length: nothing is written.
    t.b.i.second = 0;
    parseValueFrom("zz", &t, 0);
    EXPECT_STREQ("abc", buffer);
    t.a.text = nullptr;
    t.b.i.second = 4;
    // With a null buffer there is nothing left to compare; the check is that the call returns
    // although the length is not zero.
    parseValueFrom("zz", &t, 0);
}

// The stored choice must survive: text that looks like a number may not overwrite the integer of a
// kind that is not read from text.
TEST(ValueText, OtherKindsReadNothing) {
    ControlValue v{};
    v.kind = VAL_CHOICE;
    v.a.integer = 3;
    parseValueFrom("12", &v, 0);
    EXPECT_EQ(3, v.a.integer);
}

}  // namespace
