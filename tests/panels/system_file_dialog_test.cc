// The host's own file dialog opened from a file control of a modal panel,
// under real input: the dialog comes to the front and takes the typing,
// the chosen name reaches the field and the client, and the panel has the
// activation back for its Ok; a cancel of the dialog leaves the field as
// it was.
#include <gtest/gtest.h>

#include <string>

#include "host/services/service_registry.h"
#include "sdk/qv_host_services.h"
#include "tests/panels/picture_checks.h"
#include "tests/support/panel_test_support.h"

using namespace ptest;

namespace {

const char *const kPanelTitle = "Dialog Panel";
const char *const kDialogTitle = "Pick File";

struct Outcome {
    bool dialogInFront = false;
    bool panelBack = false;
    std::string screenError;
    Picture shown;  // the panel's client area as the X server shows it
};

// Clicks the file control's arrow button; once the dialog is the
// foreground window, runs `answer` on it; then, the panel in front again,
// takes the X server's picture (named `shot`) and presses Enter on it.  A
// dialog that never comes to the front is closed, so that the panel's run
// ends.
Outcome runDialog(const PanelFuncs *f, Panel *p, Control *file, const char *shot, void (*answer)()) {
    Outcome out;
    RECT r = fieldRect(file, 1);
    User user(kPanelTitle, [&](HWND h) {
        click(h, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        HWND dialog = waitForWindow(kDialogTitle);
        out.dialogInFront = dialog != nullptr;
        if (dialog) {
            answer();
        } else if (HWND behind = FindWindowA(nullptr, kDialogTitle)) {
            PostMessageA(behind, WM_COMMAND, IDCANCEL, 0);
        }
        HWND back = waitForWindow(kPanelTitle);
        out.panelBack = back == h;
        if (back) {
            if (!readPanelOnScreen(h, shot, out.shown, out.screenError)) out.shown = Picture{};
            keyTap(VK_RETURN);
            settle(h);
        }
    });
    EXPECT_EQ(1, f->openPanel(p, PM_MODAL | PM_CANCEL)) << "Ok ends the panel";
    return out;
}

struct SystemFileDialog : ::testing::Test {
    const PanelFuncs *f = nullptr;
    Panel *p = nullptr;
    Control *file = nullptr;
    void SetUp() override {
        hostAnswers().fileRequest = service_registry_find(QV_SERVICE_FILE_REQUEST);
        ASSERT_NE(nullptr, hostAnswers().fileRequest);
        f = activate();
        ASSERT_NE(nullptr, f);
        p = f->newPanel(kPanelTitle, nullptr);
        ASSERT_NE(nullptr, p);
        ControlDesc d = desc(VAL_TEXT, 40);
        file = f->makeControl(p, QV_FILE_CONTROL, &d, kDialogTitle);
        ASSERT_NE(nullptr, file);
    }
    void TearDown() override {
        if (f) f->freePanel(p);
        hostAnswers().fileRequest = nullptr;
    }
    std::string value() {
        char buffer[302] = {};
        ControlValue v{};
        v.kind = VAL_TEXT;
        v.a.text = buffer;
        v.b.i.second = 301;
        file->fetch(file, CT_VALUE, &v);
        return buffer;
    }
};

TEST_F(SystemFileDialog, ATypedNameAndEnterReachTheFieldAndThePanelTakesOkAfter) {
    Outcome out = runDialog(f, p, file, "file-dialog-chosen", [] {
        typeText("C:\\chosen.txt");
        Sleep(100);
        keyTap(VK_RETURN);
    });
    EXPECT_TRUE(out.dialogInFront) << "the dialog is the foreground window";
    EXPECT_TRUE(out.panelBack) << "the panel is the foreground window after the dialog";
    EXPECT_EQ("C:\\chosen.txt", value());
    ASSERT_EQ("", out.screenError);
    EXPECT_EQ("", fieldShows(out.shown, file, 0, "C:\\chosen.txt")) << "the field on the screen";
}

TEST_F(SystemFileDialog, ACancelLeavesTheFieldAsItWasAndThePanelTakesOkAfter) {
    ControlValue v{};
    v.kind = VAL_TEXT;
    v.a.text = (char *)"kept.txt";
    file->store(file, CT_VALUE, &v);
    Outcome out = runDialog(f, p, file, "file-dialog-cancelled", [] { keyTap(VK_ESCAPE); });
    EXPECT_TRUE(out.dialogInFront) << "the dialog is the foreground window";
    EXPECT_TRUE(out.panelBack) << "the panel is the foreground window after the dialog";
    EXPECT_EQ("kept.txt", value());
    ASSERT_EQ("", out.screenError);
    EXPECT_EQ("", fieldShows(out.shown, file, 0, "kept.txt")) << "the field on the screen";
}

// Another top-level window of the panel's thread, as a host's main window
// is: clicked with real input while the panel runs, it gets the activation
// only for as long as the panel takes to take it back.
TEST_F(SystemFileDialog, AnotherWindowOfTheThreadClickedGivesTheActivationBackToThePanel) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "QvOtherHostWindow";
    RegisterClassA(&wc);
    HWND other = CreateWindowExA(0, wc.lpszClassName, "Other Host Window", WS_POPUP | WS_BORDER | WS_VISIBLE,
                                 600, 400, 200, 150, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(nullptr, other);
    bool clicked = false, panelBack = false;
    {
        User user(kPanelTitle, [&](HWND h) {
            click(other, 100, 75);
            clicked = true;
            settle(other);
            HWND back = waitForWindow(kPanelTitle);
            panelBack = back == h;
            if (back) {
                keyTap(VK_RETURN);
                settle(h);
            }
        });
        EXPECT_EQ(1, f->openPanel(p, PM_MODAL | PM_CANCEL)) << "Ok ends the panel";
    }
    DestroyWindow(other);
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(panelBack) << "the panel is the foreground window again";
}

}  // namespace
