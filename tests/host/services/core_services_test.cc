// The services the host offers: "ImageSaver", "Info Messages" and the
// registry behind GlobalLookup.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "host/services/contact_sheet.h"
#include "host/services/image_files.h"
#include "host/services/image_saver.h"
#include "host/services/messages.h"
#include "host/services/servers.h"
#include "host/services/service_registry.h"
#include "tests/support/host_test_util.h"

using ::testing::internal::CaptureStderr;
using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStderr;
using ::testing::internal::GetCapturedStdout;

namespace {

ImageSaverFuncs *saver_service() {
    return static_cast<ImageSaverFuncs *>(service_registry_lookup(QV_SERVICE_IMAGE_SAVER, 0));
}

// Writes an image through the service as a filter does; true when every
// call reported success.
bool save_grey(const std::string &path, const char *format, int w, int h, const uint8_t *pixels,
               int nullRow = -1) {
    // The service is reached through the registry, as a module reaches it. A nullRow of -1 matches
    // no row, since rows count from 0; another value makes that one row go in as a null pointer.
    ImageSaverFuncs *f = saver_service();
    ImageSaverObject *s = f->createSaver(service_registry_lookup);
    if (!s) return false;
    // A refused target does not stop the calls that follow. FaultsGiveAClearErrorAndNoFile relies
    // on this to show that a saver which has failed once does not print an error for each later
    // call.
    bool ok = f->setTarget(s, path.c_str(), format, 1) == 0;
    s->beginImage(s->context, w, h, 0);
    // writeRow stands before "&& ok" so that it is called for each row even after a failure; with
    // the operands the other way round, the first failure would skip the remaining rows. Rows are
    // w bytes each with no padding.
    for (int y = 0; y < h; ++y)
        ok = s->writeRow(s->context, y, y == nullRow ? nullptr : pixels + y * w, 0) == 0 && ok;
    // ok gathers the results of setTarget and writeRow only. A fault that shows when the file is
    // written has to be seen from the error message or the missing file.
    s->endImage(s->context, 0);
    f->destroySaver(s);
    return ok;
}

}  // namespace

TEST(ImageSaver, WritesAGreyTargaWithRowZeroAtTheTop) {
    std::string dir = fresh_dir("saver");
    const int w = 5, h = 3;
    uint8_t pixels[w * h];
    // The 15 values run from 0 to 238 in steps of 17, so they fit a byte and all differ, and a
    // swapped row or column cannot go unnoticed.
    for (int i = 0; i < w * h; ++i)
        pixels[i] = static_cast<uint8_t>(i * 17);
    // Drops the names gathered by earlier saves, so that the next call returns this file alone.
    image_saver_take_written();
    ASSERT_TRUE(save_grey(dir + "/grey.tga", "Targa", w, h, pixels));
    EXPECT_EQ(image_saver_take_written(), std::vector<std::string>{dir + "/grey.tga"});
    std::string file = read_file(dir + "/grey.tga");
    // The header takes 18 bytes and the pixels 15. The assertion comes before the bytes are
    // indexed, and a longer file is accepted.
    ASSERT_GE(file.size(), 18u + w * h);
    EXPECT_EQ(file[2], 3) << "image type: uncompressed grey";
    EXPECT_EQ(file[16], 8) << "8 bits per pixel";
    // Stored bottom row first with the origin at the bottom left, or top row
    // first with the top-left flag: either way viewers show row 0 on top.
    int firstStored = (file[17] & 0x20) ? 0 : h - 1;
    // With the flag clear, firstStored is 2, so the five bytes after the header must be pixels 10
    // to 14: 170, 187, 204, 221 and 238.
    EXPECT_EQ(file.substr(18, w), std::string(reinterpret_cast<char *>(pixels) + firstStored * w, w));
    LoadedImage image;
    std::string error;
    ASSERT_TRUE(image_read(dir + "/grey.tga", image, error)) << error;
    EXPECT_EQ(image.width, w);
    EXPECT_EQ(image.height, h);
    EXPECT_EQ(image.channels, 1);
    // The reader hands back the top row first however the file stores its rows, so the whole
    // buffer can be compared directly.
    EXPECT_EQ(image.pixels, std::vector<uint8_t>(pixels, pixels + w * h));
}

TEST(ImageSaver, RelativeNamesGoToTheSaverDirectory) {
    std::string dir = fresh_dir("saver_dir");
    uint8_t px[4] = {1, 2, 3, 4};
    // The directory is kept by the saver beyond this test. It is reset before the result is
    // asserted, because a failed assertion leaves the test at once and later tests would then
    // write into this folder.
    image_saver_set_directory(dir);
    bool ok = save_grey("rel.tga", "Targa", 2, 2, px);
    image_saver_set_directory("");
    ASSERT_TRUE(ok);
    LoadedImage image;
    std::string error;
    EXPECT_TRUE(image_read(dir + "/rel.tga", image, error)) << error;
}

TEST(ImageSaver, FaultsGiveAClearErrorAndNoFile) {
    std::string dir = fresh_dir("saver_faults");
    uint8_t px[4] = {1, 2, 3, 4};
    struct Case {
        std::string path;
        const char *format;
        int nullRow;
        const char *expected;
    } cases[] = {
        {dir + "/a.tga", "JPEG", -1, "error: ImageSaver: unknown image format \"JPEG\" / "},
        {dir + "/b.tga", nullptr, -1, "error: ImageSaver: unknown image format \"(null)\""},
        {dir + "/c.tga", "Targa", 1, "error: ImageSaver: row 1 is missing (null) / "},
        {dir + "/no/such/dir/d.tga", "Targa", -1, "error: ImageSaver: cannot write the image: "},
        {"", "Targa", -1, "error: ImageSaver: no file name given / no target file"},
    };
    for (const Case &c : cases) {
        CaptureStderr();
        bool ok = save_grey(c.path, c.format, 2, 2, px, c.nullRow);
        std::string out = GetCapturedStderr();
        // Only the null row has to show in the result, because there writeRow itself refuses. The
        // other faults are judged by the message and by the absence of a file.
        EXPECT_FALSE(ok && c.nullRow >= 0) << c.path;
        EXPECT_NE(out.find(c.expected), std::string::npos) << "got: " << out;
        // With an unknown format, for instance, setTarget and two writeRow calls follow one
        // another on a saver that cannot write, yet just one line may appear.
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << "one message, not one per call: " << out;
        LoadedImage image;
        std::string error;
        // The case without a file name has nothing to look for, so the read is skipped.
        EXPECT_FALSE(!c.path.empty() && image_read(c.path, image, error)) << c.path << " was written";
    }
}

// The target is set anew after each refused call, so the next fault is met from a fresh start. The
// texts are looked for in what all the calls printed together.
TEST(ImageSaver, RowsOutsideTheImageAndCallsOutOfOrderAreRefused) {
    ImageSaverFuncs *f = saver_service();
    ImageSaverObject *s = f->createSaver(service_registry_lookup);
    uint8_t row[2] = {0, 0};
    std::string dir = fresh_dir("saver_order");
    CaptureStderr();
    EXPECT_NE(s->writeRow(s->context, 0, row, 0), 0) << "before any target";
    f->setTarget(s, (dir + "/x.tga").c_str(), "Targa", 1);
    EXPECT_NE(s->writeRow(s->context, 0, row, 0), 0) << "before beginImage";
    f->setTarget(s, (dir + "/x.tga").c_str(), "Targa", 1);
    s->beginImage(s->context, 2, 1, 0);
    // The image is 2 wide and 1 high, so row 0 is its only row and row 1 is already outside.
    EXPECT_NE(s->writeRow(s->context, 1, row, 0), 0) << "below the last row";
    f->setTarget(s, (dir + "/x.tga").c_str(), "Targa", 7);
    std::string out = GetCapturedStderr();
    f->destroySaver(s);
    // Destroying a null saver must be accepted.
    f->destroySaver(nullptr);
    EXPECT_NE(out.find("writeRow before beginImage"), std::string::npos) << out;
    EXPECT_NE(out.find("row 1 is outside the image"), std::string::npos) << out;
    EXPECT_NE(out.find("unsupported image kind 7"), std::string::npos) << out;
}

TEST(ImageSaver, AnEmptyImageStillMakesAFile) {
    std::string dir = fresh_dir("saver_empty");
    // With a height of 0 the row loop in save_grey never runs, so the null pixels are not touched;
    // beginImage and endImage alone must produce the file.
    ASSERT_TRUE(save_grey(dir + "/empty.tga", "Targa", 0, 0, nullptr));
    EXPECT_EQ(read_file(dir + "/empty.tga").size(), 18u) << "the header only";
}

// Errors go to standard error, with the host's own; the rest to standard output.
TEST(InfoMessages, OneLinePerMessageWithItsPrefix) {
    InfoMessages *m = static_cast<InfoMessages *>(service_registry_lookup(QV_SERVICE_INFO_MESSAGES, 0));
    // The registry must hand out the host's own record, not a copy of it.
    ASSERT_EQ(m, messages_service());
    CaptureStdout();
    CaptureStderr();
    m->showInfo("Rendering", nullptr);
    m->showError("Can't activate global plug-in (from imgkeep.p)", "ImageSaver");
    // An empty second text still brings its separator, giving "warning: Low memory / ", whereas a
    // null one leaves it out, as in "info: Rendering". A null first text prints as nothing before
    // the separator.
    m->showWarning("Low memory", "");
    m->showInfo(nullptr, "second");
    std::string err = GetCapturedStderr();
    EXPECT_EQ(GetCapturedStdout(),
              "info: Rendering\n"
              "warning: Low memory / \n"
              "info:  / second\n");
    EXPECT_EQ(err, "error: Can't activate global plug-in (from imgkeep.p) / ImageSaver\n");
}

// Global servers offered as if by a loaded module.
namespace {
int activations = 0;
// Holds the pointer found in the request, not a copy of the name, so it is good only as long as
// the text the request pointed to.
const char *requested = nullptr;
// Gives a result only for version 1. A registry that passed another version would get null, and
// the lookups of "Offered" would fail.
int32_t QV_CALL global_ok(int32_t version, GlobalLookup lookup, void *local) {
    ++activations;
    auto *request = static_cast<GlobalRequest *>(local);
    requested = request->requestedName;
    // Services may look up others while activating.
    request->result = version == 1 ? lookup(QV_SERVICE_INFO_MESSAGES, 0) : nullptr;
    return ACT_OK;
}
int32_t QV_CALL global_fails(int32_t, GlobalLookup, void *local) {
    static_cast<GlobalRequest *>(local)->result = &activations;  // must not be handed out
    return ACT_UNAVAILABLE;
}
}  // namespace

// The registry and the list of servers are shared by the whole process, so the test empties both
// first and clears its servers at the end, lest its offers answer lookups in other tests.
TEST(Registry, AnswersHostServicesThenGlobalServersThenNull) {
    service_registry_reset();
    servers_clear();
    servers_add(ServerOffer{"Global", "Offered", "mod.p", global_ok});
    servers_add(ServerOffer{"Global", "Failing", "mod.p", global_fails});
    servers_add(ServerOffer{"ImageFilterHandler", "NotGlobal", "mod.p", global_ok});
    EXPECT_EQ(service_registry_lookup("No Such Service", 0), nullptr);
    EXPECT_EQ(service_registry_lookup(nullptr, 0), nullptr);
    EXPECT_EQ(service_registry_lookup("NotGlobal", 0), nullptr) << "only class Global answers lookups";
    EXPECT_EQ(service_registry_lookup("imagesaver", 0), nullptr) << "names are exact";
    EXPECT_EQ(service_registry_lookup(QV_SERVICE_IMAGE_SAVER, 0), image_saver_service());
    // The count starts here, so the 2 expected below stands for the next two lookups alone.
    activations = 0;
    EXPECT_EQ(service_registry_lookup("Offered", 0), messages_service());
    EXPECT_EQ(service_registry_lookup("Offered", 0), messages_service());
    EXPECT_EQ(activations, 2) << "every lookup activates";
    EXPECT_STREQ(requested, "Offered");
    EXPECT_EQ(service_registry_lookup("Failing", 0), nullptr);
    int record = 0;
    // The registry keeps the address of a local variable, so each name added with it must be gone
    // before the test returns: "Offered" by the removal, "Extra" by the reset.
    service_registry_add("Offered", &record);
    EXPECT_EQ(service_registry_lookup("Offered", 0), &record) << "the host's own service comes first";
    EXPECT_TRUE(service_registry_remove("Offered"));
    EXPECT_EQ(service_registry_lookup("Offered", 0), messages_service());
    service_registry_add("Extra", &record);
    service_registry_reset();
    EXPECT_EQ(service_registry_lookup("Extra", 0), nullptr);
    EXPECT_EQ(service_registry_find(QV_SERVICE_INFO_MESSAGES), messages_service())
        << "declared services stay";
    servers_clear();
}

TEST(Registry, TraceShowsEveryLookupAndActivationWithItsResult) {
    service_registry_reset();
    servers_clear();
    servers_add(ServerOffer{"Global", "Offered", "mod.p", global_ok});
    servers_add(ServerOffer{"Global", "Failing", "mod.p", global_fails});
    // Tracing is also process-wide. It goes on only after the servers are in place and is switched
    // off before the checks, so a failed one cannot leave it on.
    service_registry_set_trace(true);
    CaptureStdout();
    service_registry_lookup("Unknown", 0);
    // Mode 3 shows that the caller's mode is traced as given, while the lookup made inside the
    // activation appears with its own mode 0.
    service_registry_lookup("Offered", 3);
    service_registry_lookup("Failing", 0);
    std::string out = GetCapturedStdout();
    service_registry_set_trace(false);
    servers_clear();
    // Each piece is looked for separately, so their order is not checked, except in the second,
    // where one text spans two lines and so fixes the nested lookup directly after the activation
    // starts. Pieces without a line end leave the rest of that line open.
    const char *expected[] = {
        "trace: lookup \"Unknown\" (mode 0) -> null (unknown service)\n",
        // The nested lookup of the activation comes between the two lines.
        ("trace: lookup \"Offered\" (mode 3) -> activating the Global server of mod.p\n"
         "trace: lookup \"Info Messages\" (mode 0) -> host service "),
        "trace: activation of \"Offered\" in mod.p -> ACT_OK (0), result ",
        "trace: activation of \"Failing\" in mod.p -> ACT_UNAVAILABLE (2), result null\n",
    };
    for (const char *e : expected)
        EXPECT_NE(out.find(e), std::string::npos) << "missing: " << e << "\nin:\n" << out;
}

namespace {
int preparedRecord = 0;
int preparations = 0;
void prepareRecord() { ++preparations; }
QV_HOST_SERVICE_PREPARED("Prepared Record", &preparedRecord, prepareRecord);
}  // namespace

// A record declared with its set-up is set up only when it is handed out
// (through the lookup or the host's own find), and not when another record
// has taken its name.
TEST(Registry, APreparedRecordIsSetUpWhenHandedOutAndNotBefore) {
    // The counts below run from the start of the process and are not set back here, so an earlier
    // test that looked up this name would break the first of them.
    service_registry_reset();
    EXPECT_EQ(preparations, 0) << "declaring it sets up nothing";
    EXPECT_EQ(service_registry_lookup("Prepared Record", 0), &preparedRecord);
    EXPECT_EQ(preparations, 1);
    EXPECT_EQ(service_registry_find("Prepared Record"), &preparedRecord);
    EXPECT_EQ(preparations, 2) << "the set-up runs each time; it must do nothing once done";
    int other = 0;
    service_registry_add("Prepared Record", &other);
    EXPECT_EQ(service_registry_lookup("Prepared Record", 0), &other);
    EXPECT_EQ(preparations, 2) << "another record under the name is not the declared one";
    // The reset drops the added record and lets the declared one answer again. It also removes the
    // address of a local variable before the test ends.
    service_registry_reset();
    EXPECT_EQ(service_registry_lookup("Prepared Record", 0), &preparedRecord);
    EXPECT_EQ(preparations, 3);
}

// A row of many tiles wraps into lines no wider than the limit, so that a
// sheet of a long range stays of a size that can be made.
TEST(ContactSheet, ManyTilesWrapIntoLinesOfTheLimitedWidth) {
    std::string dir = fresh_dir("contact_sheet_wrap");
    // All tiles are drawn from this one buffer of 100 by 50 grey bytes, so the size must agree
    // with the one passed for each tile.
    std::vector<uint8_t> grey(100 * 50, 128);
    struct Case {
        // Twelve tiles fit in a line: 12 still make one line, 13 start a second, and 40 need four
        // (12 + 12 + 12 + 4).
        int tiles;
        int lines;
    } cases[] = {{1, 1}, {12, 1}, {13, 2}, {40, 4}};
    int oneLineHeight = 0;
    for (const Case &c : cases) {
        SheetRow row;
        row.title = "TILES";
        for (int i = 0; i < c.tiles; ++i)
            row.tiles.push_back(sheet_tile_grey("T" + std::to_string(i), 100, 50, grey.data()));
        std::string path = dir + "/sheet_" + std::to_string(c.tiles) + ".png", error;
        ASSERT_TRUE(contact_sheet_write(path, {row}, error)) << error;
        LoadedImage image;
        ASSERT_TRUE(image_read(path, image, error)) << error;
        // The widest sheet here is 8 + 108 * 12 = 1304 pixels, reached from 12 tiles on; more
        // tiles add height only.
        EXPECT_LE(image.width, CONTACT_SHEET_MAX_LINE_WIDTH) << c.tiles << " tiles";
        // 108 pixels a tile and its gap, 8 before the first.
        EXPECT_EQ(image.width, 8 + 108 * std::min(c.tiles, 12)) << c.tiles << " tiles";
        // The single tile gives the measure for the other cases, so it has to stay first in the
        // table.
        if (c.tiles == 1) oneLineHeight = image.height;
        // The title's band (14 + 8 + 8 pixels) and then the same height per line.
        EXPECT_EQ(image.height - 30, (oneLineHeight - 30) * c.lines) << c.tiles << " tiles";
    }
}
