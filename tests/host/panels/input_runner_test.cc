// Input scripts carried out with real input against a modal panel.
#include <gtest/gtest.h>

#include <thread>

#include "host/panels/input_runner.h"
#include "tests/support/panel_test_support.h"

using namespace ptest;

namespace {

TEST(InputRunner, DrivesAModalPanelAndTakesItsPicture) {
    const PanelFuncs *f = activate();
    ASSERT_NE(nullptr, f);
    Panel *p = f->newPanel("Runner", nullptr);
    ASSERT_NE(nullptr, p);
    ControlDesc d = desc(VAL_INT);
    Control *c = f->makeControl(p, QV_NUM_CONTROL, &d, "Count");
    ASSERT_NE(nullptr, c);
    int32_t x, y, w, h;
    wm_gadget_get_rect(field(c, 0), &x, &y, &w, &h);
    std::string script =
        "wait-window Runner\n"
        "click " +
        std::to_string(x + w / 2) + " " + std::to_string(y + h / 2) +
        "\n"
        "key End Backspace\n"
        "type 42\n"
        "key Enter\n"
        "shot runner-shot.png\n"
        "key Enter\n";
    std::vector<InputCommand> commands;
    std::string error;
    ASSERT_TRUE(parseInputScript(script, commands, error)) << error;
    bool ok = false;
    std::thread user([&] { ok = runInputScript(commands, error); });
    int32_t result = f->openPanel(p, PM_MODAL | PM_CANCEL);
    user.join();
    EXPECT_TRUE(ok) << error;
    EXPECT_EQ(1, result);
    EXPECT_EQ(42, storedValue(c).a.integer);
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA("runner-shot.png"));
    f->freePanel(p);
}

TEST(InputRunner, AWindowThatNeverComesIsAClearError) {
    std::vector<InputCommand> commands;
    std::string error;
    ASSERT_TRUE(parseInputScript("sleep 1\nwait-window Nobody Here\n", commands, error));
    EXPECT_FALSE(runInputScript(commands, error));
    EXPECT_EQ("line 2: no active window titled \"Nobody Here\" within 10 s", error);
}

}  // namespace
