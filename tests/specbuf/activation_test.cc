// The two activation entries of the special-buffer module.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "specbuf/activation.h"
#include "specbuf/filter.h"
#include "specbuf/instance.h"
#include "tests/specbuf/fake_host.h"
#include "tests/specbuf/fake_panels.h"

namespace {

using Names = std::vector<std::string>;

// The activation result does not depend on the version number, not even a negative one. With a
// saver on offer, exactly one lookup is made, in mode 0, and the info messages are not asked for.
TEST(SpecbufActivation, FilterFillsTheSevenOperationsWhenASaverIsOffered) {
    for (int32_t version : {0, 1, 99, -1}) {
        fake::Host host;
        host.install();
        FilterHandlerTable table;
        // Zeroed first, so an operation the activation does not fill in stays null and fails its
        // comparison below.
        std::memset(&table, 0, sizeof table);
        EXPECT_EQ(ACT_OK, specbuf::activateFilter(version, fake::lookup, &table)) << "version " << version;
        EXPECT_EQ(Names{"ImageSaver"}, host.lookups);
        EXPECT_EQ(std::vector<int32_t>{0}, host.lookupModes);
        EXPECT_TRUE(host.errors.empty());
        EXPECT_EQ(&specbuf::createInstance, table.createInstance);
        EXPECT_EQ(&specbuf::destroyInstance, table.destroyInstance);
        EXPECT_EQ(&specbuf::copyInstance, table.copyInstance);
        EXPECT_EQ(&specbuf::loadInstance, table.loadInstance);
        EXPECT_EQ(&specbuf::saveInstance, table.saveInstance);
        EXPECT_EQ(&specbuf::processFrame, table.processFrame);
        EXPECT_EQ(&specbuf::neededBuffers, table.neededBuffers);
    }
}

// The saver is looked up first, and the info messages only once it is missing, to report the
// failure. If they are missing as well, the result is the same and nothing is reported.
TEST(SpecbufActivation, FilterWithoutASaverLeavesTheTableAndSaysWhy) {
    for (bool info : {true, false}) {
        fake::Host host;
        host.offerSaver = false;
        host.offerInfo = info;
        host.install();
        // The table is passed as raw bytes filled with a pattern, so a write to any part of it,
        // even a null pointer, shows in the comparison.
        unsigned char table[sizeof(FilterHandlerTable)], untouched[sizeof table];
        std::memset(table, 0xA5, sizeof table);
        std::memcpy(untouched, table, sizeof table);
        EXPECT_EQ(ACT_UNAVAILABLE, specbuf::activateFilter(1, fake::lookup, table));
        EXPECT_EQ(0, std::memcmp(untouched, table, sizeof table));
        EXPECT_EQ((Names{"ImageSaver", "Info Messages"}), host.lookups);
        Names expected;
        if (info) expected = {"Can't activate global plug-in (from imgkeep.p) / ImageSaver"};
        EXPECT_EQ(expected, host.errors) << "info messages " << (info ? "offered" : "missing");
    }
}

// The info messages come first because later failures are reported through them. When they are
// missing the activation ends there, without asking for the panel services even if those are on
// offer.
TEST(SpecbufActivation, OptionsStopsAtTheFirstMissingServiceAndLeavesTheInstance) {
    const struct {
        bool info, panels;
        Names lookups, errors;
    } cases[] = {
        {false, false, {"Info Messages"}, {}},
        {false, true, {"Info Messages"}, {}},
        {true,
         false,
         {"Info Messages", "QVPanelServices"},
         {"Duoooh!: / Unable to activate global 'QVPanelServices'!"}},
        // The panel services make no panel: the creation's failure exit.
        {true, true, {"Info Messages", "QVPanelServices"}, {"Duoooh!: / Unable to create panel"}},
    };
    for (const auto &c : cases) {
        fake::Panels panels;
        // Only the last case gets as far as creating a panel. Letting the creation fail there
        // gives an exit with a message, and no panel has to be run.
        panels.newPanelFails = true;
        panels.install();
        fake::Host host;
        host.offerSaver = false;
        host.offerInfo = c.info;
        host.offerPanels = c.panels;
        host.install();
        char name[SB_NAME_BUFFER] = "keep.tga";
        SpecialBufferInstance inst{12, 1, 1, SB_FORMAT_TARGA, name};
        EXPECT_EQ(ACT_UNAVAILABLE, specbuf::activateOptions(0, fake::lookup, &inst));
        EXPECT_EQ(c.lookups, host.lookups);
        EXPECT_EQ(c.errors, host.errors);
        EXPECT_EQ(12, inst.buffer);
        EXPECT_EQ(1, inst.destination);
        EXPECT_EQ(1, inst.invert);
        // The instance holds a pointer to the caller's buffer, so both are checked: the pointer is
        // still the same one, and the text behind it is unchanged.
        EXPECT_EQ(name, inst.fileName);
        EXPECT_STREQ("keep.tga", name);
    }
}

// What the host hands over is checked before anything is looked up or
// touched: a null lookup is unavailable; a null record is a wrong request
// for the filter and unavailable for the options server, whose one failure
// result that is.
TEST(SpecbufActivation, BothEntriesRefuseANullLookupOrRecord) {
    // Both entries share one signature with an untyped record, so one table can stand in as the
    // record of either.
    const struct {
        const char *entry;
        int32_t(QV_CALL *activate)(int32_t, GlobalLookup, void *);
        int32_t nullRecord;
    } entries[] = {{"filter", specbuf::activateFilter, ACT_WRONG_REQUEST},
                   {"options", specbuf::activateOptions, ACT_UNAVAILABLE}};
    for (const auto &e : entries) {
        fake::Host host;
        host.install();
        FilterHandlerTable table;
        EXPECT_EQ(ACT_UNAVAILABLE, e.activate(1, nullptr, &table)) << e.entry;
        EXPECT_EQ(e.nullRecord, e.activate(1, fake::lookup, nullptr)) << e.entry;
        // Empty after both calls, the second of which had a working lookup: the null record is
        // refused before any service is asked for.
        EXPECT_TRUE(host.lookups.empty()) << e.entry;
        EXPECT_TRUE(host.errors.empty()) << e.entry;
    }
}

// The lookup is kept for the whole module, not per entry: the options activation replaces the one
// the filter activation was given, and frames processed through the filter's table then use the
// new one.
TEST(SpecbufActivation, FramesUseTheLookupOfTheLastActivation) {
    fake::Host host;
    host.install();
    FilterHandlerTable table;
    ASSERT_EQ(ACT_OK, specbuf::activateFilter(0, fake::lookup, &table));
    host.offerInfo = false;
    // The null record makes this activation fail, yet its lookup is the one kept from here on, as
    // the checks on the frame below show.
    specbuf::activateOptions(0, fake::otherLookup, nullptr);

    fake::Frame frame(2, 1);
    frame.fillRendered();
    frame.setBytes(BUF_SHADING, {1, 2});
    char name[SB_NAME_BUFFER] = "a.tga";
    SpecialBufferInstance inst{BUF_SHADING, SB_DEST_FILE, 0, SB_FORMAT_TARGA, name};
    // Taking the access record also makes this frame the current one, so it has to come before
    // processFrame.
    FilterAccess access = frame.access();
    // Cleared so that the count below covers the frame alone, which makes a single lookup, for the
    // saver.
    host.otherLookupCalls = 0;
    table.processFrame(&inst, &access);
    EXPECT_EQ(1, host.otherLookupCalls);
    EXPECT_EQ(fake::otherLookup, host.createdWith);
    // The single row of the 2x1 frame reaches the saver as the shading bytes themselves, since the
    // instance has inversion off.
    EXPECT_EQ((std::vector<std::vector<uint8_t>>{{1, 2}}), host.rows);
}

}  // namespace
