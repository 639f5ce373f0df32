// The built specbuf.p as the host sees it: loaded by name, its header found
// under _mod_descrip, its two servers in order, and the filter working
// through the operations it hands out.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "sdk/qv_host_services.h"
#include "sdk/qv_image_filter.h"
#include "specbuf/instance.h"
#include "tests/specbuf/fake_host.h"

namespace {

// Loads the built module once for the whole suite and drives it only through what it exports.
// SetUpTestSuite fetches the header, and the tests read the server table from it, activate the
// filter and call the operations it fills in. The header lies inside the loaded module, so it and
// every function pointer taken from it are valid only until TearDownTestSuite frees the library.
// SetUp's fatal checks keep a test body from running without a module or header.
class SpecbufModule : public ::testing::Test {
  protected:
    static HMODULE module;
    static const ModuleHeader *header;

    static void SetUpTestSuite() {
        module = LoadLibraryA("specbuf.p");
        if (module) header = reinterpret_cast<const ModuleHeader *>(GetProcAddress(module, "_mod_descrip"));
    }
    static void TearDownTestSuite() {
        if (module) FreeLibrary(module);
    }
    void SetUp() override {
        ASSERT_NE(nullptr, module) << "LoadLibraryA(specbuf.p) failed: " << GetLastError();
        ASSERT_NE(nullptr, header) << "no _mod_descrip export";
    }
};
HMODULE SpecbufModule::module = nullptr;
const ModuleHeader *SpecbufModule::header = nullptr;

TEST_F(SpecbufModule, HeaderCarriesTheFixedValues) {
    EXPECT_EQ(0x04121994u, header->magic);
    EXPECT_EQ(2u, header->formatVersion);
    EXPECT_EQ(0x300u, header->machineCode);
    ASSERT_NE(nullptr, header->startupEntry);
    ASSERT_NE(nullptr, header->shutdownEntry);
    EXPECT_EQ(4u, header->startupEntry());
    header->shutdownEntry();
}

// The host tells the two servers apart by class, as both have the same name. The table has no
// count: a row of nulls ends it.
TEST_F(SpecbufModule, ServerTableHoldsTheFilterThenItsOptionsThenTheEnd) {
    const ServerEntry *rows = header->serverTable;
    ASSERT_NE(nullptr, rows);
    EXPECT_STREQ("ImageFilterHandler", rows[0].serverClass);
    EXPECT_STREQ("SpecialBuffer", rows[0].serverName);
    EXPECT_STREQ("ImageFilterInterface", rows[1].serverClass);
    EXPECT_STREQ("SpecialBuffer", rows[1].serverName);
    EXPECT_NE(nullptr, rows[0].activationEntry);
    EXPECT_NE(nullptr, rows[1].activationEntry);
    EXPECT_NE(rows[0].activationEntry, rows[1].activationEntry);
    EXPECT_EQ(nullptr, rows[2].serverClass);
    EXPECT_EQ(nullptr, rows[2].serverName);
    EXPECT_EQ(nullptr, rows[2].activationEntry);
}

TEST_F(SpecbufModule, FilterRunsThroughTheOperationsItHandsOut) {
    fake::Host host;
    host.install();
    FilterHandlerTable ops;
    // Zeroed first, so an operation that activation does not fill in stays null and does not hold
    // garbage.
    std::memset(&ops, 0, sizeof ops);
    ASSERT_EQ(ACT_OK, header->serverTable[0].activationEntry(1, fake::lookup, &ops));
    void *inst = ops.createInstance();
    ASSERT_NE(nullptr, inst);
    // 512 is 1 << 9: a new instance already reads buffer 9 before any settings are loaded.
    EXPECT_EQ(512u, ops.neededBuffers(inst));

    fake::Reader in;
    // The end line is left out, and loading must still return 0.
    in.lines = {"Buffer 9", "Destination 2", "File out.tga", "Invert 1"};
    LoadState load = in.state();
    EXPECT_EQ(0, ops.loadInstance(inst, &load));
    fake::Frame frame(3, 1);
    frame.fillRendered();
    frame.setBytes(BUF_SHADING, {0, 100, 255});
    FilterAccess access = frame.access();
    ops.processFrame(inst, &access);
    // Inverted shading in all three channels: 0 becomes 255, 100 becomes 155, 255 becomes 0.
    EXPECT_EQ((std::vector<uint8_t>{255, 255, 255, 155, 155, 155, 0, 0, 0}), frame.rgb);
    EXPECT_EQ(0, frame.totalAlphaWrites());

    void *copy = ops.createInstance();
    // Saving the copy, not the original, shows that every setting came across.
    EXPECT_EQ(0, ops.copyInstance(inst, copy));
    fake::Writer out;
    SaveState save = out.state();
    EXPECT_EQ(0, ops.saveInstance(copy, &save));
    EXPECT_EQ((std::vector<std::string>{"Buffer 9", "Destination 2", "File out.tga", "Invert 1",
                                        "Special Buffer End"}),
              out.lines);
    ops.destroyInstance(copy);
    ops.destroyInstance(inst);

    // Lets the host take the error text. Panels are not offered, so activating the options must
    // report that and come back unavailable.
    host.offerInfo = true;
    EXPECT_EQ(ACT_UNAVAILABLE, header->serverTable[1].activationEntry(1, fake::lookup, inst));
    EXPECT_EQ(std::vector<std::string>{"Duoooh!: / Unable to activate global 'QVPanelServices'!"},
              host.errors);
}

}  // namespace
