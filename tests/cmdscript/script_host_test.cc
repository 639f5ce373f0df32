// End to end under Wine: qvhost script runs the example scripts through the
// cmdscript.p module, with specbuf.p as the image filter, and what the
// commands did shows in the scene file, the rendered files and the output.
#include <gtest/gtest.h>
#include <windows.h>

#include <stdio.h>

#include <string>
#include <vector>

#include "host/app/cli.h"
#include "host/model/scene_file.h"
#include "host/services/image_files.h"
#include "tests/support/host_test_util.h"

namespace {

// Runs scripts through the qvhost command line and checks the exit status, the two output streams
// and the files left on disk. HostScript moves each test into a folder of its own, so scripts,
// scenes, reports and frames with relative names land there. HostScriptDialog adds a local copy of
// the dialog example and feeds it recorded input. Scenes are loaded back from disk, so a command
// counts as working when its effect survives saving. Error texts include the script's line number,
// so moving a line in an embedded script changes the expected text.
std::string example(const char *name) { return std::string(QV_SOURCE_DIR "/examples/scripts/") + name; }

// Runs the test inside a fresh folder next to the executable.
class HostScript : public ::testing::Test {
  protected:
    // Directory the test started in. TearDown returns to it, and a test that needs a module by its
    // full path builds the path from it.
    char home[MAX_PATH];
    std::string dir;
    void SetUp() override {
        GetCurrentDirectoryA(sizeof home, home);
        // The test's name is part of the folder name, so tests do not meet each other's files.
        dir = std::string(home) + "\\cmdscript_e2e_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // This fails when the folder is left from an earlier run, which does no harm: the old
        // folder is used again and the listed files are deleted from it. A file missing from that
        // list would survive into the next run.
        CreateDirectoryA(dir.c_str(), nullptr);
        SetCurrentDirectoryA(dir.c_str());
        // What an earlier run left must not pass for this run's output.
        for (const char *f :
             {"frames/frame_0001.tga", "frames/depth.tga", "built.scene", "range.qvs", "chosen.qvs",
              "bad.qvs", "syntax.qvs", "commands.qvs", "commands.scene", "backdrop.qvs", "endless.qvs",
              "row_of_boxes.qvs", "row.txt", "boxes.txt", "row_of_boxes.png", "cancel.txt",
              "scene_wizard.qvs", "wizard.txt", "scene_wizard.png"})
            DeleteFileA(f);
    }
    // Without this the next test would take this folder for its home and nest its own folder
    // inside it.
    void TearDown() override { SetCurrentDirectoryA(home); }
};

TEST_F(HostScript, BuildSceneRendersThroughTheSpecialBufferFilter) {
    CliRun r = run_cli({"script", example("build_scene.qvs")});
    ASSERT_EQ(r.status, CLI_OK) << r.out << r.err;
    // The real host counts objects as well as lights and cameras, so the count is 6 here.
    EXPECT_NE(r.out.find("info: built 6 items and rendered frame 1\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("edit 1: Build a scene\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("edit 1 ended\n"), std::string::npos) << r.out;
    Scene saved;
    std::string error;
    ASSERT_TRUE(scene_load("built.scene", saved, error)) << error;
    // The size is asserted, not just expected, because the checks below make sense for a complete
    // scene only. The same holds for the pointer and the filter count, which are used right
    // afterwards.
    ASSERT_EQ(saved.items.size(), 6u);
    EXPECT_EQ(saved.width, 160);
    const SceneItem *pillar = scene_find_item(saved, "Pillar2");
    ASSERT_NE(pillar, nullptr);
    EXPECT_EQ(pillar->shape, SHAPE_BOX);
    EXPECT_DOUBLE_EQ(pillar->base[CH_POSITION].x, 2);
    EXPECT_DOUBLE_EQ(pillar->base[CH_SCALE].y, 1.5);
    ASSERT_EQ(saved.filters.size(), 1u);
    EXPECT_EQ(saved.filters[0].settings[0], "Buffer 12");
    EXPECT_EQ(saved.filters[0].settings[2], "File depth.tga");
    // The frame comes from the renderer and depth.tga from the filter. Decoding both and finding
    // the scene's width of 160 shows that they are real images and not just files that exist.
    for (const char *f : {"frames/frame_0001.tga", "frames/depth.tga"}) {
        LoadedImage image;
        ASSERT_TRUE(image_read(f, image, error)) << f << ": " << error;
        EXPECT_EQ(image.width, 160) << f;
    }
}

TEST_F(HostScript, TurntableKeysTheCameraOfALoadedScene) {
    CliRun r = run_cli({"script", example("build_scene.qvs")});
    ASSERT_EQ(r.status, CLI_OK) << r.out << r.err;
    FILE *f = fopen("range.qvs", "wb");
    // SaveScene takes no name and writes back to the scene given by --scene, so the turntable run
    // below loads built.scene with the range 1 to 41.
    fputs("function main() { SetFrameRange(1, 41)\n SaveScene() }", f);
    fclose(f);
    r = run_cli({"script", "range.qvs", "--scene", "built.scene"});
    ASSERT_EQ(r.status, CLI_OK) << r.out << r.err;
    r = run_cli({"script", example("turntable.qvs"), "--scene", "built.scene"});
    ASSERT_EQ(r.status, CLI_OK) << r.out << r.err;
    // A key every 10 frames gives 1, 11, 21, 31 and 41, which makes 5.
    EXPECT_NE(r.out.find("info: keyed 5 frames from 1 to 41\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("progress Turntable keys: 5 of 5\n"), std::string::npos) << r.out;
}

TEST_F(HostScript, TurntableRunsOnTheSampleScene) {
    CliRun r = run_cli({"script", example("turntable.qvs"), "--scene",
                        std::string(QV_SOURCE_DIR "/examples/scenes/demo.scene")});
    ASSERT_EQ(r.status, CLI_OK) << r.out << r.err;
    // The range 1 to 24 has room for keys at 1, 11 and 21. The last frame is not on the 10-frame
    // step and gets no key of its own.
    EXPECT_NE(r.out.find("info: keyed 3 frames from 1 to 24\n"), std::string::npos) << r.out;
}

// What the user named is not a script, or the script cannot run: a clear
// word and exit status 1, without the file requester.
TEST_F(HostScript, ScriptsThatCannotRunExitWithOne) {
    FILE *f = fopen("syntax.qvs", "wb");
    fputs("function main() { x = }", f);
    fclose(f);
    f = fopen("bad.qvs", "wb");
    fputs("function start() { }", f);
    fclose(f);
    // A directory with a script's name exists but cannot be read as a file, so it must end in the
    // same message as a missing one.
    CreateDirectoryA("folder.qvs", nullptr);
    const struct {
        const char *file;
        const char *said;
    } cases[] = {{"missing.qvs", "qvhost script: cannot open the script missing.qvs\n"},
                 {"folder.qvs", "qvhost script: cannot open the script folder.qvs\n"},
                 {"syntax.qvs", "error: syntax.qvs line 1: expected a value, found '}'\n"},
                 {"bad.qvs", "error: bad.qvs: the script has no function main()\n"}};
    for (const auto &c : cases) {
        CliRun r = run_cli({"script", c.file});
        EXPECT_EQ(r.status, CLI_FAILED) << c.file;
        // The streams are joined because this test is about the wording and the status, not about
        // which stream carries the text.
        EXPECT_NE((r.out + r.err).find(c.said), std::string::npos) << r.out << r.err;
        EXPECT_EQ(r.out.find("file requester"), std::string::npos) << r.out;
    }
}

// Numbers a command turns into integers must be whole numbers of 32 bits.
TEST_F(HostScript, IntegerArgumentsOfCommandsAreChecked) {
    // 0 / 0 and -1 / 0 give no finite number, and the script goes on to the command, which refuses
    // them. 1e10 is far outside 32 bits. 3e9 would fit an unsigned 32-bit integer but is above
    // 2147483647, so the accepted range is the signed one.
    const struct {
        const char *call;
        const char *error;
    } cases[] = {
        {"GoToFrame(0 / 0)", "GoToFrame failed: expected a whole number within 32 bits as argument 1"},
        {"SetResolution(320, 1e10)",
         "SetResolution failed: expected a whole number within 32 bits as argument 2"},
        {"RenderFrame(-1 / 0)", "RenderFrame failed: expected a whole number within 32 bits as argument 1"},
        {"CopyKey(1, 3e9)", "CopyKey failed: expected a whole number within 32 bits as argument 2"}};
    for (const auto &c : cases) {
        // Opening with "wb" empties the file, so each case replaces the script of the one before.
        FILE *f = fopen("commands.qvs", "wb");
        fprintf(f, "function main() {\n AddNull(\"n\")\n %s }", c.call);
        fclose(f);
        CliRun r = run_cli({"script", "commands.qvs"});
        EXPECT_EQ(r.status, CLI_FAILED) << c.call;
        EXPECT_NE(r.err.find(std::string("error: commands.qvs line 3: ") + c.error + "\n"), std::string::npos)
            << r.err;
    }
}

// A range that ends before it starts is refused, as --frames 5-1 is.
TEST_F(HostScript, AReversedRenderRangeIsRefused) {
    FILE *f = fopen("commands.qvs", "wb");
    fputs("function main() {\n RenderRange(5, 1) }", f);
    fclose(f);
    CliRun r = run_cli({"script", "commands.qvs", "--scene",
                        std::string(QV_SOURCE_DIR "/examples/scenes/demo.scene"), "--out", "frames"});
    EXPECT_EQ(r.status, CLI_FAILED);
    EXPECT_NE(
        r.err.find("error: commands.qvs line 2: RenderRange failed: the range 5-1 ends before it starts: "
                   "give the first frame first, as in RenderRange(1, 5)\n"),
        std::string::npos)
        << r.err;
    // The range is refused before any frame starts, so the output has no frame line at all.
    EXPECT_EQ(r.out.find("frame "), std::string::npos) << "nothing rendered: " << r.out;
}

TEST_F(HostScript, MaxSecondsStopsAnEndlessScriptThroughTheStopPath) {
    FILE *f = fopen("endless.qvs", "wb");
    fputs("function onerror() { print(\"stopped: \", errortext()) }\nfunction main() {\n while 1 { } }", f);
    fclose(f);
    CliRun r = run_cli({"script", "endless.qvs", "--max-seconds", "0.5"});
    EXPECT_EQ(r.status, CLI_FAILED);
    EXPECT_NE(r.err.find("error: endless.qvs line 3: the script was stopped by the user\n"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.out.find("info: stopped: the script was stopped by the user\n"), std::string::npos) << r.out;
    // A limit that is not a number is a usage error, told apart from a script that ran and failed.
    r = run_cli({"script", "endless.qvs", "--max-seconds", "soon"});
    EXPECT_EQ(r.status, CLI_USAGE) << r.err;
}

TEST_F(HostScript, WithoutAFileTheRequesterIsAnsweredByTheOption) {
    FILE *f = fopen("chosen.qvs", "wb");
    fputs("function main() { print(\"chosen ran\") }", f);
    fclose(f);
    CliRun r = run_cli({"script", "--answer", "chosen.qvs"});
    EXPECT_EQ(r.status, CLI_OK) << r.out << r.err;
    EXPECT_NE(r.out.find("file requester: Run a script (*.qvs) from "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("info: chosen ran\n"), std::string::npos) << r.out;
    // Neither a file nor an answer: nothing would run, so it is refused.
    DeleteFileA("cmdscript.ini");
    r = run_cli({"script"});
    EXPECT_EQ(r.status, CLI_USAGE) << r.out << r.err;
    EXPECT_NE(r.err.find("qvhost script: name the script FILE, or give --answer FILE"), std::string::npos)
        << r.err;
    EXPECT_EQ(r.out.find("file requester"), std::string::npos) << r.out;
    EXPECT_EQ(GetFileAttributesA("cmdscript.ini"), INVALID_FILE_ATTRIBUTES) << "nothing left behind";
}

TEST_F(HostScript, VisibilityPivotsRatesSmoothKeysAndLightColoursReachTheSavedScene) {
    FILE *f = fopen("commands.qvs", "wb");
    fputs(
        "function main() {\n"
        " SetFrameRate(25)\n"
        " LoadObject(\"box\", \"Crate\")\n"
        " PivotTo([0, -1, 0.5])\n"
        " HideItem()\n"
        " CreateKey(1)\n"
        " SmoothKeys()\n"
        " LoadObject(\"sphere\", \"Ball\")\n"
        " HideItem()\n"
        " ShowItem()\n"
        " AddLight(\"Lamp\")\n"
        " SetLightColour([1, 0.5, 0.25])\n"
        " SaveSceneAs(\"commands.scene\")\n"
        " SelectItem(\"Ball\")\n"
        " SetLightColour([0, 0, 1])\n"
        "}",
        f);
    fclose(f);
    CliRun r = run_cli({"script", "commands.qvs"});
    EXPECT_EQ(r.status, CLI_FAILED);
    EXPECT_NE(
        r.err.find("error: commands.qvs line 15: SetLightColour failed: the selected item is no light\n"),
        std::string::npos)
        << r.err;
    Scene saved;
    std::string error;
    ASSERT_TRUE(scene_load("commands.scene", saved, error)) << error;
    EXPECT_EQ(saved.frameRate, 25);
    const SceneItem *crate = scene_find_item(saved, "Crate"), *ball = scene_find_item(saved, "Ball");
    const SceneItem *lamp = scene_find_item(saved, "Lamp");
    // The lookups give null for a missing item, so all three are asserted before they are
    // followed.
    ASSERT_TRUE(crate && ball && lamp);
    EXPECT_TRUE(crate->hidden);
    EXPECT_TRUE(crate->smooth);
    // 0.5 here and 0.25 below have exact binary forms, so a plain equality holds after the trip
    // through the file.
    EXPECT_EQ(crate->pivot.z, 0.5);
    // Ball was hidden and shown again, and SmoothKeys ran while Crate was the latest item, so
    // neither flag may have reached Ball.
    EXPECT_FALSE(ball->hidden || ball->smooth);
    EXPECT_EQ(lamp->colour.z, 0.25);

    f = fopen("backdrop.qvs", "wb");
    fputs("function main() {\n LoadImage(\"sky.tga\")\n SetBackgroundImage(\"sky\") }", f);
    fclose(f);
    r = run_cli({"script", "backdrop.qvs"});
    EXPECT_NE(r.err.find("SetBackgroundImage failed: this host has no backdrop images\n"), std::string::npos)
        << r.err;
}

TEST_F(HostScript, DiagnosticsAndFailuresComeThroughTheMessageService) {
    FILE *f = fopen("bad.qvs", "wb");
    fputs("function main() {\n SelectItem(\"Nobody\") }", f);
    fclose(f);
    CliRun r = run_cli({"script", "bad.qvs"});
    EXPECT_EQ(r.status, CLI_FAILED);
    // A failing command and a parse error must look alike to the user: both go to the error stream
    // as "error:", the file, the line and the reason.
    EXPECT_NE(r.err.find("error: bad.qvs line 2: SelectItem failed: no item \"Nobody\"\n"), std::string::npos)
        << r.err;
    f = fopen("syntax.qvs", "wb");
    fputs("function main() { x = }", f);
    fclose(f);
    r = run_cli({"script", "syntax.qvs"});
    EXPECT_NE(r.err.find("error: syntax.qvs line 1: expected a value, found '}'\n"), std::string::npos)
        << r.err;
}

// The dialog of row_of_boxes.qvs driven by real input: every kind of
// control is changed by clicks and keys and read back by the script.
class HostScriptDialog : public HostScript {
  protected:
    void SetUp() override {
        // The base must run first: it enters the test's folder and deletes an old row_of_boxes.qvs
        // there. Copying before it would put the script in the wrong directory.
        HostScript::SetUp();
        // With a local copy the script is named without a path, so the messages carry the bare
        // file name.
        write_file("row_of_boxes.qvs", read_file(example("row_of_boxes.qvs")));
    }
};

TEST_F(HostScriptDialog, OkGivesTheScriptWhatTheUserEntered) {
    CliRun r = run_cli({"script", "row_of_boxes.qvs", "--input", example("row_of_boxes_input.txt")});
    ASSERT_EQ(r.status, CLI_OK) << r.out << r.err;
    // 0.25098039215686 is 64 / 255 shown to 14 decimals, a colour component on a scale of 0 to
    // 255.
    EXPECT_NE(
        r.out.find("info: built 5 boxes of size 1.25 from Crate7; lamp 1 coloured [1, 0.25098039215686, 0]; "
                   "report in row.txt\n"),
        std::string::npos)
        << r.out;
    // The boxes stand 3.125 apart, which is 2.5 times the size 1.25. With two decimals 3.125 shows
    // as 3.12 and 9.375 as 9.38, since exact halves go to the even digit. Names and numbers
    // together fill 20 columns, and lines end in a carriage return and line feed.
    EXPECT_EQ(
        read_file("row.txt"),
        "Crate7          0.00\r\nCrate8          3.12\r\nCrate9          6.25\r\nCrate10         9.38\r\n"
        "Crate11        12.50\r\n");
}

// The scene wizard driven by real input: its dialog's answers build a
// scene from a list of names, the filter writes the chosen buffer and the
// report has one line per object.
TEST_F(HostScript, SceneWizardBuildsRendersAndReportsWhatTheDialogGave) {
    write_file("scene_wizard.qvs", read_file(example("scene_wizard.qvs")));
    CliRun r = run_cli({"script", "scene_wizard.qvs", "--input", example("scene_wizard_input.txt")});
    ASSERT_EQ(r.status, CLI_OK) << r.out << r.err;
    EXPECT_NE(r.out.find("info: built Object1, Object2, Object3, Object4, Object5, Object6 of size 0.75 lit "
                         "[0.2, 0.6, 1]; saved the Depth buffer; report in wizard.txt\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(GetFileAttributesA("frames/depth.tga"), INVALID_FILE_ATTRIBUTES);
    // Six objects spaced 2.25 apart, three times the size 0.75, are centred on 0: the first is at
    // -2.5 * 2.25 = -5.625, shown as -5.62, and the others mirror each other around the middle.
    EXPECT_EQ(read_file("wizard.txt"),
              "object           x    size\r\nObject1      -5.62    0.75\r\nObject2      -3.38    0.75\r\n"
              "Object3      -1.12    0.75\r\nObject4       1.12    0.75\r\nObject5       3.38    0.75\r\n"
              "Object6       5.62    0.75\r\n");
}

TEST_F(HostScriptDialog, CancelLeavesTheScriptTheDefaults) {
    // The dialog can be left by key or by mouse, and both ways must give the same result.
    // Cancelling is a normal end, so the status stays CLI_OK.
    for (const char *cancel : {"key Escape", "click 325 388"}) {
        // The input waits for the dialog's window first, otherwise the key or click could come
        // before there is a dialog to receive it.
        write_file("cancel.txt", std::string("wait-window Row of Boxes\n") + cancel + "\n");
        CliRun r = run_cli({"script", "row_of_boxes.qvs", "--input", "cancel.txt"});
        EXPECT_EQ(r.status, CLI_OK) << cancel << r.out << r.err;
        EXPECT_NE(r.out.find("info: cancelled: nothing built\n"), std::string::npos) << cancel << r.out;
        EXPECT_EQ(GetFileAttributesA("boxes.txt"), INVALID_FILE_ATTRIBUTES) << cancel;
    }
}

TEST_F(HostScriptDialog, WithoutThePanelServicesTheDialogIsARunError) {
    // Naming the module leaves the panel services out of this run. The path is built from home
    // because the current directory is the test's folder.
    CliRun r = run_cli({"--module", std::string(home) + "\\cmdscript.p", "script", "row_of_boxes.qvs"});
    EXPECT_EQ(r.status, CLI_FAILED) << r.out << r.err;
    EXPECT_NE(r.err.find("error: row_of_boxes.qvs line 4: dialog() needs the host's panel services "
                         "(\"QVPanelServices\"), which this host does not offer\n"),
              std::string::npos)
        << r.err;
}

TEST_F(HostScriptDialog, InputScriptsThatCannotBeUsedStopBeforeTheScriptRuns) {
    write_file("cancel.txt", "wait-window Row of Boxes\nfly away\n");
    const struct {
        const char *input;
        const char *said;
    } cases[] = {{"missing.txt", "qvhost script: cannot read the input script missing.txt\n"},
                 {"cancel.txt", "qvhost script: cancel.txt, line 2: unknown command 'fly'\n"}};
    for (const auto &c : cases) {
        CliRun r = run_cli({"script", "row_of_boxes.qvs", "--input", c.input});
        EXPECT_EQ(r.status, CLI_FAILED) << c.input;
        // The error stream is compared whole, so nothing but this one message may appear there.
        EXPECT_EQ(r.err, c.said);
        EXPECT_EQ(r.out.find("info:"), std::string::npos) << r.out;
    }
}

TEST_F(HostScript, AskIsAnsweredFromTheAskOption) {
    // &n hands over the variable for ask to fill, and the if body runs when an answer came.
    write_file("chosen.qvs", "function main() { if ask(\"Name?\", &n) { print(\"got \", n) } }");
    CliRun r = run_cli({"script", "chosen.qvs", "--ask", "Quill"});
    EXPECT_EQ(r.status, CLI_OK) << r.out << r.err;
    // The two lines are matched as one text, so the info line must follow the question directly.
    EXPECT_NE(r.out.find("question: Name? -> Quill\ninfo: got Quill\n"), std::string::npos) << r.out;
}

}  // namespace
