// Sharing the host's records: a second module with its own copy of the
// library attaches to this program's WinManager and Display records and
// opens a window of this program's class; this program's window procedure
// handles its messages and calls the second module's callbacks.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/wm_test_support.h"
#include "wmgr/display/display.h"

using namespace wmtest;

namespace {

TEST(Sharing, SecondModuleUsesTheHostsRecords) {
    start_library();
    Guest guest;
    ASSERT_TRUE(load_guest(guest));

    WinManager before = *wm_record();
    ASSERT_EQ(guest.attach(wm_record(), ds_record()), 0);
    EXPECT_EQ(guest.attach(wm_record(), ds_record()), 7704 * 100 + 1) << "attached once only";

    WmWindow *w = guest.open(300, 200);
    ASSERT_NE(w, nullptr);
    HWND h = wm_window_handle(w);
    EXPECT_EQ((WmWindow *)wm_record()->windows.first, w) << "in the host's window list";
    EXPECT_EQ(wm_record()->mainWindow, w);
    char cls[32];
    GetClassNameA(h, cls, sizeof cls);
    EXPECT_STREQ(cls, WM_CLASS_BASIC);
    EXPECT_EQ((HINSTANCE)GetWindowLongPtrA(h, GWLP_HINSTANCE), GetModuleHandleA(nullptr));
    EXPECT_EQ((WNDPROC)GetWindowLongPtrA(h, GWLP_WNDPROC), wm_window_proc) << "the host's window procedure";

    focus(h);
    key_tap('K');
    mouse_move(h, 30, 40);
    mouse_button(1, true);
    mouse_button(1, false);
    pump();
    std::string seen = guest.events();
    EXPECT_NE(seen.find("paint"), std::string::npos) << seen;
    EXPECT_NE(seen.find("key6b"), std::string::npos) << "the guest's key callback: " << seen;
    EXPECT_NE(seen.find("press1@30,40"), std::string::npos) << "the guest's handler: " << seen;

    guest.detach();
    EXPECT_EQ(wm_record()->magic, before.magic);
    EXPECT_EQ(wm_record()->windows.first, before.windows.first) << "the list is as before";
    EXPECT_EQ(wm_record()->mainWindow, nullptr);
    EXPECT_EQ(wm_record()->creatingWindow, nullptr);
    EXPECT_EQ(ds_current(), ds_record()) << "the host keeps its display record";
    EXPECT_EQ(wm_current(), wm_record());
    EXPECT_EQ(IsWindow(h), FALSE);

    // The host's own windows still work.
    Log log;
    WmWindow *own = open_window(&log, 50, 50, 100, 60, "after");
    EXPECT_TRUE(wm_window_is_open(own));
    wm_window_free(own);
    FreeLibrary(guest.module);
}

}  // namespace
