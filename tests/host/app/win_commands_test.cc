// qvhost's commands where they fail or are cut short (under Wine): every
// failure shows in the exit status and the summary, an interruption ends a
// command with "interrupted", and each command explains itself on --help.
#include <gtest/gtest.h>

#include <filesystem>

#include "host/app/cli.h"
#include "host/app/interruption.h"
#include "host/services/image_files.h"
#include "tests/support/host_test_util.h"

namespace {

namespace fs = std::filesystem;

const std::string kSample = QV_SOURCE_DIR "/examples/scenes/demo.scene";

// The sample scene with its filter's file (and frame range) replaced.
std::string sample_with(const std::string &dir, const std::string &file, int lastFrame = 24) {
    // The counts 16 and 11 below are the lengths of "File Spec000.tga" and "Frames 1 24", so each
    // replace takes out just the text searched for. The default lastFrame of 24 puts the same
    // range back.
    std::string text = read_file(kSample);
    size_t at = text.find("File Spec000.tga");
    // EXPECT rather than ASSERT, since ASSERT returns without a value and so cannot stand in a
    // function that returns a string.
    EXPECT_NE(at, std::string::npos) << "the sample scene's filter names its file";
    text.replace(at, 16, "File " + file);
    at = text.find("Frames 1 24");
    EXPECT_NE(at, std::string::npos);
    text.replace(at, 11, "Frames 1 " + std::to_string(lastFrame));
    std::string path = dir + "/scene.scene";
    write_file(path, text);
    return path;
}

// Counts the entries directly in dir, a subfolder as one. A folder that is not there sets ec and
// gives 0, so a caller cannot tell it from an empty one.
size_t files_in(const std::string &dir) {
    std::error_code ec;
    size_t n = 0;
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        ++n;
    return n;
}

}  // namespace

TEST(FailedCommands, FilterImagesThatCannotBeWrittenFailTheRender) {
    std::string dir = fresh_dir("render_saver_fails");
    // Only the filter's own image goes to a folder that does not exist; the frame files go to out,
    // so the render itself can carry on to its last frame.
    std::string scene = sample_with(dir, "no/such/folder/depth.tga");
    CliRun r = run_cli({"--module", "specbuf.p", "render", "--scene", scene, "--frames", "1-2", "--out",
                        dir + "/out", "--save", dir + "/saved.scene"});
    EXPECT_EQ(r.status, CLI_FAILED) << r.out << r.err;
    EXPECT_NE(r.out.find("frame 1 (1 of 2): "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(", 1 image not written\n"), std::string::npos) << r.out;
    // Two frames with one filter image each: both frame files are written, both filter images are
    // not.
    EXPECT_NE(r.out.find("; 2 files written; 2 filter images not written\n"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("error: ImageSaver: cannot write the image: "), std::string::npos) << r.err;
    EXPECT_NE(
        r.err.find("qvhost render: failed: 2 images that the filters saved could not be written (see the "
                   "ImageSaver errors above); the scene was not saved\n"),
        std::string::npos)
        << r.err;
    EXPECT_FALSE(fs::exists(dir + "/saved.scene"));
}

// The system's process folder is there and takes no files, even from root:
// render says so before any frame; a script's render names what it could
// not write.
TEST(FailedCommands, AnOutputFolderThatTakesNoFilesIsToldBeforeAnyFrame) {
    // Wine's drive Z: is the root of the Unix file system, so Z:\proc is /proc.
    CliRun r = run_cli(
        {"--module", "specbuf.p", "render", "--scene", kSample, "--frames", "1-3", "--out", "Z:\\proc"});
    EXPECT_EQ(r.status, CLI_FAILED);
    EXPECT_EQ(r.err,
              "qvhost render: cannot write the frames to Z:\\proc: the folder Z:\\proc does not let files be "
              "added to it\n");
    EXPECT_EQ(r.out, "");
    std::string dir = fresh_dir("script_render_fails");
    // The four backslashes become two in the script and one in the path it sets. RenderFrame
    // stands on the script's third line, which the message below names.
    write_file(dir + "/render.qvs", "function main() {\n SetOutputPath(\"Z:\\\\proc\")\n RenderFrame(1) }");
    r = run_cli({"--module", "specbuf.p", "--module", "cmdscript.p", "script", dir + "/render.qvs"});
    EXPECT_EQ(r.status, CLI_FAILED);
    EXPECT_NE(r.err.find("line 3: RenderFrame failed: cannot write the frame Z:\\proc\\frame_0001.tga: "),
              std::string::npos)
        << r.err;
}

TEST(FailedCommands, AModuleNamedWithModuleThatDoesNotLoadStopsTheCommand) {
    std::string dir = fresh_dir("module_fails");
    write_file(dir + "/empty.qvs", "function main() { print(\"ran\") }");
    // A folder named like a module exists but is no library, so both a missing path and a wrong
    // one are tried.
    fs::create_directories(dir + "/folder.p");
    // Each output folder is named after its command, which the files_in check below relies on.
    const std::vector<std::vector<std::string>> commands = {
        {"render", "--scene", kSample, "--frames", "1", "--out", dir + "/render"},
        {"demo", "--scene", kSample, "--out", dir + "/demo"},
        {"script", dir + "/empty.qvs", "--out", dir + "/script"},
    };
    for (const std::string &module : {dir + "/missing.p", dir + "/folder.p"})
        for (std::vector<std::string> args : commands) {
            // The name is taken before the insert, which moves the command from args[0] to
            // args[4]. args is a copy, so the next module starts from the plain command again.
            std::string name = args[0];
            args.insert(args.begin(), {"--module", "specbuf.p", "--module", module});
            CliRun r = run_cli(args);
            EXPECT_EQ(r.status, CLI_FAILED) << name << " " << module;
            EXPECT_NE(r.err.find("qvhost: module " + module + ": cannot load: "), std::string::npos) << r.err;
            EXPECT_NE(r.err.find("qvhost " + name +
                                 ": not run, since a module named with --module did not load (see above)"),
                      std::string::npos)
                << r.err;
            EXPECT_EQ(files_in(dir + "/" + name), 0u) << name << " wrote files";
            EXPECT_EQ(r.out.find("ran"), std::string::npos) << r.out;
        }
}

TEST(InterruptedCommands, AnInterruptedRenderSaysSoWritesNoSceneAndExits130) {
    std::string dir = fresh_dir("render_interrupted");
    // The request is made before the command starts, so it stops at 0 of 3 frames each time and
    // the test needs no timing. It has to be cleared afterwards so that it cannot reach the
    // commands of later tests.
    interruption_request();
    CliRun r = run_cli({"--module", "specbuf.p", "render", "--scene", kSample, "--frames", "1-3", "--out",
                        dir + "/out", "--save", dir + "/saved.scene"});
    interruption_clear();
    EXPECT_EQ(r.status, CLI_INTERRUPTED);
    EXPECT_EQ(
        r.err,
        "qvhost render: interrupted, stopped after 0 of 3 frames; the files written are whole, the scene "
        "was not saved\n");
    EXPECT_EQ(files_in(dir + "/out"), 0u);
    EXPECT_FALSE(fs::exists(dir + "/saved.scene"));
}

TEST(InterruptedCommands, AnInterruptedDemoWritesNoContactSheet) {
    std::string dir = fresh_dir("demo_interrupted");
    interruption_request();
    CliRun r = run_cli({"--module", "specbuf.p", "demo", "--scene", kSample, "--out", dir});
    interruption_clear();
    EXPECT_EQ(r.status, CLI_INTERRUPTED);
    // Without --frames the demo takes three frames, though the sample scene runs from 1 to 24.
    EXPECT_NE(r.err.find("qvhost demo: interrupted, stopped after 0 of 3 frames; the contact sheet was not "
                         "written\n"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(fs::exists(dir + "/contact_sheet.png"));
}

// However long the range, the sheet shows at most 12 of its frames in lines
// of four: 40 frames make the alpha row two lines taller than 3 frames do.
TEST(DemoCommand, TheContactSheetOfALongRangeShowsTwelveFramesInLines) {
    std::string dir = fresh_dir("demo_long");
    // The scene's own range is stretched to 40 so that 1-40 lies within it; both runs use this one
    // scene, so only the number of frames differs.
    std::string scene = sample_with(dir, "Spec000.tga", 40);
    LoadedImage sheets[2];
    const char *ranges[] = {"1-3", "1-40"};
    for (int i = 0; i < 2; ++i) {
        std::string out = dir + "/" + std::to_string(i);
        CliRun r =
            run_cli({"--module", "specbuf.p", "demo", "--scene", scene, "--out", out, "--frames", ranges[i]});
        ASSERT_EQ(r.status, CLI_OK) << r.err;
        std::string error;
        ASSERT_TRUE(image_read(out + "/contact_sheet.png", sheets[i], error)) << error;
    }
    EXPECT_EQ(sheets[1].width, sheets[0].width) << "no wider than the sheet of three frames";
    // A line of 240-pixel tiles: label 14, gap 4, tile 240, gaps 16.
    EXPECT_EQ(sheets[1].height, sheets[0].height + 2 * (14 + 4 + 240 + 16));
}

TEST(Help, EveryCommandExplainsItselfOnHelp) {
    // The commands come from the host's own list, so a new one is tested without a change here.
    for (const Subcommand &c : cli_subcommands())
        for (const char *help : {"--help", "-h"}) {
            CliRun r = run_cli({c.name, help});
            EXPECT_EQ(r.status, CLI_OK) << c.name;
            EXPECT_EQ(r.out.find(std::string("usage: qvhost [--trace-lookups] [--module FILE]... ") + c.name +
                                 " " + c.arguments + "\n\n" + c.summary + "\n"),
                      0u)
                << r.out;
            EXPECT_NE(r.out.find("exit status: 0 done, 1 failed, 2 wrong arguments, 130 interrupted"),
                      std::string::npos)
                << r.out;
            EXPECT_EQ(r.err, "") << c.name;
        }
    CliRun r = run_cli({"--help"});
    EXPECT_EQ(r.status, CLI_OK);
    EXPECT_NE(r.out.find("qvhost COMMAND --help tells more of one command."), std::string::npos) << r.out;
}
