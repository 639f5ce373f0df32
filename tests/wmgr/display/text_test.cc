// Text measurement in the interface font and layout widths.
#include <algorithm>
#include <cstring>

#include "display_fixture.h"
#include "wmgr/display/text.h"

namespace {

// Widths measured independently, on a memory context with the system font.
int measured(const char *text, int n) {
    // Uses a context of its own, so the expected widths do not depend on the display library's.
    // The length is passed on as given, which lets charWidth hand in a single character with no
    // terminator.
    HDC dc = CreateCompatibleDC(NULL);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SIZE size = {0, 0};
    GetTextExtentPointA(dc, text, n, &size);
    DeleteDC(dc);
    return size.cx;
}

int charWidth(char c) { return measured(&c, 1); }

int widest(const char *chars) {
    int w = 0;
    for (const char *p = chars; *p; ++p)
        w = std::max(w, charWidth(*p));
    return w;
}

using TextWidth = DisplayTest;

TEST_F(TextWidth, MeasuresInTheInterfaceFont) {
    EXPECT_EQ(measured("QuillsOverlap", 13), ds_text_width("QuillsOverlap"));
    EXPECT_EQ(measured("Quills", 6), ds_text_width_n("QuillsOverlap", 6));
    EXPECT_EQ(0, ds_text_width(""));
    EXPECT_EQ(0, ds_text_width_n("abc", 0));
    EXPECT_GT(ds_text_width("W"), ds_text_width("i"));
}

TEST_F(TextWidth, FitCountsLeadingCharactersThatFit) {
    const char *text = "Ok Cancel";
    // sums[i] is the width of the first i characters, added up one by one. A width of exactly
    // sums[4] fits \"Ok C\"; one pixel less fits three, and zero or a negative width fits none.
    int sums[10] = {0};
    for (int i = 0; i < 9; ++i)
        sums[i + 1] = sums[i] + charWidth(text[i]);
    struct Case {
        const char *text;
        int width, fits;
    } cases[] = {
        {"", 100, 0},           {"", 0, 0},   {text, sums[9], 9}, {text, sums[9] + 50, 9}, {text, sums[4], 4},
        {text, sums[4] - 1, 3}, {text, 0, 0}, {text, -5, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(c.fits, ds_text_fit(c.text, c.width)) << '"' << c.text << "\" in " << c.width;
}

TEST_F(TextWidth, LayoutSpecsUseTheWidthCache) {
    int digit = widest("0123456789");
    int letter = widest("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    int average = measured("QuillsOverlap", 13) / 13;
    // A number after # counts widest digits, after % widest letters and after @ average
    // characters. Braces add up their parts and brackets take the widest, so \"[%8{@4#2}]\" is the
    // larger of eight letters and four averages plus two digits. A tilde makes the next character
    // literal, and itself when last. A missing count gives 0, an unclosed bracket still yields its
    // content, and a stray closer is measured as text.
    struct Case {
        const char *spec;
        int width;
    } cases[] = {
        {"", 0},
        {"[", 0},
        {"#", 0},
        {"#3", 3 * digit},
        {"%12", 12 * letter},
        {"@4", 4 * average},
        {"[%8{@4#2}]", std::max(8 * letter, 4 * average + 2 * digit)},
        {"{#1#1}", 2 * digit},
        {"~#", charWidth('#')},
        {"~", charWidth('~')},
        {"Ok", charWidth('O') + charWidth('k')},
        {"]}", charWidth(']') + charWidth('}')},
        {"[#2", 2 * digit},
        {"[}#1]", std::max(charWidth('}'), digit)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.width, ds_layout_width(c.spec)) << '"' << c.spec << '"';
}

}  // namespace
