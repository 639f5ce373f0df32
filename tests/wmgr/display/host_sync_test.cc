// The host's display system: started with the host (with the shared
// palette defined on a palette screen) and answered to "SIG: Display Sys
// Sync" by its record, which a plug-in can attach to.
#include <gtest/gtest.h>

#include "host/services/service_registry.h"
#include "sdk/qv_host_services.h"
#include "wmgr/display/colour.h"
#include "wmgr/display/display.h"
#include "wmgr/display/glyph.h"

TEST(HostDisplay, AnswersDisplaySyncWithItsStartedRecord) {
    DisplayRecord *d = static_cast<DisplayRecord *>(service_registry_lookup(QV_SERVICE_DISPLAY_SYNC, 0));
    ASSERT_EQ(ds_record(), d);
    EXPECT_EQ(DS_MAGIC, d->magic);
    EXPECT_EQ(DS_VERSION, d->version);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), d->info.screenWidth);
    EXPECT_EQ(ds_current(), d) << "the host draws through its own record";
    EXPECT_NE(nullptr, ds_glyph_find(DS_GLYPH_CHECK));
    if (d->info.bitsPerPixel == 0) {
        // No palette device: codes name the stock palette's entries.
        EXPECT_EQ(0, d->paletteSize);
        EXPECT_EQ(19, ds_colour_index(DS_WINDOW_BACKGROUND));
        return;
    }
    // A palette screen: the host has defined the default palette, and the
    // window background is the white of that palette.
    EXPECT_EQ(256, d->paletteSize);
    ASSERT_NE(nullptr, d->palette);
    EXPECT_EQ(255, ds_colour_index(DS_WINDOW_BACKGROUND));
    EXPECT_EQ((int32_t)RGB(255, 255, 255), ds_colour_rgb(DS_WINDOW_BACKGROUND));
}

TEST(HostDisplay, APluginStyleAttachmentIsAcceptedOnceDetached) {
    DisplayRecord *d = static_cast<DisplayRecord *>(service_registry_lookup(QV_SERVICE_DISPLAY_SYNC, 0));
    EXPECT_EQ(DS_ATTACH_ALREADY, ds_attach(d)) << "this module is the host and attached";
    ds_attach(nullptr);
    EXPECT_EQ(DS_ATTACH_OK, ds_attach(d));
    EXPECT_EQ(d, ds_current());
}
