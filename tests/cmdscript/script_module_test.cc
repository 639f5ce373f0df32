// The built module: its only export, its server table, and a run through
// the exported activation entry.
#include <gtest/gtest.h>
#include <windows.h>

#include <string.h>

#include "sdk/qv_module.h"
#include "sdk/qv_script_services.h"
#include "tests/cmdscript/fake_host.h"
#include "tests/cmdscript/script_test_support.h"

TEST(Module, OneServerThatRunsAScript) {
    HMODULE m = LoadLibraryA("cmdscript.p");
    ASSERT_NE(m, nullptr);
    const ModuleHeader *h = (const ModuleHeader *)GetProcAddress(m, "_mod_descrip");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->magic, QV_MODULE_MAGIC);
    EXPECT_EQ(h->startupEntry(), 4u);
    const ServerEntry *s = h->serverTable;
    EXPECT_STREQ(s[0].serverClass, SCRIPT_SERVER_CLASS);
    EXPECT_STREQ(s[0].serverName, SCRIPT_SERVER_NAME);
    EXPECT_EQ(s[1].serverClass, nullptr);
    EXPECT_EQ(s[1].activationEntry, nullptr);

    // The module's activation, with the fake host's services.
    FakeHost host;
    std::string script = scratchPath("module.qvs");
    writeFile(script, "function main() { AddLight(\"Key\")\n print(\"lit \", itemcount()) }");
    host.record.argumentText = script.c_str();
    EXPECT_EQ(s[0].activationEntry(1, fakeHostLookup, &host.record), ACT_OK);
    remove(script.c_str());
    EXPECT_EQ(host.messages('I'), "lit 1");
    EXPECT_EQ(host.commands(), std::vector<std::string>{"AddLight \"Key\""});
    FreeLibrary(m);
}
