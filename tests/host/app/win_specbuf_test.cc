// specbuf.p driven by the host end to end (under Wine): every buffer in
// every destination, with and without invert, read back from the files the
// host wrote and compared with the host's own buffers.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>

#include "host/app/cli.h"
#include "host/app/session.h"
#include "host/model/raycast.h"
#include "host/model/render_job.h"
#include "host/model/scene_file.h"
#include "host/services/filter_host.h"
#include "host/services/image_files.h"
#include "host/services/service_registry.h"
#include "specbuf/instance.h"
#include "tests/support/host_test_util.h"

using ::testing::internal::CaptureStderr;
using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStderr;
using ::testing::internal::GetCapturedStdout;

namespace {

// Loads specbuf.p through a host session, renders a small scene with its SpecialBuffer filter and
// compares the files on disk with buffers that raycast_frame computes directly. test_scene
// supplies the scene, settings builds the filter's block, render_one renders frame 1 and
// depth_bytes repeats the filter's depth mapping. The fixture opens a session before a test and
// closes it afterwards, since the filter can be found only while its module is loaded. The
// RenderCommand and SceneSaving tests do without the fixture: they go through the command line,
// which is told there which module to load.
class Specbuf : public ::testing::Test {
  protected:
    void SetUp() override {
        CliContext cli;
        cli.modules = {"specbuf.p"};
        // A fatal failure here makes GoogleTest skip the test body, but TearDown still runs, so
        // session_end is also called after a session that did not begin.
        ASSERT_EQ(session_begin(cli), 0);
    }
    void TearDown() override { session_end(); }
};

// A small scene with a wide spread of values in every buffer: a floor lit by
// two lights, a ball and a box that shadow it, and background at the top.
Scene test_scene() {
    Scene s;
    // The tests below repeat 24 and 16 when they check the size of the grey file, so a change here
    // must be made there too.
    scene_set_size(s, 24, 16);
    s.ambient = 0.1;
    int cam = scene_add_item(s, ITEM_CAMERA, "Camera");
    scene_set_channel(s, cam, CH_POSITION, Vec3{0, 1.5, -6});
    scene_set_channel(s, cam, CH_ROTATION, Vec3{0, 10, 0});
    int light = scene_add_item(s, ITEM_LIGHT, "Light");
    scene_set_channel(s, light, CH_POSITION, Vec3{-3, 5, -3});
    int fill = scene_add_item(s, ITEM_LIGHT, "Fill");
    scene_set_channel(s, fill, CH_POSITION, Vec3{4, 3, -4});
    scene_item(s, fill)->intensity = 0.4;
    int floor = scene_add_item(s, ITEM_OBJECT, "Floor");
    scene_item(s, floor)->shape = SHAPE_PLANE;
    // The objects carry the special values 30, 200 and 120, well apart, so that the special buffer
    // passes the check for at least three distinct values.
    scene_item(s, floor)->special = 30;
    scene_set_channel(s, floor, CH_SCALE, Vec3{5, 1, 5});
    int ball = scene_add_item(s, ITEM_OBJECT, "Ball");
    scene_item(s, ball)->special = 200;
    scene_set_channel(s, ball, CH_POSITION, Vec3{-0.8, 1, 0});
    int box = scene_add_item(s, ITEM_OBJECT, "Box");
    scene_item(s, box)->shape = SHAPE_BOX;
    scene_item(s, box)->special = 120;
    scene_set_channel(s, box, CH_POSITION, Vec3{1.4, 0.5, 0.5});
    scene_set_channel(s, box, CH_ROTATION, Vec3{25, 0, 0});
    scene_set_channel(s, box, CH_SCALE, Vec3{0.5, 0.5, 0.5});
    return s;
}

// Builds a full block, closed by its end line. settings(12, 0, 0, "grey.tga") gives "Buffer 12",
// "Destination 0", "File grey.tga", "Invert 0" and "Special Buffer End".
std::vector<std::string> settings(int buffer, int destination, int invert, const std::string &file) {
    return {"Buffer " + std::to_string(buffer), "Destination " + std::to_string(destination), "File " + file,
            "Invert " + std::to_string(invert), "Special Buffer End"};
}

// The grey value of a depth as the filter maps it: the frame's deepest
// counted surface and the background give 255, depth 0 gives 0.
std::vector<uint8_t> depth_bytes(const RenderBuffers &b) {
    // If no depth counts, the ceiling stays 0; the comparison below then fails for each depth and
    // yields 255, so nothing is divided by zero.
    float ceiling = 0;
    // Depths from 66600 up belong to the background. Counting them would raise the ceiling so far
    // that the real surfaces would be squeezed into a few dark greys.
    for (float d : b.depth)
        if (d < 66600 && d > ceiling) ceiling = d;
    std::vector<uint8_t> out;
    // With a ceiling of 10, a depth of 4 gives 4 * 255 / 10 = 102, while 10 itself is not below
    // the ceiling and takes the 255 branch. The cast cuts fractions off instead of rounding, and
    // the expectation must do the same as the filter to match byte for byte.
    for (float d : b.depth)
        out.push_back(ceiling > d ? static_cast<uint8_t>(static_cast<int>(d * 255.0 / ceiling) & 255) : 255);
    return out;
}

// Returns a reference into b, so b must outlive the result. Any code without a case of its own
// gets the geometry buffer, BUF_DEPTH included, so callers have to handle depth before they come
// here.
const std::vector<uint8_t> &byte_buffer(const RenderBuffers &b, int code) {
    switch (code) {
    case BUF_SPECIAL:
        return b.special;
    case BUF_SHADING:
        return b.shading;
    case BUF_SHADOW:
        return b.shadow;
    default:
        return b.geometry;
    }
}

// Renders frame 1 alone and passes on render_run's result and error text. The scene is not const:
// the settings test reads the filter blocks back from it after the render.
bool render_one(Scene &s, const std::string &dir, std::string &error) {
    RenderOptions options;
    options.first = options.last = 1;
    options.outDir = dir;
    options.progress = nullptr;
    RenderSummary summary;
    return render_run(s, options, summary, error);
}

}  // namespace

TEST_F(Specbuf, EveryBufferInEveryDestinationMatchesTheHostsBuffers) {
    Scene base = test_scene();
    RenderBuffers expected;
    // This must be the frame that render_one renders, or the expectation would describe another
    // picture.
    raycast_frame(base, 1, expected);
    // The scene must give the filter something to tell apart.
    for (int code : {BUF_SPECIAL, BUF_SHADING, BUF_SHADOW, BUF_GEOMETRY}) {
        // A set keeps distinct values only, so its size tells how varied a buffer is. A nearly
        // constant buffer could match even if the filter picked the wrong one or ignored invert.
        std::set<uint8_t> values(byte_buffer(expected, code).begin(), byte_buffer(expected, code).end());
        ASSERT_GE(values.size(), 3u) << "buffer " << code;
    }
    std::vector<uint8_t> depth = depth_bytes(expected);
    ASSERT_GE(std::set<uint8_t>(depth.begin(), depth.end()).size(), 10u);
    // Interleaved as red, green, blue, alpha, so channel c of pixel i is at i * 4 + c, the same
    // layout as the pixels read back below.
    const std::vector<uint8_t> rendered = expected.rgba();
    const size_t n = expected.depth.size();

    for (int code : {BUF_SPECIAL, BUF_SHADING, BUF_SHADOW, BUF_GEOMETRY, BUF_DEPTH})
        for (int destination : {0, 1, 2})
            for (int invert : {0, 1}) {
                SCOPED_TRACE("buffer " + std::to_string(code) + ", destination " +
                             std::to_string(destination) + ", invert " + std::to_string(invert));
                // The folder is emptied for each combination. Otherwise a grey.tga left by
                // destination 0 would still be there when destinations 1 and 2 are checked for not
                // writing one.
                std::string dir = fresh_dir("specbuf_e2e");
                // A new copy per combination, because adding a filter to a shared scene would
                // leave the earlier filters in the chain.
                Scene s = base;
                scene_add_filter(s, "SpecialBuffer", settings(code, destination, invert, "grey.tga"));
                std::string error;
                ASSERT_TRUE(render_one(s, dir, error)) << error;
                // The grey the filter makes: invert applies to depth in the
                // file and to the other buffers in the image, never otherwise.
                std::vector<uint8_t> grey = code == BUF_DEPTH ? depth : byte_buffer(expected, code);
                // The two comparisons agree for depth with destination 0 (true, true) and for a
                // byte buffer with destination 1 or 2 (false, false). Shading with destination 0
                // gives false against true and stays as it is, even with invert 1.
                bool inverted = invert && ((code == BUF_DEPTH) == (destination == 0));
                if (inverted)
                    for (uint8_t &g : grey)
                        g = static_cast<uint8_t>(255 - g);
                LoadedImage frame;
                ASSERT_TRUE(image_read(dir + "/" + render_frame_name(1), frame, error, 4)) << error;
                // Guards the loop below, which indexes up to n * 4 - 1; for 24 by 16 pixels that
                // is 1536 bytes.
                ASSERT_EQ(frame.pixels.size(), n * 4);
                LoadedImage file;
                // Not an assertion, because failing to read the file is the right outcome for
                // destinations 1 and 2.
                bool haveFile = image_read(dir + "/grey.tga", file, error);
                EXPECT_EQ(haveFile, destination == 0) << "only the file destination writes the file";
                // Mismatches are counted and checked once, so a wrong image gives one failure
                // instead of up to 1536.
                size_t wrong = 0;
                for (size_t i = 0; i < n; ++i) {
                    uint8_t want[4];
                    for (int c = 0; c < 4; ++c)
                        want[c] = rendered[i * 4 + c];
                    // Destination 1 replaces the alpha and leaves the colours; destination 2
                    // replaces the three colours and leaves the alpha. With destination 0 the
                    // image must come out exactly as rendered.
                    if (destination == 1) want[3] = grey[i];
                    if (destination == 2) want[0] = want[1] = want[2] = grey[i];
                    for (int c = 0; c < 4; ++c)
                        wrong += frame.pixels[i * 4 + c] != want[c];
                }
                EXPECT_EQ(wrong, 0u) << "output image channels differing from the expectation";
                if (destination == 0 && haveFile) {
                    EXPECT_EQ(file.channels, 1);
                    EXPECT_EQ(file.width, 24);
                    EXPECT_EQ(file.height, 16);
                    // Compares length as well as content: one byte for each of the 384 pixels, in
                    // the same row order as the host's buffers.
                    EXPECT_EQ(file.pixels, grey);
                }
            }
}

TEST_F(Specbuf, SettingsBlocksRoundTripThroughTheFilterAndTheSceneFile) {
    std::string dir = fresh_dir("specbuf_settings");
    // Long enough to show a name being cut anywhere on its way through the filter, the render or
    // the scene file.
    std::string longName(300, 'n');
    Scene s = test_scene();
    // Loading skips empty lines ahead of the block and gives the rest of a
    // short block its defaults; a render changes no instance, so every block
    // comes back as it stood.
    const std::vector<std::string> first{
        "", "", "Buffer 12", "Destination 1", "File " + longName, "Invert 5", "Special Buffer End"};
    scene_add_filter(s, "SpecialBuffer", first);
    scene_add_filter(s, "SpecialBuffer", {"Buffer 10"});
    std::string error;
    ASSERT_TRUE(render_one(s, dir, error)) << error;
    // The two empty lines at the front count too: the block must come back as the text it was, not
    // as the filter would write it anew.
    EXPECT_EQ(s.filters[0].settings, first);
    EXPECT_EQ(s.filters[1].settings, std::vector<std::string>{"Buffer 10"});
    // The full block must be read as written, with invert staying 5 rather than becoming 1. The
    // short one sets the buffer alone, so destination 0, invert 0 and the name Spec000.tga are the
    // defaults.
    const struct {
        std::vector<std::string> block;
        int32_t buffer, destination, invert;
        std::string file;
    } read[] = {{first, 12, 1, 5, longName}, {{"Buffer 10"}, 10, 0, 0, "Spec000.tga"}};
    for (const auto &r : read) {
        std::unique_ptr<FilterInstance> instance = FilterInstance::create("SpecialBuffer", error);
        ASSERT_TRUE(instance) << error;
        instance->load(r.block);
        // record() does not carry the type, so the cast relies on the module having made a
        // SpecialBufferInstance and on this test being built with the same layout. The pointer is
        // used only while instance is alive.
        const auto *record = static_cast<const SpecialBufferInstance *>(instance->record());
        EXPECT_EQ(record->buffer, r.buffer);
        EXPECT_EQ(record->destination, r.destination);
        EXPECT_EQ(record->invert, r.invert);
        EXPECT_EQ(record->fileName, r.file);
    }
    ASSERT_TRUE(scene_save(dir + "/s.scene", s, error)) << error;
    Scene back;
    ASSERT_TRUE(scene_load(dir + "/s.scene", back, error)) << error;
    ASSERT_EQ(back.filters.size(), 2u);
    EXPECT_EQ(back.filters[0].server, "SpecialBuffer");
    EXPECT_EQ(back.filters[0].settings, s.filters[0].settings);
    // Renders the reloaded scene, so that the block has passed through filter, file and filter
    // again before the last comparison.
    ASSERT_TRUE(render_one(back, dir, error)) << error;
    EXPECT_EQ(back.filters[0].settings, s.filters[0].settings) << "a second pass through the filter";
}

TEST_F(Specbuf, AFileNameWithBlanksIsTheFileTheFilterWrites) {
    std::string dir = fresh_dir("specbuf_blank_name");
    Scene s = test_scene();
    // The block line becomes "File my render.tga": the name has to run to the end of the line, not
    // to the next blank.
    scene_add_filter(s, "SpecialBuffer", settings(12, 0, 0, "my render.tga"));
    std::string error;
    ASSERT_TRUE(render_one(s, dir, error)) << error;
    LoadedImage image;
    EXPECT_TRUE(image_read(dir + "/my render.tga", image, error)) << error;
    EXPECT_EQ(image.width, 24);
    // A name cut at its blank would have produced a file called "my", which the successful read
    // above would not reveal.
    EXPECT_FALSE(std::filesystem::exists(dir + "/my")) << "not cut at the blank";
}

TEST_F(Specbuf, WithoutImageSaverTheFilterDoesNotActivateAndSaysWhy) {
    // Takes away the service that the filter looks up while it activates. The session is already
    // open, so the module itself is loaded and just the activation can fail.
    service_registry_remove("ImageSaver");
    Scene s = test_scene();
    scene_add_filter(s, "SpecialBuffer", {});
    std::string error;
    CaptureStderr();
    bool ok = render_one(s, fresh_dir("specbuf_nosaver"), error);
    std::string out = GetCapturedStderr();
    // The registry is shared by the tests in this process, so it is restored before the results
    // are checked.
    service_registry_reset();
    EXPECT_FALSE(ok);
    EXPECT_NE(error.find("did not activate (result 2)"), std::string::npos) << error;
    // The whole of stderr is compared, so a second message or a repeated one would also fail here.
    EXPECT_EQ(out, "error: Can't activate global plug-in (from imgkeep.p) / ImageSaver\n");
}

TEST(RenderCommand, RendersTheSampleSceneAndSavesIt) {
    std::string dir = fresh_dir("render_command");
    std::string scenePath = dir + "/in.scene";
    std::string sample = read_file(QV_SOURCE_DIR "/examples/scenes/demo.scene");
    ASSERT_FALSE(sample.empty()) << "the sample scene";
    write_file(scenePath, sample);
    std::vector<std::string> args = {
        "qvhost",     "--trace-lookups", "--module",        "specbuf.p", "render",
        "--scene",    scenePath,         "--frames",        "2-3",       "--out",
        dir + "/out", "--save",          dir + "/out.scene"};
    // argv points into the strings of args, so args must stay unchanged until cli_main returns.
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(&a[0]);
    CaptureStdout();
    CaptureStderr();
    int status = cli_main(static_cast<int>(argv.size()), argv.data());
    // Both captures end before the first assertion. Leaving the test with a stream still captured
    // would swallow the failure message and upset the next test that captures.
    std::string out = GetCapturedStdout(), err = GetCapturedStderr();
    ASSERT_EQ(status, CLI_OK) << err;
    EXPECT_NE(out.find("trace: lookup \"ImageSaver\" (mode 0) -> host service"), std::string::npos) << out;
    EXPECT_NE(out.find("frame 2 (1 of 2): "), std::string::npos) << out;
    EXPECT_NE(out.find("frame 3 (2 of 2): "), std::string::npos) << out;
    EXPECT_NE(out.find("rendered 2 frames in "), std::string::npos) << out;
    // Two frame images and Spec000.tga make three: the grey file counts once although two frames
    // were rendered.
    EXPECT_NE(out.find(" ms per frame); 3 files written\n"), std::string::npos) << out;
    for (const char *f : {"/out/frame_0002.tga", "/out/frame_0003.tga", "/out/Spec000.tga"}) {
        LoadedImage image;
        std::string error;
        EXPECT_TRUE(image_read(dir + f, image, error)) << error;
    }
    Scene saved;
    std::string error;
    ASSERT_TRUE(scene_load(dir + "/out.scene", saved, error)) << error;
    // The count is asserted first because the next line indexes into the filters.
    ASSERT_EQ(saved.filters.size(), 1u);
    EXPECT_EQ(saved.filters[0].settings.back(), "Special Buffer End");
}

TEST(RenderCommand, ASaveIntoAMissingFolderIsRefusedBeforeAnyFrame) {
    std::string dir = fresh_dir("render_save_check");
    // The render would create the --out folder itself, as the test above relies on, so its absence
    // at the end shows that the save path was checked first.
    CliRun r =
        run_cli({"--module", "specbuf.p", "render", "--scene", QV_SOURCE_DIR "/examples/scenes/demo.scene",
                 "--out", dir + "/frames", "--save", dir + "/missing/out.scene"});
    EXPECT_EQ(CLI_FAILED, r.status);
    EXPECT_EQ("qvhost render: cannot write the scene to " + dir + "/missing/out.scene: the folder " + dir +
                  "/missing does not exist\n",
              r.err);
    EXPECT_EQ("", r.out);
    EXPECT_FALSE(std::filesystem::exists(dir + "/frames")) << "nothing rendered";
}

// Each way of saving a scene back keeps what the user wrote in it: comments,
// blank lines, the filter block's own lines; only what changed is new.
TEST(SceneSaving, RenderAndScriptSavesKeepTheUsersLines) {
    const std::string scene = read_file(QV_SOURCE_DIR "/tests/corpus/host_scene/commented.scene");
    ASSERT_FALSE(scene.empty());
    std::string moved = scene;
    // The length 17 covers exactly the text searched for, so the rest of the line survives. If the
    // corpus file no longer held that text, find would give npos and replace would throw
    // out_of_range.
    moved.replace(moved.find("  Position 0 5 -3"), 17, "  Position 1 2 3");
    // The move script selects the lamp before moving it, and the selection is saved with the
    // scene, so this case expects two changed lines.
    moved.replace(moved.find("Selected Ball"), 13, "Selected Lamp");
    std::string replaced = scene;
    replaced.replace(replaced.find("File images/back drop.tga"), 25, "File images/sky.tga");
    std::string dir = fresh_dir("scene_saving");
    write_file(dir + "/save.qvs", "function main() {\n    SaveScene()\n}\n");
    write_file(dir + "/move.qvs",
               "function main() {\n    SelectItem(\"Lamp\")\n    MoveTo([1, 2, 3])\n"
               "    SaveScene()\n}\n");
    write_file(
        dir + "/replace.qvs",
        "function main() {\n    ReplaceImage(\"Back drop\", \"images/sky.tga\")\n    SaveScene()\n}\n");
    // Each case names a command and the full text expected in my.scene afterwards. The first two
    // change nothing in the scene and so must give back the original text.
    const struct {
        const char *what;
        std::vector<std::string> args;
        std::string saved;
    } cases[] = {
        {"render --save onto its own file",
         {"--module", "specbuf.p", "render", "--scene", dir + "/my.scene", "--out", dir + "/out", "--save",
          dir + "/my.scene"},
         scene},
        {"SaveScene()",
         {"script", dir + "/save.qvs", "--scene", dir + "/my.scene", "--out", dir + "/out"},
         scene},
        {"SaveScene() after a move",
         {"script", dir + "/move.qvs", "--scene", dir + "/my.scene", "--out", dir + "/out"},
         moved},
        {"SaveScene() after ReplaceImage",
         {"script", dir + "/replace.qvs", "--scene", dir + "/my.scene", "--out", dir + "/out"},
         replaced},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        // Each command saves over my.scene, so the original is put back before the next one runs.
        write_file(dir + "/my.scene", scene);
        CliRun r = run_cli(k.args);
        EXPECT_EQ(0, r.status) << r.out << r.err;
        // Read in binary and compared as a whole, so changed line ends or a lost blank line would
        // show as well.
        EXPECT_EQ(k.saved, read_file(dir + "/my.scene"));
    }
}
