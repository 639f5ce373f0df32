// The common module entries and the header a module declares.
#include <gtest/gtest.h>

#include "frame/module.h"

namespace {
// One all-null row, which is the end row itself, so the table offers no server.
const ServerEntry kNoServers[] = {{nullptr, nullptr, nullptr}};
}
QV_DECLARE_MODULE(kNoServers);

TEST(ModuleFrame, CommonEntriesReturnFourAndDoNothing) {
    EXPECT_EQ(4u, qv_module_startup());
    qv_module_shutdown();
}

TEST(ModuleFrame, DeclaredHeaderCarriesTheFixedValues) {
    // The expected values are literal numbers, so a changed QV_MODULE constant fails here instead
    // of changing both sides together.
    EXPECT_EQ(0x04121994u, _mod_descrip.magic);
    EXPECT_EQ(2u, _mod_descrip.formatVersion);
    EXPECT_EQ(0x300u, _mod_descrip.machineCode);
    EXPECT_EQ(&qv_module_startup, _mod_descrip.startupEntry);
    EXPECT_EQ(&qv_module_shutdown, _mod_descrip.shutdownEntry);
    EXPECT_EQ(nullptr, _mod_descrip.serverTable[0].serverClass);
}
