// The example scripts of examples/scripts run through the activation
// against the fake host.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "cmdscript/binding/script_activation.h"
#include "tests/cmdscript/fake_host.h"

namespace {

// Runs each example script against a fake host and compares the commands, messages and log entries
// the host recorded. The paths are built from the source folder, so the tests do not depend on the
// current directory. Each test makes its own FakeHost, so no records carry over.
std::string example(const char *name) { return std::string(QV_SOURCE_DIR "/examples/scripts/") + name; }

bool has(const std::vector<std::string> &v, const std::string &s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

TEST(Examples, Hello) {
    FakeHost host;
    EXPECT_EQ(host.activate(1, example("hello.qvs").c_str()), ACT_OK);
    EXPECT_EQ(host.messages('E'), "");
    // The sum is 1 + 9 + 25 + 49 + 81 = 165.
    EXPECT_EQ(host.messages('I'),
              "Hello, scripts!|odd squares up to 10 add up to 165|"
              "the integer 3; a vector of length 5; a text");
}

TEST(Examples, BuildScene) {
    FakeHost host;
    EXPECT_EQ(host.activate(1, example("build_scene.qvs").c_str()), ACT_OK);
    EXPECT_EQ(host.messages('E'), "");
    EXPECT_EQ(host.messages('W'), "");
    std::vector<std::string> c = host.commands();
    EXPECT_TRUE(has(c, "LoadObject \"box\" \"Pillar2\"")) << testing::PrintToString(c);
    EXPECT_TRUE(has(c, "MoveTo 2 1.5 3"));
    EXPECT_TRUE(has(c, "AddImageFilter \"SpecialBuffer\""));
    EXPECT_TRUE(has(c, "SetFilterOption \"SpecialBuffer\" \"Buffer\" 12"));
    EXPECT_TRUE(has(c, "RenderFrame 1"));
    EXPECT_EQ(host.messages('I'), "built 2 items and rendered frame 1")
        << "the fake host counts lights and cameras only";
    // The edit has to open before anything else is logged and close after everything else, so the
    // script's changes form one edit.
    EXPECT_EQ(host.log.front(), "begin edit Build a scene");
    EXPECT_EQ(host.log.back(), "end edit 9");
}

TEST(Examples, Turntable) {
    FakeHost host;
    EXPECT_EQ(host.activate(1, example("turntable.qvs").c_str()), ACT_OK);
    EXPECT_EQ(host.messages('E'), "");
    std::vector<std::string> c = host.commands();
    // Seven keys from 0 to 60 with both ends included fit a key every 10 frames: 60 / 10 + 1 = 7.
    EXPECT_EQ(std::count(c.begin(), c.end(), "CreateKey"), 7);
    EXPECT_TRUE(has(c, "GoToFrame 60"));
    EXPECT_TRUE(has(c, "MoveTo 0 3 -12")) << testing::PrintToString(c);
    EXPECT_EQ(host.messages('I'), "keyed 7 frames from 0 to 60");
    EXPECT_TRUE(has(host.log, "close progress"));
}

TEST(Examples, Report) {
    FakeHost host;
    // The items must be in place before the activation. Sun is second and is reported as item 1,
    // so items count from 0.
    host.items = {"Camera", "Sun"};
    EXPECT_EQ(host.activate(1, example("report.qvs").c_str()), ACT_OK);
    EXPECT_EQ(host.messages('E'), "");
    EXPECT_EQ(host.messages('I'), "2 items: Camera, Sun|1 images|Sun is item 1");
}

}  // namespace
