// The host's own copy of the library: qvhost starts its window manager and
// answers "SIG: WinManager Sync" with its record; a second module attaches
// to the records the host hands out, opens a window of the host's class and
// gets its events through the host's window procedure.
#include <gtest/gtest.h>

#include <string>

#include "host/services/service_registry.h"
#include "sdk/qv_host_services.h"
#include "tests/support/wm_test_support.h"
#include "wmgr/display/display.h"

using namespace wmtest;

namespace {

TEST(HostSync, HostAnswersWithItsStartedRecord) {
    auto *record = (WinManager *)service_registry_lookup(QV_SERVICE_WINMANAGER_SYNC, 0);
    ASSERT_EQ(record, wm_record());
    EXPECT_EQ(record->magic, WM_MAGIC);
    EXPECT_EQ(record->version, WM_VERSION);
    EXPECT_EQ(record->instance, GetModuleHandleA(nullptr));
    EXPECT_EQ(record->displayInfo, &ds_record()->info);
    EXPECT_EQ(wm_current(), record);
    WNDCLASSA wc;
    EXPECT_TRUE(GetClassInfoA(record->instance, WM_CLASS_BASIC, &wc));
    EXPECT_TRUE(GetClassInfoA(record->instance, WM_CLASS_OPENGL, &wc));
}

TEST(HostSync, SecondModuleWorksThroughTheHost) {
    Guest guest;
    ASSERT_TRUE(load_guest(guest));

    auto *wm = (WinManager *)service_registry_lookup(QV_SERVICE_WINMANAGER_SYNC, 0);
    auto *ds = (DisplayRecord *)service_registry_lookup(QV_SERVICE_DISPLAY_SYNC, 0);
    ASSERT_EQ(guest.attach(wm, ds), 0);
    WmWindow *w = guest.open(250, 250);
    ASSERT_NE(w, nullptr);
    HWND h = wm_window_handle(w);
    EXPECT_EQ((WNDPROC)GetWindowLongPtrA(h, GWLP_WNDPROC), wm_window_proc);
    focus(h);
    key_tap('H');
    mouse_move(h, 12, 34);
    mouse_button(1, true);
    mouse_button(1, false);
    pump();
    std::string seen = guest.events();
    EXPECT_NE(seen.find("key68"), std::string::npos) << seen;
    EXPECT_NE(seen.find("press1@12,34"), std::string::npos) << seen;
    guest.detach();
    EXPECT_TRUE(list_is_empty(&wm->windows));
    EXPECT_EQ(wm->mainWindow, nullptr);
    EXPECT_EQ(wm->magic, WM_MAGIC);
    FreeLibrary(guest.module);
}

}  // namespace
