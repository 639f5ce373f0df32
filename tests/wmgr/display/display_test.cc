// The Display record: start, stop, attachment, the colour map and glyphs.
#include <cstdio>
#include <cstring>

#include "display_fixture.h"
#include "tests/support/fault_sweep.h"
#include "wmgr/core/trace.h"
#include "wmgr/display/colour.h"
#include "wmgr/display/glyph.h"
#include "wmgr/display/palette.h"

namespace {

using DisplayStart = DisplayTest;

TEST_F(DisplayStart, FillsTheRecordFromTheScreen) {
    DisplayRecord *d = record();
    // After a start the current record is the program's own. The attachment tests below show that
    // it can also be a record from elsewhere.
    ASSERT_EQ(ds_record(), d);
    EXPECT_EQ(0x05151957u, d->magic);
    EXPECT_EQ(1u, d->version);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), d->info.screenWidth);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), d->info.screenHeight);
    HDC screen = GetDC(NULL);
    EXPECT_EQ(GetDeviceCaps(screen, ASPECTX), d->info.aspectX);
    EXPECT_EQ(GetDeviceCaps(screen, ASPECTY), d->info.aspectY);
    // The free entries are the palette's size less those the system reserves, such as 256 - 20 =
    // 236. A screen without a palette gets the fixed values 512 and 0 instead.
    if (paletteScreen()) {
        EXPECT_EQ(GetDeviceCaps(screen, SIZEPALETTE) - GetDeviceCaps(screen, NUMRESERVED),
                  d->info.freePaletteEntries);
        EXPECT_EQ(8, d->info.bitsPerPixel);
    } else {
        EXPECT_EQ(512, d->info.freePaletteEntries);
        EXPECT_EQ(0, d->info.bitsPerPixel);
    }
    // The metrics must be those of the font that the start chooses, so it is selected before they
    // are read.
    SelectObject(screen, GetStockObject(SYSTEM_FONT));
    TEXTMETRICA tm;
    GetTextMetricsA(screen, &tm);
    ReleaseDC(NULL, screen);
    EXPECT_EQ(tm.tmHeight, d->info.fontHeight);
    EXPECT_EQ(tm.tmInternalLeading, d->info.fontLeading);
    EXPECT_EQ(tm.tmHeight, ds_line_height());
    EXPECT_EQ(GetStockObject(SYSTEM_FONT), ds_font());
    // A stock font belongs to the system, so the record must not claim it as one to delete.
    EXPECT_EQ(0, d->fontOwned);
    EXPECT_EQ(0, d->paletteSize);
    EXPECT_EQ(nullptr, d->palette);
    EXPECT_NE(nullptr, d->glyphs);
    EXPECT_EQ(&d->info, ds_info());
}

TEST_F(DisplayStart, SystemLevelFollowsTheReportedSystem) {
    // The expected level comes from the environment of the test run, not from the system call
    // under test.
    int expected = oldSystemRun() ? DS_LEVEL_WIN95 : DS_LEVEL_NT;
    EXPECT_EQ(expected, ds_system_level()) << "GetVersion " << std::hex << GetVersion();
    EXPECT_EQ(expected, record()->systemLevel);
}

std::vector<std::string> traced;
void collectTrace(const char *line) { traced.push_back(line); }

TEST_F(DisplayStart, TracesTheScreensCapabilitiesWhenTracingIsOn) {
    // The line is written during the start, and the fixture has already started once with tracing
    // off. Hence the stop and the second start.
    ds_stop();
    traced.clear();
    ck_set_trace_sink(collectTrace);
    ck_set_trace(1);
    ASSERT_EQ(1, ds_start());
    ck_set_trace(0);
    ck_set_trace_sink(nullptr);
    HDC screen = GetDC(NULL);
    char expected[40];
    // At most eight hex digits follow the fixed text, so the 40 bytes are enough.
    snprintf(expected, sizeof expected, "CAPS1 value %x\n", GetDeviceCaps(screen, 94));
    ReleaseDC(NULL, screen);
    EXPECT_EQ(std::vector<std::string>{expected}, traced);
}

TEST_F(DisplayStart, OwnedFontIsMeasuredAndDeletedAtStop) {
    // A negative height asks for characters of 20 units without the internal leading, so the
    // measured line height is at least 20.
    HFONT font = CreateFontA(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Tahoma");
    ASSERT_NE(nullptr, font);
    // From here on the record owns the font, so the test does not delete it.
    ds_set_font(font);
    EXPECT_EQ(1, record()->fontOwned);
    EXPECT_EQ(font, ds_font());
    EXPECT_GE(record()->info.fontHeight, 20);
    ds_stop();
    EXPECT_EQ(0u, GetObjectType(font)) << "the owned font survived ds_stop";
    // The fixture's TearDown stops the display again, so the test hands it back started.
    ASSERT_EQ(1, ds_start());
}

TEST_F(DisplayStart, SecondStartBuildsTheRecordAfreshAndReleasesTheFirst) {
    // Taken with one start in place. The same figure after the second start means that the first
    // one's memory was given back, not added to.
    int64_t started = ck_live_bytes();
    HFONT font = CreateFontA(20, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    ASSERT_NE(nullptr, font);
    ds_set_font(font);
    // The second start is made with nothing attached, while the own record still holds the font
    // and glyphs of the first.
    ds_attach(nullptr);
    EXPECT_EQ(1, ds_start());
    EXPECT_EQ(ds_record(), ds_current());
    EXPECT_EQ(GetStockObject(SYSTEM_FONT), ds_font()) << "the record is built afresh";
    EXPECT_EQ(0, record()->fontOwned);
    EXPECT_EQ(0u, GetObjectType(font)) << "the first start's owned font was released";
    EXPECT_NE(nullptr, record()->glyphs);
    EXPECT_EQ(started, ck_live_bytes());
}

TEST(DisplayAttach, RefusesSecondAttachmentAndForeignRecords) {
    // A record made by hand stands in for one that another module shares. Magic and version are
    // all that is filled in.
    DisplayRecord host = {};
    host.magic = DS_MAGIC;
    host.version = DS_VERSION;
    // A full copy, so its refusal below can only come from the attachment already in place.
    DisplayRecord other = host;
    EXPECT_EQ(DS_ATTACH_OK, ds_attach(&host));
    EXPECT_EQ(&host, ds_current());
    EXPECT_EQ(DS_ATTACH_ALREADY, ds_attach(&other));
    EXPECT_EQ(&host, ds_current()) << "a refused attachment changed the record";
    // Passing null detaches, and doing so counts as success.
    EXPECT_EQ(DS_ATTACH_OK, ds_attach(nullptr));
    EXPECT_EQ(nullptr, ds_current());

    // Each row has just one wrong field, so the result shows which check refused it. The first
    // magic is one above the value that a started record carries.
    struct Case {
        uint32_t magic, version;
        int result;
    } cases[] = {{0x05151958u, 1, DS_ATTACH_MAGIC},
                 {0, 1, DS_ATTACH_MAGIC},
                 {DS_MAGIC, 2, DS_ATTACH_VERSION},
                 {DS_MAGIC, 0, DS_ATTACH_VERSION}};
    for (const Case &c : cases) {
        other.magic = c.magic;
        other.version = c.version;
        EXPECT_EQ(c.result, ds_attach(&other)) << std::hex << c.magic << " v" << c.version;
        // Nothing may be attached after a refusal. The next row relies on this too, as it would
        // otherwise be refused as a second attachment.
        EXPECT_EQ(nullptr, ds_current());
    }
}

TEST(DisplayAttach, DetachDeletesThePensAndBrushesMadeWhileAttached) {
    int64_t before = ck_live_bytes();
    ASSERT_EQ(1, ds_start());
    DisplayRecord *own = ds_current();
    // Detaching and attaching again makes the pen and brush below belong to an attachment, not to
    // the start.
    ds_attach(nullptr);
    ASSERT_EQ(DS_ATTACH_OK, ds_attach(own));
    DsPen *pen = ds_pen(DS_LINE_SOLID, RGB(1, 2, 3));
    DsBrush *brush = ds_brush(RGB(4, 5, 6));
    ASSERT_NE(nullptr, pen);
    ASSERT_NE(nullptr, brush);
    // The handles are copied because detaching frees the records that hold them.
    HPEN penHandle = pen->pen;
    HBRUSH brushHandle = brush->brush;
    ds_attach(nullptr);
    EXPECT_EQ(0u, GetObjectType(penHandle));
    EXPECT_EQ(0u, GetObjectType(brushHandle));
    // The own record has to be current again for the stop to release what the start took.
    ASSERT_EQ(DS_ATTACH_OK, ds_attach(own));
    ds_stop();
    EXPECT_EQ(before, ck_live_bytes());
}

TEST(DisplayAttach, DetachForgetsTheSharedSelectionCache) {
    DisplayRecord host = {};
    host.magic = DS_MAGIC;
    host.version = DS_VERSION;
    ASSERT_EQ(DS_ATTACH_OK, ds_attach(&host));
    HDC dc = CreateCompatibleDC(NULL);
    // Selecting through the shared record fills its cache with the context, pen, brush and mix,
    // which gives the detachment something to forget.
    ds_select(dc, ds_pen(DS_LINE_SOLID, RGB(9, 9, 9)), ds_brush(RGB(9, 9, 9)), R2_NOT);
    EXPECT_EQ(dc, host.cacheDc);
    // Stock objects replace the pen and brush first, because GDI does not delete objects that are
    // still selected into a context.
    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    ds_attach(nullptr);
    // The freed records must not stay in the host's cache, where a record
    // made later at the same address would pass for one selected already.
    EXPECT_EQ(nullptr, host.cacheDc);
    EXPECT_EQ(nullptr, host.cachePen);
    EXPECT_EQ(nullptr, host.cacheBrush);
    // The mix is reset to -1, which is no valid drawing mode, so the next selection cannot match
    // it.
    EXPECT_EQ(-1, host.cacheMix);
    DeleteDC(dc);
}

// One start under the sweep: the clean run starts (and is stopped again);
// a failed one gives 0 with error code 1 and leaves no current display.
bool startDisplay(int32_t n) {
    if (n == 0) {
        bool started = ds_start() == 1;
        ds_stop();
        return started;
    }
    int32_t result = ds_start();
    // Result and error code are both checked, and then that no half-built record has stayed
    // current.
    return result == 0 && ck_error() == 1 && ds_current() == nullptr;
}

TEST(DisplayStartFailure, EveryFailurePointUnwindsAndGivesEverythingBack) {
    FaultSweepResult r = faultSweep("display start", startDisplay);
    EXPECT_TRUE(r.cleanRunHeld);
    // Makes sure that the sweep really found several places to fail.
    EXPECT_GT(r.points, 2);
    EXPECT_EQ(r.points, r.survived);
    EXPECT_EQ(0, r.leaked);
}

using ColourMap = DisplayTest;

TEST_F(ColourMap, DefaultMapResolvesEveryNamedColour) {
    // Pairs of a named code and the palette index it must give in a fresh map.
    const int32_t expected[][2] = {{4098, 19}, {4099, 0},  {4100, 4},  {4101, 12}, {4102, 19}, {4103, 19},
                                   {4104, 7},  {4105, 0},  {4106, 19}, {4107, 12}, {4108, 19}, {4109, 12},
                                   {4110, 0},  {4111, 0},  {4112, 19}, {4113, 12}, {4114, 7},  {4115, 0},
                                   {4116, 0},  {4117, 15}, {4118, 12}, {4119, 3},  {4120, 15}};
    for (const auto &e : expected)
        EXPECT_EQ(e[1], ds_colour_index(e[0])) << "code " << e[0];
    // One entry for each code from 4096 to 4120, the first two being the codes without a colour.
    EXPECT_EQ(25, record()->colourMapLength);
}

TEST_F(ColourMap, IndexOfSpecialAndOutOfRangeCodes) {
    // Codes below 4096 are palette indices already and come back unchanged. The two special codes,
    // negative codes and codes past the map give -1; 4121 is the first past its 25 entries.
    const int32_t cases[][2] = {{0, 0},   {255, 255},  {4095, 4095}, {4096, -1},  {4097, -1},
                                {-1, -1}, {-4098, -1}, {4121, -1},   {100000, -1}};
    for (const auto &c : cases)
        EXPECT_EQ(c[1], ds_colour_index(c[0])) << "code " << c[0];
}

TEST_F(ColourMap, SettingGrowsTheMapAndNeverSetsTheTwoSpecialCodes) {
    // A number below 4096 sets the index for the codes after it, and 4096 ends the list. So 4130
    // and 4098 get 5, 4121 gets 9, and 4097 is passed over.
    const int32_t list[] = {5, 4130, 4097, 4098, 9, 4121, 4096};
    ds_colour_map_set(list);
    // The map grows just far enough for the highest code: 4130 - 4095 = 35 entries.
    EXPECT_EQ(4130 - 4095, record()->colourMapLength);
    EXPECT_EQ(5, ds_colour_index(4130));
    EXPECT_EQ(5, ds_colour_index(4098));
    EXPECT_EQ(9, ds_colour_index(4121));
    EXPECT_EQ(-1, ds_colour_index(4125)) << "new entries start without colour";
    EXPECT_EQ(12, ds_colour_index(4107)) << "entries not in the list stay";
    EXPECT_EQ(-1, record()->colourMap[0]);
    EXPECT_EQ(-1, record()->colourMap[1]);
    // Index -1 takes the colour away from the codes that follow.
    const int32_t unmap[] = {-1, 4119, 4096};
    ds_colour_map_set(unmap);
    EXPECT_EQ(-1, ds_colour_index(4119));
}

TEST_F(ColourMap, CodeTooLargeToMapFailsWithoutTouchingTheMap) {
    // The second number would need a map of about two thousand million entries.
    const int32_t list[] = {3, 0x7FFFFFF0, 4096};
    int32_t *before = record()->colourMap;
    ds_colour_map_set(list);
    EXPECT_EQ(1, ck_error());
    // The same pointer and length show that the old map was kept and not replaced by a copy.
    EXPECT_EQ(before, record()->colourMap);
    EXPECT_EQ(25, record()->colourMapLength);
    EXPECT_EQ(19, ds_colour_index(4098));
}

TEST_F(ColourMap, ReferencesArePaletteRelativeOrMonochrome) {
    // The high byte 01 marks a palette index, and the low 16 bits hold it: code 4098 gives 19,
    // which is 0x13.
    EXPECT_EQ(0x01000013u, ds_colour_ref(4098, nullptr));
    EXPECT_EQ(0x01000007u, ds_colour_ref(7, nullptr));
    EXPECT_EQ(0x0100FFFFu, ds_colour_ref(4096, nullptr)) << "no index is index -1 in 16 bits";
    // The last field makes the context monochrome. There index 0 is white and everything else
    // black, even a code without a colour. Code 4099 is white because it maps to index 0.
    DrawCtx mono = {nullptr, nullptr, 1};
    EXPECT_EQ(kWhite, ds_colour_ref(0, &mono));
    EXPECT_EQ(kWhite, ds_colour_ref(4099, &mono));
    EXPECT_EQ(kBlack, ds_colour_ref(1, &mono));
    EXPECT_EQ(kBlack, ds_colour_ref(4098, &mono));
    EXPECT_EQ(kBlack, ds_colour_ref(4096, &mono));
}

TEST_F(ColourMap, RgbComesFromThePaletteInUse) {
    // No palette: the device context's default palette.
    EXPECT_EQ((int32_t)kWhite, ds_colour_rgb(4098));
    EXPECT_EQ((int32_t)kGrey, ds_colour_rgb(4107));
    EXPECT_EQ(-1, ds_colour_rgb(4096));
    EXPECT_EQ(-1, ds_colour_rgb(4097));
    // A palette without a block (the default one): read through its handle.
    ds_palette_make_default();
    EXPECT_EQ((int32_t)RGB(109, 73, 0), ds_colour_rgb(4098)) << "entry 19 of the cube";
    EXPECT_EQ((int32_t)kWhite, ds_colour_rgb(255));
    ds_palette_free();
    // A defined palette: its logical palette block.
    if (record()->info.freePaletteEntries >= 3) {
        // In these values red is the highest of the three bytes, blue the middle one and green the
        // lowest. So 0x00102030 is red 0x10, green 0x30, blue 0x20.
        const uint32_t colours[] = {0x00102030, 0x00FF00FF, 0x00000080};
        ds_palette_define(colours, 3);
        EXPECT_EQ((int32_t)RGB(0x10, 0x30, 0x20), ds_colour_rgb(0));
        EXPECT_EQ((int32_t)RGB(255, 255, 0), ds_colour_rgb(1));
        EXPECT_EQ((int32_t)RGB(0, 0x80, 0), ds_colour_rgb(2));
        // Past the block's entries the palette handle answers, and without
        // one there is no colour.
        EXPECT_EQ(-1, ds_colour_rgb(200));
    }
}

using Glyphs = DisplayTest;

TEST_F(Glyphs, BuiltInGlyphsHaveTheirSizes) {
    // Each row holds a glyph's number, width and height. A number without a glyph gives 0 for
    // both.
    const int sizes[][3] = {{1, 7, 4}, {2, 7, 4}, {3, 7, 9}, {4, 13, 9}, {5, 10, 7},
                            {6, 4, 7}, {7, 4, 7}, {8, 0, 0}, {99, 0, 0}, {0, 0, 0}};
    for (const auto &s : sizes) {
        // Starting from -1 shows that the sizes are written even when there is no such glyph.
        int w = -1, h = -1;
        ds_glyph_size(s[0], &w, &h);
        EXPECT_EQ(s[1], w) << "glyph " << s[0];
        EXPECT_EQ(s[2], h) << "glyph " << s[0];
    }
    EXPECT_EQ(nullptr, ds_glyph_find(0));
    EXPECT_EQ(&ds_builtin_glyphs[3], ds_glyph_find(DS_GLYPH_CHECK));
    EXPECT_NE(nullptr, ds_builtin_glyphs[3].cache) << "registered glyphs get a cache word";
}

TEST_F(Glyphs, TablesAddAndRemoveWithTheFirstRegisteredWinning) {
    static const uint16_t bar[] = {0xFFFF, 0x8000};
    // Key 7 collides with a built-in glyph and key 40 is new. The first glyph is 17 wide, so its
    // row takes two 16-bit words. The table is a local, so it has to be removed before the test
    // returns.
    Glyph table[] = {{7, bar, 17, 1, nullptr}, {40, bar, 16, 1, nullptr}, {0, nullptr, 0, 0, nullptr}};
    // Taken after the start, so only the cache words and registry changes of this table count.
    int64_t before = ck_live_bytes();
    ds_glyph_add_table(table);
    EXPECT_EQ(&ds_builtin_glyphs[6], ds_glyph_find(7)) << "the earlier table keeps key 7";
    EXPECT_EQ(&table[1], ds_glyph_find(40));
    EXPECT_NE(nullptr, table[1].cache);
    EXPECT_EQ(nullptr, table[0].cache) << "a record that was not indexed got no cache word";
    // Key 7 is taken out with the table; the hook then sees the table's own
    // record, which never got a cache word.
    ds_glyph_remove_table(table);
    EXPECT_EQ(nullptr, ds_glyph_find(40));
    EXPECT_EQ(nullptr, table[1].cache);
    EXPECT_EQ(nullptr, table[0].cache);
    EXPECT_EQ(before, ck_live_bytes()) << "cache words given back";
}

TEST_F(Glyphs, BitsReadLeftmostFromTheTopBit) {
    const Glyph *check = ds_glyph_find(DS_GLYPH_CHECK);
    ASSERT_NE(nullptr, check);
    // Row 0 of the check mark is 0x0038: columns 10, 11 and 12.
    for (int c = 0; c < 13; ++c)
        EXPECT_EQ(c >= 10 ? 1 : 0, ds_glyph_bit(check, c, 0)) << c;
    // A row of 17 columns runs on into a second word: column 15 is the lowest bit of the first,
    // column 16 the top bit of the next.
    static const uint16_t wide[] = {0x0001, 0x8000};
    Glyph g = {50, wide, 17, 1, nullptr};
    EXPECT_EQ(1, ds_glyph_bit(&g, 15, 0));
    EXPECT_EQ(1, ds_glyph_bit(&g, 16, 0));
    EXPECT_EQ(0, ds_glyph_bit(&g, 17, 0)) << "outside the glyph";
    // Row 1 is past the glyph's height of 1, and the array has no words for it, so the bounds must
    // be checked before any bits are read.
    EXPECT_EQ(0, ds_glyph_bit(&g, 0, 1));
}

}  // namespace
