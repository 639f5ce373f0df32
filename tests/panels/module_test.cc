// The built ctrlpad.p: its header and server table, and the activation
// cases against this process as the host (its own copy of the library
// started, its records handed out through the lookup).
#include <gtest/gtest.h>

#include <cstring>

#include "sdk/qv_host_services.h"
#include "sdk/qv_module.h"
#include "tests/support/panel_test_support.h"
#include "wmgr/display/display.h"
#include "wmgr/windows/winmgr.h"

using namespace ptest;

namespace {

struct Module {
    HMODULE handle = LoadLibraryA("ctrlpad.p");
    const ModuleHeader *header =
        handle ? (const ModuleHeader *)GetProcAddress(handle, "_mod_descrip") : nullptr;
};

Module &module() {
    static Module m;
    return m;
}

int32_t activateModule(int32_t version, const char *name, void **result) {
    GlobalRequest request = {name, (void *)0x1234};
    int32_t r = module().header->serverTable[0].activationEntry(version, hostLookup, &request);
    *result = request.result;
    return r;
}

TEST(CtrlpadModule, HeaderOffersOneGlobalServer) {
    const ModuleHeader *h = module().header;
    ASSERT_NE(nullptr, h) << "ctrlpad.p with _mod_descrip";
    EXPECT_EQ(0x04121994u, h->magic);
    EXPECT_EQ(2u, h->formatVersion);
    EXPECT_EQ(0x300u, h->machineCode);
    EXPECT_EQ(4u, h->startupEntry());
    h->shutdownEntry();
    EXPECT_STREQ("Global", h->serverTable[0].serverClass);
    EXPECT_STREQ("QVPanelServices", h->serverTable[0].serverName);
    EXPECT_EQ(nullptr, h->serverTable[1].serverClass);
    EXPECT_EQ(nullptr, h->serverTable[1].activationEntry);
}

// In one sequence, because the module caches the host records for good.
TEST(CtrlpadModule, ActivationCases) {
    ASSERT_NE(nullptr, module().header);
    HostAttached host;
    ASSERT_TRUE(host.ok);
    HostAnswers &a = hostAnswers();
    a = HostAnswers();
    void *result = nullptr;
    for (int32_t version : {0, 2}) {
        EXPECT_EQ(ACT_VERSION, activateModule(version, "QVPanelServices", &result));
        EXPECT_EQ((void *)0x1234, result) << "result untouched";
    }
    EXPECT_EQ(ACT_WRONG_REQUEST, activateModule(1, "qvpanelservices", &result));
    EXPECT_EQ(0, a.winManagerLookups + a.displayLookups) << "nothing looked up";
    // A host without the Display record: unavailable, and both lookups repeat.
    a.display = false;
    EXPECT_EQ(ACT_UNAVAILABLE, activateModule(1, "QVPanelServices", &result));
    EXPECT_EQ(ACT_UNAVAILABLE, activateModule(1, "QVPanelServices", &result));
    EXPECT_EQ(2, a.winManagerLookups);
    EXPECT_EQ(2, a.displayLookups);
    a.display = true;
    ASSERT_EQ(ACT_OK, activateModule(1, "QVPanelServices", &result));
    const PanelFuncs *f = (const PanelFuncs *)result;
    EXPECT_EQ(&hostLookup, f->hostLookup);
    EXPECT_NE(nullptr, f->drawing);
    EXPECT_EQ(nullptr, f->reserved);
    EXPECT_EQ(3, a.winManagerLookups);
    // Attached: a second activation fails until freePanel detaches.
    EXPECT_EQ(ACT_UNAVAILABLE, activateModule(1, "QVPanelServices", &result));
    // A panel of the module in the host's window classes.
    Panel *p = f->newPanel("Module panel", nullptr);
    ASSERT_NE(nullptr, p);
    ControlDesc d = desc(VAL_INT);
    EXPECT_NE(nullptr, f->makeControl(p, QV_NUM_CONTROL, &d, "Number"));
    qvSetPanelInt(f, p, PT_MODE, 2);
    EXPECT_EQ(1, f->openPanel(p, PM_CANCEL));
    EXPECT_EQ(0, f->pumpPanel(p));
    HWND h = FindWindowA(nullptr, "Module panel");
    EXPECT_TRUE(h && IsWindowVisible(h));
    f->freePanel(p);
    EXPECT_EQ(nullptr, FindWindowA(nullptr, "Module panel"));
    EXPECT_EQ(ACT_OK, activateModule(1, "QVPanelServices", &result));
    EXPECT_EQ(3, a.winManagerLookups) << "the records are cached";
    f->freePanel(nullptr);
    // A WinManager record with a wrong magic.
    wm_record()->magic = 0x12345678;
    EXPECT_EQ(ACT_UNAVAILABLE, activateModule(1, "QVPanelServices", &result));
    wm_record()->magic = WM_MAGIC;
    EXPECT_EQ(ACT_OK, activateModule(1, "QVPanelServices", &result));
    f->freePanel(nullptr);
    // With the records cached, a null lookup or request is still refused,
    // and nothing is attached.
    ActivationEntry entry = module().header->serverTable[0].activationEntry;
    GlobalRequest request = {"QVPanelServices", nullptr};
    EXPECT_EQ(ACT_UNAVAILABLE, entry(1, nullptr, &request));
    EXPECT_EQ(nullptr, request.result);
    EXPECT_EQ(ACT_WRONG_REQUEST, entry(1, hostLookup, nullptr));
    EXPECT_EQ(ACT_OK, activateModule(1, "QVPanelServices", &result)) << "nothing was left attached";
    f->freePanel(nullptr);
}

}  // namespace
