// Input scripts carried out with real input against a modal panel.
#include <gtest/gtest.h>

#include <thread>

#include "host/panels/file_answers.h"
#include "host/panels/input_runner.h"
#include "host/services/service_registry.h"
#include "panels/file_controls.h"
#include "sdk/qv_host_services.h"
#include "tests/support/panel_test_support.h"

using namespace ptest;

namespace {

// Plays parsed input scripts against live modal panels. The panel tests parse their script first,
// then hand it to a second thread while the test's own thread sits in openPanel until the panel
// closes. The thread is joined after that, so ok and error are read only once it has stopped
// writing them. A panel that nobody closes would hang the test, so either the script's last key or
// a WM_CLOSE posted by the thread ends it. FilePanel wraps the same sequence for file requesters
// and keeps the outcome for its tests.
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
    // End and a single Backspace clear a starting text of one character; a longer one would leave
    // its front part before the 42. The last Enter has to close the panel, since this test's
    // thread posts no WM_CLOSE.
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

// Each command waits until the panel has handled all of its input: when
// the script's long `type` is done, the field holds the whole text
// (read across threads with a sent message, which the panel's thread
// answers before any input still queued).
TEST(InputRunner, ALongTypedTextIsHandledBeforeTheNextCommand) {
    const PanelFuncs *f = activate();
    ASSERT_NE(nullptr, f);
    Panel *p = f->newPanel("Runner Typing", nullptr);
    ASSERT_NE(nullptr, p);
    ControlDesc d = desc(VAL_TEXT, 30);
    Control *c = f->makeControl(p, QV_EDIT_CONTROL, &d, "Text");
    ASSERT_NE(nullptr, c);
    int32_t x, y, w, h;
    wm_gadget_get_rect(field(c, 0), &x, &y, &w, &h);
    std::string text;
    // Stops at the first whole word that reaches 240 characters: word0 to word9 give 60 and word10
    // to word35 give 182, so 242 in all. The text ends in a blank, which must also arrive in the
    // field for the comparison to hold.
    for (int i = 0; text.size() < 240; ++i)
        text += "word" + std::to_string(i) + " ";
    std::string script = "wait-window Runner Typing\nclick " + std::to_string(x + w / 2) + " " +
                         std::to_string(y + h / 2) + "\ntype " + text + "\n";
    std::vector<InputCommand> commands;
    std::string error;
    ASSERT_TRUE(parseInputScript(script, commands, error)) << error;
    bool ok = false;
    std::string seen;
    std::thread user([&] {
        ok = runInputScript(commands, error);
        // Has to hold the 242 characters and the terminator; a shorter buffer would cut the text
        // and look like a script that ran ahead.
        char buffer[512] = "";
        GetWindowTextA(field(c, 0)->hwnd, buffer, sizeof buffer);
        seen = buffer;
        // The script has no closing key, so the thread closes the panel, whether or not the script
        // succeeded. This comes after the read because the field's window goes away with the
        // panel.
        PostMessageA(FindWindowA(nullptr, "Runner Typing"), WM_CLOSE, 0, 0);
    });
    f->openPanel(p, PM_MODAL | PM_CANCEL);
    user.join();
    EXPECT_TRUE(ok) << error;
    EXPECT_EQ(text, seen) << "the script ran ahead of the panel";
    f->freePanel(p);
}

// A panel with a file field and a file button, driven by `script` (with
// X1 Y1 the file field's arrow and X2 Y2 the file button) while the
// host's "File Request" takes the script's answers.
struct FilePanel {
    const PanelFuncs *f = nullptr;
    Panel *p = nullptr;
    Control *file = nullptr, *button = nullptr;
    bool ok = false;
    std::string error, failure;
    // Stays -1 when the constructor returns before it opens the panel.
    int32_t result = -1;

    explicit FilePanel(const std::string &script) {
        f = activate();
        if (!f) return;
        // Set for this run only: the destructor puts it back to null so that later tests do not
        // inherit it.
        hostAnswers().fileRequest = service_registry_find(QV_SERVICE_FILE_REQUEST);
        p = f->newPanel("Runner Files", nullptr);
        ControlDesc d = desc(VAL_TEXT, 20);
        file = f->makeControl(p, QV_FILE_CONTROL, &d, "Save File");
        button = f->makeControl(p, QV_FILE_BUTTON_CONTROL, &d, "Choose");
        if (!file || !button) return;
        std::string text = script;
        replace(text, "X1 Y1", centre(field(file, 1)));
        replace(text, "X2 Y2", centre(field(button, 0)));
        std::vector<InputCommand> commands;
        if (!parseInputScript(text, commands, error)) return;
        // Begun before the thread starts and ended after the join, so that the answers the script
        // queues all fall between the two calls.
        file_answers_begin();
        std::thread user([&] {
            ok = runInputScript(commands, error);
            // A script that fails never reaches its closing Enter; without this message openPanel
            // would not return and the join would not be reached.
            if (!ok) PostMessageA(FindWindowA(nullptr, "Runner Files"), WM_CLOSE, 0, 0);
        });
        result = f->openPanel(p, PM_MODAL | PM_CANCEL);
        user.join();
        failure = file_answers_end();
    }
    ~FilePanel() {
        if (f) f->freePanel(p);
        hostAnswers().fileRequest = nullptr;
    }
    static std::string centre(WmGadget *g) {
        int32_t x, y, w, h;
        wm_gadget_get_rect(g, &x, &y, &w, &h);
        return std::to_string(x + w / 2) + " " + std::to_string(y + h / 2);
    }
    // Replaces the first occurrence only and leaves the text alone when there is none, so a script
    // may omit a placeholder but must not use one twice.
    static void replace(std::string &text, const std::string &from, const std::string &to) {
        size_t at = text.find(from);
        if (at != std::string::npos) text.replace(at, from.size(), to);
    }
};

TEST(InputRunner, FileRequestersTakeTheAnswersQueuedBeforeThem) {
    // Answers are taken in the order they were queued: the first click gets the path, the second
    // gets the cancel. The unused path is left in the queue, and that is no failure.
    FilePanel run(
        "wait-window Runner Files\n"
        "answer-file C:\\renders\\chosen depth.tga\n"
        "click X1 Y1\n"
        "cancel-file\n"
        "answer-file C:\\unused.tga\n"
        "click X2 Y2\n"
        "key Enter\n");
    ASSERT_TRUE(run.file && run.button);
    EXPECT_TRUE(run.ok) << run.error;
    EXPECT_EQ("", run.failure);
    EXPECT_EQ(1, run.result);
    EXPECT_EQ("C:\\renders\\chosen depth.tga", fieldText(run.file, 0));
    EXPECT_STREQ("C:\\renders\\chosen depth.tga", fileControlName(run.file));
    EXPECT_STREQ("", fileControlName(run.button)) << "cancelled";
}

TEST(InputRunner, ARequesterWithNoAnswerQueuedEndsTheRunNamingTheLine) {
    FilePanel run(
        "wait-window Runner Files\n"
        "cancel-file\n"
        "click X1 Y1\n"
        "click X2 Y2\n"
        "key Enter\n");
    ASSERT_TRUE(run.file && run.button);
    EXPECT_FALSE(run.ok);
    EXPECT_EQ("line 4: a file requester opened with no answer-file or cancel-file queued for it", run.error);
    EXPECT_EQ(run.error, run.failure);
    EXPECT_STREQ("", fileControlName(run.button)) << "the requester answered no choice";
}

TEST(InputRunner, AWindowThatNeverComesIsAClearError) {
    std::vector<InputCommand> commands;
    std::string error;
    ASSERT_TRUE(parseInputScript("sleep 1\nwait-window Nobody Here\n", commands, error));
    EXPECT_FALSE(runInputScript(commands, error));
    EXPECT_EQ("line 2: no active window titled \"Nobody Here\" within 10 s", error);
}

}  // namespace
