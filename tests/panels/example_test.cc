// The example client panel_demo.p, run as a host runs a plug-in: its
// lookup of "QVPanelServices" activates ctrlpad.p, its messages are
// recorded, and a user types into its panel and accepts it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "sdk/qv_host_services.h"
#include "sdk/qv_module.h"
#include "tests/support/panel_test_support.h"
#include "wmgr/display/display.h"
#include "wmgr/windows/winmgr.h"

using namespace ptest;

namespace {

std::vector<std::string> messages;
void QV_CALL showInfo(const char *a, const char *) { messages.push_back(a); }
void QV_CALL showError(const char *a, const char *b) {
    messages.push_back(std::string("error: ") + a + " / " + (b ? b : ""));
}
InfoMessages infoMessages = {showInfo, showError, showInfo};

const ModuleHeader *header(const char *file) {
    HMODULE m = LoadLibraryA(file);
    return m ? (const ModuleHeader *)GetProcAddress(m, "_mod_descrip") : nullptr;
}

void *QV_CALL demoHostLookup(const char *name, int32_t mode) {
    if (std::strcmp(name, QV_SERVICE_INFO_MESSAGES) == 0) return &infoMessages;
    if (std::strcmp(name, QV_SERVICE_PANELS) == 0) {
        // A copy of its own, so that this case does not share the module's
        // cached records with the activation cases.
        // (in a folder of its own: a host loads every module next to it).
        static const ModuleHeader *ctrlpad =
            (CreateDirectoryA("panels_example", nullptr) || GetLastError() == ERROR_ALREADY_EXISTS) &&
                    CopyFileA("ctrlpad.p", "panels_example\\ctrlpad_copy.p", FALSE)
                ? header("panels_example\\ctrlpad_copy.p")
                : nullptr;
        GlobalRequest request = {name, nullptr};
        if (!ctrlpad || ctrlpad->serverTable[0].activationEntry(1, demoHostLookup, &request) != ACT_OK)
            return nullptr;
        return request.result;
    }
    return hostLookup(name, mode);
}

TEST(PanelDemo, BuildsRunsAndReportsItsValues) {
    const ModuleHeader *demo = header("examples\\panel_demo.p");
    ASSERT_NE(nullptr, demo);
    EXPECT_STREQ("PanelDemo", demo->serverTable[0].serverName);
    HostAttached host;
    ASSERT_TRUE(host.ok);
    messages.clear();
    int32_t result;
    {
        User user("Panel Demo", [](HWND h) {
            // The first field is the count's: type 7 there, then accept.
            HWND edit = FindWindowExA(h, nullptr, "EDIT", nullptr);
            RECT r;
            GetWindowRect(edit, &r);
            POINT c = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
            ScreenToClient(h, &c);
            click(h, c.x, c.y);
            settle(h);
            keyTap(VK_END);
            keyTap(VK_BACK);
            typeText("7");
            keyTap(VK_TAB);
            typeText("Quill");
            keyTap(VK_RETURN);
            settle(h);
            keyTap(VK_RETURN);
            settle(h);
        });
        result = demo->serverTable[0].activationEntry(1, demoHostLookup, nullptr);
    }
    EXPECT_EQ(ACT_OK, result);
    ASSERT_GE(messages.size(), 7u);
    EXPECT_EQ("Count: 7", messages[0]);
    EXPECT_EQ("Name: Quill", messages[1]);
    EXPECT_EQ("Scale: 1.5000", messages[2]);
    EXPECT_EQ("Distance: 2.5000 m", messages[3]);
    EXPECT_EQ("Strength: 50.0 %", messages[4]);
    EXPECT_EQ("Grid: 0 0 0", messages[5]);
}

}  // namespace
