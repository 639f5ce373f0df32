// The ray caster, the frame access filters see, and the render job.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "host/model/frame_access.h"
#include "host/model/raycast.h"
#include "host/model/render_job.h"
#include "host/services/filter_host.h"
#include "host/services/image_files.h"
#include "host/services/servers.h"
#include "host/services/service_registry.h"
#include "tests/support/host_test_util.h"

namespace {

// The default view (camera at (0, 0, -5) towards +z, zoom 2) onto a square
// plane turned to face it at z = 0, lit from the camera position.
Scene facing_plane(int size) {
    Scene s;
    scene_set_size(s, size, size);
    // Without ambient light, the colours in these scenes come from the lights alone.
    s.ambient = 0;
    int plane = scene_add_item(s, ITEM_OBJECT, "Wall");
    SceneItem &w = *scene_item(s, plane);
    w.shape = SHAPE_PLANE;
    // Full red, half green and no blue let one render show that each channel is scaled by its own
    // colour.
    w.colour = Vec3{1, 0.5, 0};
    w.special = 99;
    scene_set_channel(s, plane, CH_ROTATION, Vec3{0, -90, 0});
    // The outermost view rays reach 2.5 units sideways at the wall's distance of 5 with zoom 2, so
    // a wall of this scale fills the picture and no pixel shows the background.
    scene_set_channel(s, plane, CH_SCALE, Vec3{10, 10, 10});
    int light = scene_add_item(s, ITEM_LIGHT, "Light");
    scene_set_channel(s, light, CH_POSITION, Vec3{0, 0, -5});
    return s;
}

}  // namespace

TEST(RayCaster, APlaneFacingTheCameraHasCosineShadingAndRayDepth) {
    Scene s = facing_plane(9);
    RenderBuffers b;
    raycast_frame(s, 1, b);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
            size_t i = static_cast<size_t>(y) * 9 + x;
            // Maps pixel centres to -1..1, with y turned over because row 0 is the top. For nine
            // pixels, x = 4 gives 2 * 4.5 / 9 - 1 = 0, and x = 0 gives about -0.889.
            double px = 2 * (x + 0.5) / 9 - 1, py = 1 - 2 * (y + 0.5) / 9;
            // The length of the ray direction (px, py, 2), where 4 is the zoom squared. In a
            // corner it is sqrt(0.79 + 0.79 + 4), about 2.362.
            double len = std::sqrt(px * px + py * py + 4);
            double cosine = 2 / len;  // the light sits at the eye
            EXPECT_EQ(b.shading[i], raycast_byte(cosine)) << x << "," << y;
            // Geometry depends on the viewing angle and shading on the light's angle; they agree
            // here because light and camera share a position.
            EXPECT_EQ(b.geometry[i], raycast_byte(cosine)) << x << "," << y;
            // Depth is measured along the ray, not along z: 5 at the centre, but about 5.906 in a
            // corner.
            EXPECT_NEAR(b.depth[i], 5 * len / 2, 1e-4) << x << "," << y;
            EXPECT_EQ(b.shadow[i], 0);
            EXPECT_EQ(b.special[i], 99);
            EXPECT_EQ(b.alpha[i], 255);
            EXPECT_EQ(b.red[i], raycast_byte(cosine));
            EXPECT_EQ(b.green[i], raycast_byte(0.5 * cosine));
            EXPECT_EQ(b.blue[i], 0);
        }
    EXPECT_EQ(b.shading[4 * 9 + 4], 255) << "the centre faces the light";
}

TEST(RayCaster, ABlockerBetweenLightAndSurfaceCastsAFullShadow) {
    Scene s = facing_plane(9);
    s.ambient = 0.2;
    // From the wall's centre the light now lies at 45 degrees, so the cosine there is 5 / sqrt(50)
    // = sqrt(0.5).
    scene_set_channel(s, scene_find_item(s, "Light")->id, CH_POSITION, Vec3{5, 0, -5});
    int blocker = scene_add_item(s, ITEM_OBJECT, "Blocker");
    // Halfway between the light and the wall's centre, and 2.5 units to the side of the camera's
    // central ray, so the ball shadows the centre pixel without covering it.
    scene_set_channel(s, blocker, CH_POSITION, Vec3{2.5, 0, -2.5});
    scene_set_channel(s, blocker, CH_SCALE, Vec3{0.5, 0.5, 0.5});
    RenderBuffers b;
    raycast_frame(s, 1, b);
    size_t centre = 4 * 9 + 4;
    EXPECT_EQ(b.shadow[centre], 255);
    EXPECT_EQ(b.shading[centre], raycast_byte(std::sqrt(0.5))) << "shading ignores shadows";
    EXPECT_EQ(b.red[centre], raycast_byte(0.2)) << "only the ambient light reaches it";
    EXPECT_EQ(b.shadow[0], 0) << "a corner sees the light";
}

TEST(RayCaster, TheBackgroundHasItsColourNoAlphaAndTheFarDepth) {
    Scene s;
    scene_set_size(s, 4, 3);
    s.background = Vec3{1, 0, 0.5};
    RenderBuffers b;
    raycast_frame(s, 1, b);
    for (size_t i = 0; i < 12; ++i) {
        EXPECT_EQ(b.red[i], 255);
        EXPECT_EQ(b.green[i], 0);
        // 0.5 * 255 is 127.5, so 128 shows that colours are rounded and not cut off.
        EXPECT_EQ(b.blue[i], 128);
        // The bitwise or is 0 only when each of the five bytes is 0.
        EXPECT_EQ(b.alpha[i] | b.special[i] | b.shading[i] | b.shadow[i] | b.geometry[i], 0);
        // The same limit at which the specbuf tests stop counting a depth as a surface.
        EXPECT_GE(b.depth[i], 66600.0f);
    }
}

TEST(RayCaster, ChildrenFollowTheirKeyedParent) {
    Scene s;
    scene_set_size(s, 5, 5);
    int group = scene_add_item(s, ITEM_NULL, "Group");
    // The keys sit on the group, and the ball has none of its own, so any movement of the ball
    // must come through its parent.
    scene_set_key(s, group, CH_POSITION, 1, Vec3{0, 0, 0});
    scene_set_key(s, group, CH_POSITION, 3, Vec3{100, 0, 0});
    int ball = scene_add_item(s, ITEM_OBJECT, "Ball");
    scene_set_parent(s, ball, group);
    RenderBuffers b;
    raycast_frame(s, 1, b);
    EXPECT_EQ(b.alpha[12], 255) << "frame 1: the ball is in view";
    // Index 12 is the middle pixel, 2 * 5 + 2. The ball has radius 1 and the camera is 5 away from
    // its centre, so the ray meets it at 4.
    EXPECT_NEAR(b.depth[12], 4, 1e-4);
    // The same buffers are reused, so the render must also clear what frame 1 left behind: the
    // pixel was covered then and is background now.
    raycast_frame(s, 3, b);
    EXPECT_EQ(b.alpha[12], 0) << "frame 3: the group took it away";
}

TEST(RayCaster, HiddenItemsTakeNoPart) {
    Scene s = facing_plane(9);
    int blocker = scene_add_item(s, ITEM_OBJECT, "Blocker");
    scene_set_channel(s, blocker, CH_POSITION, Vec3{0, 0, -2.5});
    scene_set_channel(s, blocker, CH_SCALE, Vec3{0.5, 0.5, 0.5});
    const size_t centre = 4 * 9 + 4;
    RenderBuffers b;
    raycast_frame(s, 1, b);
    // The ball's front is at z = -2.5 - 0.5 = -3, which is 2 from the camera at z = -5.
    EXPECT_NEAR(b.depth[centre], 2, 1e-4) << "the blocker is in front";
    scene_item(s, blocker)->hidden = true;
    raycast_frame(s, 1, b);
    EXPECT_NEAR(b.depth[centre], 5, 1e-4) << "the wall shows through the hidden blocker";
    // The hidden ball also stands between the light and this point, so full red shows that it no
    // longer casts a shadow either.
    EXPECT_EQ(b.red[centre], 255);
    // The blocker stays hidden, so the wall is still what the centre pixel sees, now without a
    // light.
    scene_find_item(s, "Light")->hidden = true;
    raycast_frame(s, 1, b);
    EXPECT_EQ(b.red[centre], 0) << "no light but the ambient 0";
    EXPECT_EQ(b.shading[centre], 0);
}

TEST(RayCaster, RotationAndScaleActAboutThePivot) {
    // A ball at the origin seen from (0, 0, -5); its centre pixel's depth shows
    // where the rotation or scale about the pivot (0, 0, 1) put it.
    struct Case {
        Vec3 rotation, scale, pivot;
        double depth;
    } cases[] = {
        {{0, 0, 0}, {1, 1, 1}, {0, 0, 1}, 4},    // the pivot alone moves nothing
        {{180, 0, 0}, {1, 1, 1}, {0, 0, 0}, 4},  // turning about its centre
        {{180, 0, 0}, {1, 1, 1}, {0, 0, 1}, 6},  // swung round to z = 2
        {{0, 0, 0}, {2, 2, 2}, {0, 0, 1}, 2},    // grown away from z = 1: centre z = -1, radius 2
    };
    for (const Case &c : cases) {
        Scene s;
        scene_set_size(s, 5, 5);
        int ball = scene_add_item(s, ITEM_OBJECT, "Ball");
        scene_set_channel(s, ball, CH_ROTATION, c.rotation);
        scene_set_channel(s, ball, CH_SCALE, c.scale);
        scene_item(s, ball)->pivot = c.pivot;
        RenderBuffers b;
        raycast_frame(s, 1, b);
        // A point p goes to pivot + turn(scale * (p - pivot)). For the half turn, the centre goes
        // from 0 to 1 + 1 = 2 and the front to z = 1, hence depth 6. For scale 2, the centre goes
        // to 1 - 2 = -1 and the front to z = -3, hence depth 2.
        EXPECT_NEAR(b.depth[12], c.depth, 1e-4)
            << "heading " << c.rotation.x << ", scale " << c.scale.x << ", pivot z " << c.pivot.z;
    }
}

TEST(RayCaster, LightColoursTintEachChannel) {
    Scene s = facing_plane(9);
    s.ambient = 0.1;
    // A white wall passes the light colours through unchanged, so the sums below come from the
    // lights and the ambient term alone.
    scene_item(s, scene_find_item(s, "Wall")->id)->colour = Vec3{1, 1, 1};
    scene_find_item(s, "Light")->colour = Vec3{1, 0.5, 0};
    int second = scene_add_item(s, ITEM_LIGHT, "Blue");
    scene_set_channel(s, second, CH_POSITION, Vec3{0, 0, -5});
    scene_item(s, second)->colour = Vec3{0, 0, 1};
    scene_item(s, second)->intensity = 0.25;
    const size_t centre = 4 * 9 + 4;
    RenderBuffers b;
    raycast_frame(s, 1, b);
    EXPECT_EQ(b.red[centre], 255) << "0.1 + 1, clamped";
    // 0.1 ambient plus 0.5 from the first light; the blue light adds nothing to green.
    EXPECT_EQ(b.green[centre], raycast_byte(0.6));
    // 0.1 ambient plus 0.25 * 1 from the blue light; the first light has no blue.
    EXPECT_EQ(b.blue[centre], raycast_byte(0.35));
    EXPECT_EQ(b.shading[centre], 255) << "shading counts intensity, not colour";
}

TEST(RenderJob, FrameFilesCarryTheSignBeforeFourDigits) {
    // The sign does not count towards the four digits, so -5 becomes -0005, and longer numbers are
    // written in full. INT32_MIN has no positive counterpart in 32 bits, so negating it in that
    // type would overflow.
    const struct {
        int frame;
        const char *name;
    } cases[] = {{1, "frame_0001.tga"},        {0, "frame_0000.tga"},
                 {-5, "frame_-0005.tga"},      {12345, "frame_12345.tga"},
                 {-12345, "frame_-12345.tga"}, {INT32_MIN, "frame_-2147483648.tga"}};
    for (const auto &c : cases)
        EXPECT_EQ(c.name, render_frame_name(c.frame)) << c.frame;
}

TEST(FrameAccess, RowsByCodeOutputStartsAsRenderedAndStraysAreDropped) {
    RenderBuffers b;
    b.resize(3, 2);
    // Index 4 is column 1 of row 1 (1 * 3 + 1). The values differ from one another, so a mixed-up
    // channel would show.
    b.red[4] = 10, b.green[4] = 20, b.blue[4] = 30, b.alpha[4] = 40, b.shading[4] = 50, b.depth[4] = 2.5f;
    OutputImage out;
    const FilterAccess *a = frame_access_open(b, out);
    EXPECT_EQ(a->width, 3);
    EXPECT_EQ(a->height, 2);
    struct {
        int32_t code;
        const uint8_t *row;
    } rows[] = {{BUF_SPECIAL, &b.special[3]},   {BUF_SHADING, &b.shading[3]}, {BUF_SHADOW, &b.shadow[3]},
                {BUF_GEOMETRY, &b.geometry[3]}, {BUF_RED, &b.red[3]},         {BUF_GREEN, &b.green[3]},
                {BUF_BLUE, &b.blue[3]},         {BUF_ALPHA, &b.alpha[3]}};
    // Compares addresses, not contents: getLine must hand out the host's own row, which for row 1
    // begins at index 3, and not a copy.
    for (auto r : rows)
        EXPECT_EQ(a->getLine(r.code, 1), r.row) << "code " << r.code;
    // Depth holds floats, so the byte getter refuses its code just as it does the codes that name
    // no buffer; getFloatLine in turn refuses the byte buffers.
    for (int32_t code : {int32_t{BUF_DEPTH}, 1, 8, 13, 31, 36, -1})
        EXPECT_EQ(a->getLine(code, 0), nullptr) << code;
    EXPECT_EQ(a->getLine(BUF_SHADING, 2), nullptr);
    EXPECT_EQ(a->getLine(BUF_SHADING, -1), nullptr);
    EXPECT_EQ(a->getFloatLine(BUF_DEPTH, 1)[1], 2.5f);
    EXPECT_EQ(a->getFloatLine(BUF_DEPTH, 2), nullptr);
    EXPECT_EQ(a->getFloatLine(BUF_SHADING, 0), nullptr);
    // Pixel 4 begins at byte 4 * 4 = 16 and has its alpha at 19.
    EXPECT_EQ(out.rgba[16], 10);
    EXPECT_EQ(out.rgba[19], 40);
    const uint8_t grey[3] = {7, 8, 9};
    // Pixel (2, 1) has index 5 and so covers bytes 20 to 22, with its alpha at 23.
    a->setRGB(2, 1, grey);
    a->setAlpha(0, 0, 99);
    // Column and row have to be checked separately: (3, 0) is outside the row, yet its index 3
    // would otherwise land on the first pixel of row 1.
    a->setRGB(3, 0, grey);
    a->setRGB(0, 2, grey);
    a->setAlpha(-1, 0, 1);
    a->setRGB(0, 0, nullptr);
    EXPECT_EQ(out.rgba[20], 7);
    EXPECT_EQ(out.rgba[22], 9);
    EXPECT_EQ(out.rgba[23], 0) << "setRGB leaves the alpha";
    EXPECT_EQ(out.rgba[3], 99);
    // The access pointer is still called after this, so closing must leave the table itself usable
    // and merely end the access to the frame.
    frame_access_close();
    EXPECT_EQ(a->getLine(BUF_RED, 0), nullptr) << "a closed frame gives no rows";
    // Copies the output image back into the separate channel buffers, which is how one filter's
    // result can become the next one's input.
    frame_access_apply(out, b);
    EXPECT_EQ(b.red[5], 7);
    EXPECT_EQ(b.alpha[0], 99);
}

// A filter of the test's own, offered like a module's: it adds its setting
// to the red of every pixel, so that chaining and settings can be seen.
namespace {

struct AddRed {
    int add = 0;
};
void *QV_CALL add_create() { return new AddRed; }
void QV_CALL add_destroy(void *i) { delete static_cast<AddRed *>(i); }
int32_t QV_CALL add_copy(const void *s, void *t) {
    // Assigns into an instance that already exists, then returns 0 through the comma operator.
    return *static_cast<AddRed *>(t) = *static_cast<const AddRed *>(s), 0;
}
int32_t QV_CALL add_load(void *i, const LoadState *st) {
    char line[64];
    // Reads a single line, so any further lines of a block are ignored. The blank in the format
    // matches any run of blanks, so "Add  5" also reads as 5; a line that does not match leaves
    // add as it was.
    if (st->readLine(st->context, line, sizeof line) > 0)
        sscanf(line, "Add %d", &static_cast<AddRed *>(i)->add);
    return 0;
}
int32_t QV_CALL add_save(const void *i, const SaveState *st) {
    char line[64];
    // snprintf returns the length without the closing zero. Even the longest int gives 15
    // characters, so the 64 bytes suffice.
    int n = snprintf(line, sizeof line, "Add %d", static_cast<const AddRed *>(i)->add);
    st->writeLine(st->context, line, n);
    return 0;
}
void QV_CALL add_process(void *i, const FilterAccess *a) {
    for (int y = 0; y < a->height; ++y) {
        const uint8_t *r = a->getLine(BUF_RED, y), *g = a->getLine(BUF_GREEN, y),
                      *b = a->getLine(BUF_BLUE, y);
        for (int x = 0; x < a->width; ++x) {
            // The cast wraps at 256, so 250 + 10 would give 4; the test below stays at 15.
            uint8_t rgb[3] = {static_cast<uint8_t>(r[x] + static_cast<AddRed *>(i)->add), g[x], b[x]};
            a->setRGB(x, y, rgb);
        }
    }
}
// The remainder is taken before the shift, so this sets the single bit BUF_RED % 32.
uint32_t QV_CALL add_needed(const void *) { return 1u << BUF_RED % 32; }
// Fills the host's table through local. The functions are listed by position, so their order must
// follow the members of FilterHandlerTable.
int32_t QV_CALL add_activate(int32_t, GlobalLookup, void *local) {
    *static_cast<FilterHandlerTable *>(local) =
        FilterHandlerTable{add_create, add_destroy, add_copy, add_load, add_save, add_process, add_needed};
    return ACT_OK;
}
int32_t QV_CALL refusing_activate(int32_t, GlobalLookup, void *) { return ACT_UNAVAILABLE; }
// Reports success with just one entry filled, so the host has to look at the table itself and
// cannot rely on the result alone.
int32_t QV_CALL half_activate(int32_t, GlobalLookup, void *local) {
    static_cast<FilterHandlerTable *>(local)->createInstance = add_create;
    return ACT_OK;
}

struct FakeFilters : ::testing::Test {
    void SetUp() override {
        // Starts from an empty list, so offers left by other tests cannot answer the lookups here.
        servers_clear();
        servers_add(ServerOffer{"ImageFilterHandler", "AddRed", "fake.p", add_activate});
        servers_add(ServerOffer{"ImageFilterHandler", "Refusing", "fake.p", refusing_activate});
        servers_add(ServerOffer{"ImageFilterHandler", "Half", "fake.p", half_activate});
    }
    void TearDown() override { servers_clear(); }
};

}  // namespace

TEST_F(FakeFilters, FiltersRunInOrderOnEachOthersOutputAndTheirSettingsComeBack) {
    Scene s;
    scene_set_size(s, 4, 2);
    scene_set_frames(s, 1, 5);
    // Red starts at 0, so the two filters in turn make 10 and then 15. A filter fed with the
    // rendered buffers instead of its predecessor's output would leave 5.
    s.background = Vec3{0, 0, 0};
    scene_add_filter(s, "AddRed", {"Add 10"});
    scene_add_filter(s, "AddRed", {"Add 5", "ignored"});
    std::string dir = fresh_dir("render_chain");
    RenderOptions options;
    options.first = 2;
    options.last = 3;
    options.outDir = dir + "/out";
    options.progress = nullptr;
    RenderSummary summary;
    std::string error;
    int seen = 0;
    ASSERT_TRUE(render_run(s, options, summary, error,
                           [&](int frame, const RenderBuffers &r, const OutputImage &o) {
                               // seen rises by one per call, so the observer must be given frame 2
                               // first and then frame 3.
                               EXPECT_EQ(frame, 2 + seen++);
                               EXPECT_EQ(r.red[0], 0) << "the observer sees the rendered buffers";
                               EXPECT_EQ(o.rgba[0], 15) << "and the filtered image";
                           }))
        << error;
    EXPECT_EQ(summary.frames, 2);
    ASSERT_EQ(summary.files.size(), 2u);
    EXPECT_EQ(std::filesystem::path(summary.files[1]).filename().string(), "frame_0003.tga");
    LoadedImage image;
    ASSERT_TRUE(image_read(summary.files[0], image, error)) << error;
    EXPECT_EQ(image.channels, 4);
    EXPECT_EQ(image.pixels[0], 15);
    // AddRed never calls setAlpha, so the background's alpha of 0 must pass through both filters.
    EXPECT_EQ(image.pixels[3], 0) << "the background stays transparent";
    EXPECT_EQ(s.filters[1].settings, (std::vector<std::string>{"Add 5", "ignored"}))
        << "a render that changes no instance keeps each block as it stood";
}

TEST_F(FakeFilters, AnInstanceKeepsItsBlockUntilItsSettingsChange) {
    std::string error;
    std::unique_ptr<FilterInstance> instance = FilterInstance::create("AddRed", error);
    ASSERT_TRUE(instance) << error;
    EXPECT_EQ(instance->save(), std::vector<std::string>{"Add 0"}) << "never loaded: what it saves";
    // The filter itself would save just "Add 5", so getting back the double blank and the second
    // line proves that the kept text is returned.
    const std::vector<std::string> block{"Add  5", "a line it does not read"};
    instance->load(block);
    EXPECT_EQ(instance->save(), block) << "unchanged: the block byte for byte";
    // Changes the record directly, without telling the host, so save has to notice the difference
    // by itself.
    static_cast<AddRed *>(instance->record())->add = 6;
    EXPECT_EQ(instance->save(), std::vector<std::string>{"Add 6"}) << "changed: what it saves now";
    static_cast<AddRed *>(instance->record())->add = 5;
    // The block returns once the value is 5 again, so saving the changed value must not have
    // thrown the original text away.
    EXPECT_EQ(instance->save(), block) << "changed back";
}

TEST_F(FakeFilters, BadFiltersAndRangesAreRefusedBeforeAnythingIsWritten) {
    // The first three cases fail on the filter with a valid range; the last has a working filter,
    // so only its range can be refused.
    struct Case {
        const char *filter;
        int first, last;
        const char *expected;
    } cases[] = {
        {"Missing", 1, 1, "no loaded module offers the image filter \"Missing\""},
        {"Refusing", 1, 1, "did not activate (result 2)"},
        {"Half", 1, 1, "left operations of its table empty"},
        {"AddRed", 0, 1, "frames 0-1 lie outside the scene's range 1-3"},
    };
    for (const Case &c : cases) {
        Scene s;
        scene_set_size(s, 2, 2);
        scene_set_frames(s, 1, 3);
        scene_add_filter(s, c.filter, {});
        std::string dir = fresh_dir("render_refused");
        RenderOptions options;
        options.first = c.first;
        options.last = c.last;
        options.outDir = dir;
        options.progress = nullptr;
        RenderSummary summary;
        std::string error;
        EXPECT_FALSE(render_run(s, options, summary, error)) << c.filter;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        // The folder was emptied just before the render, so anything found in it would have been
        // written before the refusal.
        EXPECT_TRUE(std::filesystem::is_empty(dir)) << c.filter;
    }
}

TEST_F(FakeFilters, AnUnwritableOutputStopsTheRender) {
    Scene s;
    scene_set_size(s, 2, 2);
    std::string dir = fresh_dir("render_unwritable");
    // An ordinary file stands where the output folder should be, so the folder can be neither used
    // nor created.
    write_file(dir + "/file", "not a directory");
    RenderOptions options;
    options.outDir = dir + "/file";
    options.progress = nullptr;
    RenderSummary summary;
    std::string error;
    EXPECT_FALSE(render_run(s, options, summary, error));
    EXPECT_NE(error.find("output directory"), std::string::npos) << error;
}
