// The shared palette: definition limits, the default palette, realisation,
// reset and animation, on the 8-bit screen (a palette device, checked
// through the palette's own entries and the Display record) and on the
// 24-bit screen (no palette device).
#include <cstring>
#include <vector>

#include "display_fixture.h"
#include "wmgr/core/trace.h"
#include "wmgr/display/colour.h"
#include "wmgr/display/draw.h"
#include "wmgr/display/palette.h"

namespace {

// Drives the shared palette through definition, realisation, reset, animation and the built
// default, then reads the outcome back from the record, the GDI entries of the handle and the
// trace. Trace lines pass through this file-scope vector because the sink is a plain function
// pointer that cannot reach the fixture. The fixture empties it before installing the sink, and a
// test empties it again where it must tell one call's lines from the next. Tests that realise a
// palette into a device context select the stock palette back before giving the context up, so the
// shared handle can be deleted.
std::vector<std::string> traced;
void collectTrace(const char *line) { traced.push_back(line); }

class Palette : public DisplayTest {
  protected:
    void SetUp() override {
        DisplayTest::SetUp();
        // Cleared before the sink goes in, so a line left by an earlier test cannot satisfy
        // wasTraced.
        traced.clear();
        ck_set_trace_sink(collectTrace);
        ck_set_trace(1);
    }
    void TearDown() override {
        ck_set_trace(0);
        ck_set_trace_sink(nullptr);
        DisplayTest::TearDown();
    }
    // Compares whole lines, so the text passed in must carry its newline; without it an
    // EXPECT_FALSE on the result would pass unnoticed.
    bool wasTraced(const char *line) {
        for (const std::string &t : traced)
            if (t == line) return true;
        return false;
    }
    // Spreads the index over three unequal bytes so that swapped components show: index 5 packs to
    // 0x050A0F. The mask matters from index 255 on, where the product passes 24 bits; the
    // 513-colour list of the 24-bit screen gets that far.
    std::vector<uint32_t> colours(int n) {
        std::vector<uint32_t> c;
        for (int i = 0; i < n; ++i)
            c.push_back((uint32_t)(i * 0x010203) & 0xFFFFFF);
        return c;
    }
};

PALETTEENTRY entryOf(HPALETTE palette, int index) {
    PALETTEENTRY e = {};
    EXPECT_EQ(1u, GetPaletteEntries(palette, index, 1, &e)) << "entry " << index;
    return e;
}

TEST_F(Palette, DefinitionIsLimitedToTheFreeEntries) {
    int free = record()->info.freePaletteEntries;
    // One colour over the limit must be refused whole: the record keeps size 0 and no block,
    // rather than a list cut to fit.
    std::vector<uint32_t> list = colours(free + 1);
    ds_palette_define(list.data(), free + 1);
    EXPECT_EQ(6661, ck_error()) << "one colour more than the " << free << " free entries";
    EXPECT_EQ(0, record()->paletteSize);
    EXPECT_EQ(nullptr, record()->logPalette);

    ds_palette_define(list.data(), free);
    EXPECT_EQ(0, ck_error());
    EXPECT_EQ(free, record()->paletteSize);
    ASSERT_NE(nullptr, record()->logPalette);
    EXPECT_EQ(0x300, record()->logPalette->palVersion);
    EXPECT_EQ(free, record()->logPalette->palNumEntries);
    const PALETTEENTRY &e = record()->logPalette->palPalEntry[5];
    // Packed colours hold red in bits 16 to 23, blue in 8 to 15 and green in 0 to 7. For 0x050A0F
    // the entry must read red 5, green 15, blue 10.
    EXPECT_EQ(list[5] >> 16 & 255, e.peRed);
    EXPECT_EQ(list[5] & 255, e.peGreen);
    EXPECT_EQ(list[5] >> 8 & 255, e.peBlue);
    // AnimatePalette changes entries marked PC_RESERVED and skips the rest, so the flag is what
    // makes a defined palette open to animation.
    EXPECT_EQ(PC_RESERVED, e.peFlags);
    EXPECT_EQ(nullptr, record()->palette) << "the handle waits for the first realisation";

    // A single colour is within the limit by itself, so this refusal tests that a definition
    // already held is not replaced.
    ds_palette_define(list.data(), 1);
    EXPECT_EQ(6661, ck_error()) << "a second definition";
    EXPECT_EQ(free, record()->paletteSize);
}

TEST_F(Palette, PaletteDeviceRealisesAndAnimatesTheDefinedPalette) {
    if (!paletteScreen()) GTEST_SKIP() << "needs the 8-bit palette screen";
    int free = record()->info.freePaletteEntries;
    // Windows holds back 20 static colours of the 256 entries, which leaves 236.
    ASSERT_EQ(236, free);
    std::vector<uint32_t> list = colours(free);
    ds_palette_define(list.data(), free);
    HDC screen = GetDC(NULL);
    UINT mapped = ds_realize_palette(screen);
    EXPECT_GT(mapped, 0u);
    ASSERT_NE(nullptr, record()->palette);
    EXPECT_EQ(record()->palette, GetCurrentObject(screen, OBJ_PAL));
    PALETTEENTRY e = entryOf(record()->palette, 5);
    EXPECT_EQ(list[5] >> 16 & 255, e.peRed);
    EXPECT_EQ(PC_RESERVED, e.peFlags);

    // With blue in the middle byte this is red 255, green 255, blue 0, so the entry turns yellow;
    // taking green from the middle would make it magenta.
    ds_set_palette_rgb(0x00FF00FF, 5);
    e = entryOf(record()->palette, 5);
    EXPECT_EQ(255, e.peRed);
    EXPECT_EQ(255, e.peGreen);
    EXPECT_EQ(0, e.peBlue);
    SelectPalette(screen, (HPALETTE)GetStockObject(DEFAULT_PALETTE), FALSE);
    ReleaseDC(NULL, screen);
    EXPECT_FALSE(wasTraced("Internal error 6663\n"));
    EXPECT_FALSE(wasTraced("Internal error 6665\n"));
}

TEST_F(Palette, HandedInPaletteIsFlushedBeforeItsFirstRealisation) {
    // A LOGPALETTE is 8 bytes with one entry included, so these 72 bytes hold the 4-byte header
    // and 16 entries, with room for one more.
    std::vector<uint8_t> block(8 + 4 * 16);
    LOGPALETTE *lp = (LOGPALETTE *)block.data();
    lp->palVersion = 0x300;
    lp->palNumEntries = 16;
    for (int i = 0; i < 16; ++i)
        lp->palPalEntry[i] = {(BYTE)(i * 16), 0, 0, 0};
    HPALETTE hosts = CreatePalette(lp);
    ds_palette_set(hosts, 16);
    // Handing in a palette marks a reset as due without doing it; the first ds_realize_palette
    // does the reset and clears the mark.
    EXPECT_EQ(1, record()->resetPending);
    HDC dc = CreateCompatibleDC(NULL);
    ds_realize_palette(dc);
    EXPECT_TRUE(wasTraced("palette reset!\n"));
    EXPECT_EQ(0, record()->resetPending);
    EXPECT_EQ(hosts, GetCurrentObject(dc, OBJ_PAL));
    traced.clear();
    ds_realize_palette(dc);
    EXPECT_FALSE(wasTraced("palette reset!\n")) << "the reset runs once";
    SelectPalette(dc, (HPALETTE)GetStockObject(DEFAULT_PALETTE), FALSE);
    DeleteDC(dc);
    // ds_stop deletes the shared handle, whoever made it.
    ds_stop();
    // GetObjectType returns 0 for a handle that no longer names an object. The display is then
    // started again so that the fixture's TearDown meets it running.
    EXPECT_EQ(0u, GetObjectType(hosts));
    ASSERT_EQ(1, ds_start());
}

TEST_F(Palette, RealisationFailureRaisesTheCreateCode) {
    const uint32_t list[] = {0x00FF0000, 0x0000FF00};
    ds_palette_define(list, 2);
    HDC dc = CreateCompatibleDC(NULL);
    // Makes the first fault point after this call fail; 0 switches that off before the retry. The
    // definition survives the failure, so the second ds_realize_palette can still make the handle
    // from it.
    ck_fault_fail_at(1);
    EXPECT_EQ(0u, ds_realize_palette(dc));
    ck_fault_fail_at(0);
    EXPECT_EQ(6662, ck_error());
    EXPECT_EQ(nullptr, record()->palette);
    ds_realize_palette(dc);
    EXPECT_EQ(0, ck_error());
    EXPECT_NE(nullptr, record()->palette) << "a later realisation makes the handle";
    SelectPalette(dc, (HPALETTE)GetStockObject(DEFAULT_PALETTE), FALSE);
    DeleteDC(dc);
}

TEST_F(Palette, DefaultPaletteIsTheCubeWithTheSystemColoursPlaced) {
    ds_palette_make_default();
    ASSERT_EQ(0, ck_error());
    EXPECT_EQ(256, record()->paletteSize);
    ASSERT_NE(nullptr, record()->palette);
    EXPECT_EQ(nullptr, record()->logPalette) << "the block field is left as it was";
    std::vector<PALETTEENTRY> e(256);
    ASSERT_EQ(256u, GetPaletteEntries(record()->palette, 0, 256, e.data()));
    // Before the system colours go in, entry i is red + 8 * green + 64 * blue in levels, red and
    // green stepping by 255/7 and blue by 85. So 164 = 4 + 8 * 4 + 64 * 2 is 146, 146, 170.
    auto rgb = [&](int i) { return RGB(e[i].peRed, e[i].peGreen, e[i].peBlue); };
    // Cube entries: red and green in eight levels, blue in four.
    EXPECT_EQ(RGB(36, 0, 0), rgb(1));
    EXPECT_EQ(RGB(0, 36, 0), rgb(8));
    EXPECT_EQ(RGB(0, 0, 85), rgb(64));
    // Exact cube colours stay where they are.
    EXPECT_EQ(RGB(0, 0, 0), rgb(0));
    EXPECT_EQ(RGB(255, 0, 0), rgb(7));
    EXPECT_EQ(RGB(255, 255, 255), rgb(255));
    EXPECT_EQ(RGB(0, 0, 255), rgb(192));
    // 160,160,164 takes the nearest entry, 146,146,170 (164), first; 128,128,128
    // then takes the first of its two next-nearest, 146,109,170 (156).
    EXPECT_EQ(RGB(160, 160, 164), rgb(164));
    // In squared distance 156 and 163 (109, 146, 170) tie at 324 + 361 + 1764 = 2449, and the
    // lower index wins.
    EXPECT_EQ(RGB(128, 128, 128), rgb(156));
    for (int s = 0; s < DS_SYSTEM_COLOURS; ++s) {
        COLORREF c =
            RGB(ds_system_colours[s].peRed, ds_system_colours[s].peGreen, ds_system_colours[s].peBlue);
        int found = 0;
        for (int i = 0; i < 256; ++i)
            found += rgb(i) == c;
        // Exactly one match catches a colour overwritten by a later one as well as a colour placed
        // twice.
        EXPECT_EQ(1, found) << "system colour " << s;
    }
    // No entry is reserved here, unlike in a defined palette, so AnimatePalette alone could not
    // change one.
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(0, e[i].peFlags) << "entry " << i;
}

TEST_F(Palette, ChangingAnEntryOfTheDefaultPaletteTakesTheNewColour) {
    ds_palette_make_default();
    ASSERT_NE(nullptr, record()->palette);
    // Entry 125 is a cube colour (182, 255, 85) that nothing reserved for
    // animation; a colour control's swatch changes it all the same.
    for (uint32_t packed : {0x00FF00FFu, 0x00102030u}) {
        // Two colours in turn show that a changed entry can be changed again. 0x00102030 must give
        // red 16, green 48, blue 32.
        ds_set_palette_rgb(packed, 125);
        PALETTEENTRY e = entryOf(record()->palette, 125);
        EXPECT_EQ(packed >> 16 & 255, e.peRed);
        EXPECT_EQ(packed & 255, e.peGreen);
        EXPECT_EQ(packed >> 8 & 255, e.peBlue);
    }
    PALETTEENTRY neighbour = entryOf(record()->palette, 126);
    EXPECT_EQ(RGB(219, 255, 85), RGB(neighbour.peRed, neighbour.peGreen, neighbour.peBlue));
}

TEST_F(Palette, InterfaceColoursFollowTheSystemColoursIntoTheDefaultPalette) {
    ds_palette_make_default();
    ds_palette_default_colour_map();
    // Each named colour keeps the system colour it names in the stock
    // palette, now at that colour's place in the default palette.
    const struct {
        int32_t code;
        COLORREF colour;
    } cases[] = {{DS_WINDOW_BACKGROUND, RGB(255, 255, 255)},
                 {DS_BUTTON_FACE, RGB(192, 192, 192)},
                 {DS_BUTTON_DARK, RGB(128, 128, 128)},
                 {DS_BUTTON_OUTLINE, RGB(0, 0, 0)},
                 {DS_SELECTED_FACE, RGB(128, 128, 0)},
                 {DS_SELECTED_LIGHT, RGB(255, 255, 0)},
                 {4100, RGB(0, 0, 128)}};
    for (const auto &c : cases)
        EXPECT_EQ((int32_t)c.colour, ds_colour_rgb(c.code)) << "code " << c.code;
    EXPECT_EQ(156, ds_colour_index(DS_BUTTON_DARK)) << "128, 128, 128 sits at entry 156";
}

// Entries kept free of the system colours: each system colour moves to
// the nearest entry outside them, the interface colours follow it, and a
// range the palette has not got changes nothing.
TEST_F(Palette, KeptEntriesHoldNoSystemColourAndTheInterfaceColoursFollow) {
    ds_palette_make_default();
    ds_palette_default_colour_map();
    ASSERT_NE(nullptr, record()->palette);
    std::vector<PALETTEENTRY> before(256), after(256);
    GetPaletteEntries(record()->palette, 0, 256, before.data());
    // A start below 0, a range running on to 260 and an empty one.
    for (auto range : {std::pair<int, int>{-1, 5}, {250, 10}, {10, 0}}) {
        ds_palette_keep_entries_free(range.first, range.second);
        GetPaletteEntries(record()->palette, 0, 256, after.data());
        EXPECT_EQ(0, memcmp(before.data(), after.data(), 256 * sizeof(PALETTEENTRY)))
            << "range " << range.first << ", " << range.second;
    }
    int64_t bytes = ck_live_bytes();
    // Covers entries 125 to 172. Among them are 128, 156 and 164, so navy and the two greys placed
    // there have to move out.
    ds_palette_keep_entries_free(125, 48);
    EXPECT_EQ(bytes, ck_live_bytes()) << "nothing allocated";
    GetPaletteEntries(record()->palette, 0, 256, after.data());
    auto rgb = [&](int i) { return RGB(after[i].peRed, after[i].peGreen, after[i].peBlue); };
    for (int s = 0; s < DS_SYSTEM_COLOURS; ++s) {
        COLORREF c =
            RGB(ds_system_colours[s].peRed, ds_system_colours[s].peGreen, ds_system_colours[s].peBlue);
        int found = 0;
        for (int i = 0; i < 256; ++i)
            if (rgb(i) == c) {
                ++found;
                EXPECT_TRUE(i < 125 || i >= 173) << "system colour " << s << " at " << i;
            }
        EXPECT_EQ(1, found) << "system colour " << s;
    }
    // Navy leaves 128 for the nearest entry outside, 0,0,85 (64), which
    // moves into 128.
    EXPECT_EQ(RGB(0, 0, 128), rgb(64));
    // Navy had taken 128 because that entry's blue, 170, is 42 away while the 85 of entry 64 is 43
    // away. The two entries trade colours, so the cube colour is not lost.
    EXPECT_EQ(RGB(0, 0, 85), rgb(128));
    EXPECT_EQ(64, ds_colour_index(4100));
    const struct {
        int32_t code;
        COLORREF colour;
    } cases[] = {{4100, RGB(0, 0, 128)},
                 {DS_BUTTON_DARK, RGB(128, 128, 128)},
                 {DS_BUTTON_FACE, RGB(192, 192, 192)},
                 {DS_WINDOW_BACKGROUND, RGB(255, 255, 255)}};
    for (const auto &c : cases) {
        EXPECT_EQ((int32_t)c.colour, ds_colour_rgb(c.code)) << "code " << c.code;
        int32_t index = ds_colour_index(c.code);
        EXPECT_TRUE(index < 125 || index >= 173) << "code " << c.code << " at " << index;
    }
}

TEST_F(Palette, DefaultPaletteKeepsTheEarlierHandleAlive) {
    HPALETTE earlier = CreatePalette((LOGPALETTE *)"\x00\x03\x01\x00\x10\x20\x30\x00");
    ASSERT_NE(nullptr, earlier);
    ds_palette_set(earlier, 1);
    ds_palette_make_default();
    // The record takes the new handle and the earlier one stays undeleted, which leaves its maker,
    // here the test, to delete it.
    EXPECT_NE(earlier, record()->palette);
    EXPECT_EQ((DWORD)OBJ_PAL, GetObjectType(earlier)) << "the handle may belong to the host";
    DeleteObject(earlier);
}

TEST_F(Palette, DefinedBlockOutlivesTheDefaultPaletteAndIsFreedWithItsOwnSize) {
    const uint32_t list[] = {0x00FF0000, 0x0000FF00, 0x000000FF};
    ds_palette_define(list, 3);
    HDC dc = CreateCompatibleDC(NULL);
    ds_realize_palette(dc);
    SelectPalette(dc, (HPALETTE)GetStockObject(DEFAULT_PALETTE), FALSE);
    DeleteDC(dc);
    HPALETTE defined = record()->palette;
    ds_palette_make_default();
    EXPECT_EQ(256, record()->paletteSize);
    // paletteSize now describes the default palette and no longer this block, whose own count is
    // in palNumEntries.
    EXPECT_EQ(3, record()->logPalette->palNumEntries) << "the block field is left as it was";
    // Past the block's three entries the colour comes from the palette in use.
    EXPECT_EQ((int32_t)RGB(255, 0, 0), ds_colour_rgb(0));
    // Entry 0 gives the block's red where the default palette has black; 255 lies past the block
    // and gives the default palette's white.
    EXPECT_EQ((int32_t)RGB(255, 255, 255), ds_colour_rgb(255));
    DeleteObject(defined);
    // TearDown checks that ds_stop gave back the 3-entry block, not 256.
}

TEST_F(Palette, DefaultPaletteFailuresGiveBackTheBlock) {
    int64_t before = ck_live_bytes();
    // Fails each of two points in turn. Both rounds are measured against one starting figure, so
    // bytes leaked in the first would also show in the second.
    for (int n = 1; n <= 2; ++n) {
        ck_fault_fail_at(n);
        ds_palette_make_default();
        ck_fault_fail_at(0);
        EXPECT_EQ(1, ck_error()) << "failure point " << n;
        EXPECT_EQ(nullptr, record()->palette);
        EXPECT_EQ(0, record()->paletteSize);
        EXPECT_EQ(before, ck_live_bytes());
    }
}

TEST_F(Palette, WithoutAPaletteRealisationAndAnimationDoNothing) {
    HDC dc = CreateCompatibleDC(NULL);
    HGDIOBJ before = GetCurrentObject(dc, OBJ_PAL);
    EXPECT_EQ(0u, ds_realize_palette(dc));
    EXPECT_EQ(before, GetCurrentObject(dc, OBJ_PAL));
    // Setting an entry while there is no palette must not bring one into being.
    ds_set_palette_rgb(0x00FFFFFF, 3);
    EXPECT_EQ(nullptr, record()->palette);
    DeleteDC(dc);
}

TEST_F(Palette, TrueColourScreenDrawsCodesInTheRealisedEntries) {
    if (paletteScreen()) GTEST_SKIP() << "needs the 24-bit screen";
    EXPECT_EQ(512, record()->info.freePaletteEntries);
    ds_palette_make_default();
    Canvas canvas(8, 8);
    std::vector<PALETTEENTRY> e(256);
    GetPaletteEntries(record()->palette, 0, 256, e.data());
    // 156 is an entry taken over by a system colour, so the fill has to follow the palette as it
    // stands and not the cube formula.
    for (int index : {1, 100, 156, 200, 254}) {
        ds_fill(canvas.ctx(), index, 0, 0, 8, 8);
        EXPECT_EQ(RGB(e[index].peRed, e[index].peGreen, e[index].peBlue), canvas.at(3, 3))
            << "index " << index;
    }
}

}  // namespace
