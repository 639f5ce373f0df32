// qvhost run-plugin and options with --record end to end under Wine: a
// session driven by real input (an input script, from a thread of its
// own) is recorded by the host's input hooks, then the recording is
// replayed; the values reported and a check-shot of the end state match
// the recorded session.
#include <gtest/gtest.h>
#include <windows.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/host_test_util.h"

namespace {

std::string here() {
    char dir[MAX_PATH];
    GetCurrentDirectoryA(sizeof dir, dir);
    return dir;
}

std::vector<std::string> linesOf(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    return lines;
}

// What the plug-in reported: its information lines and the result.
std::string reported(const std::string &out) {
    std::string kept;
    for (const std::string &l : linesOf(out))
        if (l.compare(0, 6, "info: ") == 0 || l.compare(0, 18, "activation result:") == 0 ||
            l.compare(0, 15, "options result:") == 0)
            kept += l + "\n";
    return kept;
}

// The recording with a check of the end state before its last line (the
// press that ended the panel).  The tolerance admits the up to twenty
// levels by which the fringes of the colour controls' captions differ from
// one paint to the next after they were ghosted (a fault of those paints);
// a wrong value, knob or mark differs by far more.
std::string withEndCheck(const std::string &recording, const std::string &picture) {
    std::vector<std::string> lines = linesOf(recording);
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i + 1 == lines.size()) text += "sleep 300\ncheck-shot " + picture + " 48\n";
        text += lines[i] + "\n";
    }
    return text;
}

size_t lineAt(const std::vector<std::string> &lines, const std::string &line) {
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == line) return i;
    return std::string::npos;
}

TEST(Recorder, AGallerySessionReplaysToTheSameValuesAndPicture) {
    const std::string dir = fresh_dir("recorder_gallery");
    const std::vector<std::string> gallery = {
        "run-plugin", here() + "\\examples\\gallery.p",           "--server", "Generic", "Gallery",
        "--scene",    QV_SOURCE_DIR "/examples/scenes/demo.scene"};
    // Buttons, a slider's arrow, typed values, a check box, a choice, a
    // pop-up's menu by press, drag and release, both file requesters, Ok.
    write_file(
        dir + "\\drive.txt",
        "wait-window Gallery\nclick 62 188\nclick 197 113\nclick 230 113\nkey End Backspace\ntype "
        "200\nkey Enter\nclick 17 435\nclick 435 57\ntype Gallery Run\nkey Enter\nclick 508 93\npress 427 "
        "127\nmove 427 145\nrelease\nanswer-file C:\\renders\\gallery.tga\nclick 939 238\nanswer-file "
        "C:\\images\\sky.tga\nclick 790 275\nsleep 300\nshot " +
            dir + "\\end.png\nclick 62 622\n");
    std::vector<std::string> args = gallery;
    args.insert(args.end(), {"--input", dir + "\\drive.txt", "--record", dir + "\\recorded.txt"});
    CliRun session = run_cli(args);
    ASSERT_EQ(0, session.status) << session.err;
    const std::string recording = read_file(dir + "\\recorded.txt");
    const std::vector<std::string> lines = linesOf(recording);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ("wait-window Gallery", lines.front());
    for (const char *line :
         {"click-control \"Reset Colour\"", "click 197 113", "type 200", "key End Backspace",
          "click-control Wireframe", "type Gallery Run", "click-control Choice 3", "press 427 127",
          "move 427 145", "release", "click-control \"Load Image\""})
        EXPECT_NE(std::string::npos, lineAt(lines, line)) << line << "\n" << recording;
    size_t answer = lineAt(lines, "answer-file C:\\renders\\gallery.tga");
    ASSERT_NE(std::string::npos, answer) << recording;
    EXPECT_EQ("click-control \"Save As\" 2", lines[answer + 1]) << "the answer comes before its press";
    EXPECT_EQ("click-control Ok", lines.back());
    EXPECT_EQ(std::string::npos, recording.find("shot")) << "only input is recorded";
    EXPECT_EQ(std::string::npos, recording.find("sleep"));

    write_file(dir + "\\replay.txt", withEndCheck(recording, "end.png"));
    args = gallery;
    args.insert(args.end(), {"--input", dir + "\\replay.txt"});
    CliRun replay = run_cli(args);
    EXPECT_EQ(0, replay.status) << replay.err;
    EXPECT_EQ(reported(session.out), reported(replay.out));
    EXPECT_NE(std::string::npos, reported(replay.out).find("info: Title: Gallery Run")) << replay.out;
}

TEST(Recorder, AnOptionsSessionReplaysToTheSameSavedScene) {
    const std::string dir = fresh_dir("recorder_options");
    const std::string scene = QV_SOURCE_DIR "/examples/scenes/demo.scene";
    CliRun session =
        run_cli({"options", "--scene", scene, "--input", QV_SOURCE_DIR "/examples/scenes/demo_options.txt",
                 "--record", dir + "\\recorded.txt", "--save", dir + "\\session.scene"});
    ASSERT_EQ(0, session.status) << session.err;
    const std::string recording = read_file(dir + "\\recorded.txt");
    EXPECT_EQ("wait-window Special Buffer Control", linesOf(recording).front()) << recording;
    write_file(dir + "\\replay.txt", recording);
    CliRun replay = run_cli(
        {"options", "--scene", scene, "--input", dir + "\\replay.txt", "--save", dir + "\\replay.scene"});
    EXPECT_EQ(0, replay.status) << replay.err;
    EXPECT_EQ(reported(session.out), reported(replay.out));
    EXPECT_EQ(read_file(dir + "\\session.scene"), read_file(dir + "\\replay.scene"));
    EXPECT_NE(read_file(scene), read_file(dir + "\\replay.scene"))
        << "the session changed the filter's block";
}

TEST(Recorder, ARecordingThatCannotBeWrittenIsRefusedBeforeThePanelOpens) {
    CliRun r = run_cli({"run-plugin", here() + "\\examples\\panel_demo.p", "--server", "Generic", "PanelDemo",
                        "--record", "C:\\no\\such\\folder\\rec.txt"});
    EXPECT_EQ(1, r.status);
    EXPECT_NE(std::string::npos,
              r.err.find("qvhost run-plugin: cannot write the recording to C:\\no\\such\\folder\\rec.txt: "))
        << r.err;
    EXPECT_EQ(std::string::npos, r.out.find("activation result")) << "nothing ran";
}

}  // namespace
