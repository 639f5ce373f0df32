// qvhost run-plugin end to end under Wine with the example panel: the
// input scripts' checks pass where what the screen shows, the window's
// title and the plug-in's messages are as expected, and fail otherwise
// with the line, what was expected and what was found (exit status 1, the
// panel closed); controls found by caption take the clicks.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "host/panels/picture.h"
#include "tests/support/host_test_util.h"

namespace {

const char kOpen[] = "wait-window Panel Demo\n";

// run-plugin with the example panel and the script, in the folder `dir`
// (where the script lies and its pictures go).
CliRun demo(const std::string &dir, const std::string &script, bool updateShots = false) {
    char here[MAX_PATH];
    // The starting folder is read before the change of folder, because the path of the example
    // panel is built from it and must still hold once the run takes place in dir.
    GetCurrentDirectoryA(sizeof here, here);
    std::string program = std::string(here) + "\\examples\\panel_demo.p";
    write_file(dir + "\\input.txt", script);
    // The current folder belongs to the whole process. It is put back after the run, since the
    // next call of demo builds the program's path from it again and would otherwise look for
    // examples below dir.
    SetCurrentDirectoryA(dir.c_str());
    std::vector<std::string> args = {"run-plugin",        program,     "--server",
                                     "Generic",           "PanelDemo", "--input",
                                     dir + "\\input.txt", "--linger",  "2"};
    if (updateShots) args.push_back("--update-shots");
    CliRun r = run_cli(args);
    SetCurrentDirectoryA(here);
    return r;
}

// Gives the three numbers in the form that check-pixel takes and its message prints. The change
// goes to red alone and is not clamped, so the caller picks one that stays within 0 to 255: the
// pixel 192 192 192 with change -20 gives "172 192 192".
std::string colour(const unsigned char *p, int change = 0) {
    return std::to_string(p[0] + change) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]);
}

// A script, the exit status it must end with and, when it fails, what
// the message must say.
struct ScriptCase {
    const char *what;
    std::string script;
    int status;
    std::string error;
};

// Runs each case; every run ends with the panel closed.
void runCases(const std::string &dir, const std::vector<ScriptCase> &cases) {
    for (const ScriptCase &c : cases) {
        SCOPED_TRACE(c.what);
        CliRun r = demo(dir, c.script);
        EXPECT_EQ(c.status, r.status) << r.err;
        // This is asked of the failing cases too: a failed check must still end the panel in the
        // ordinary way, so the plug-in's activation returns 0 while the exit status of 1 comes
        // from the script.
        EXPECT_NE(std::string::npos, r.out.find("activation result: 0")) << r.out;
        if (c.status) {
            EXPECT_NE(std::string::npos, r.err.find(c.error)) << r.err;
        }
    }
}

// The title is checked while the panel is open, the messages after Ok has been clicked. In the
// last case the waiting check is the fourth line (wait-window, click-control, Count: 3, Count:
// 99). Its error quotes the last message that came, so a message added to the example panel after
// the position would change the expected text.
TEST(InputChecks, TitleAndMessagesPassAndFailNamingWhatCame) {
    runCases(
        fresh_dir("checks_title_info"),
        {
            {"the title and the messages as expected",
             std::string(kOpen) +
                 "check-title Panel Demo\nclick-control Ok\ncheck-info Count: 3\ncheck-info Scale: 1.5\n",
             0, ""},
            {"another title", std::string(kOpen) + "check-title Other Panel\nclick-control Ok\n", 1,
             "input.txt, line 2: check-title: expected the active window \"Other Panel\", found \"Panel "
             "Demo\""},
            {"a message that never comes",
             std::string(kOpen) + "click-control Ok\ncheck-info Count: 3\ncheck-info Count: 99\n", 1,
             "input.txt, line 4: check-info: expected an information message containing \"Count: 99\" within "
             "10 "
             "s, "
             "found \"Position: 0.0000 0.0000 0.0000 m\" last"},
        });
}

// The expected colour is taken from a shot made by a first run instead of being written here, so
// the test does not depend on the colours of the desktop it runs on. It does need each later run
// to paint this pixel the same.
TEST(InputChecks, APixelIsTheColourTheScreenShowsWithinTheTolerance) {
    std::string dir = fresh_dir("checks_pixel");
    CliRun shot = demo(dir, std::string(kOpen) + "shot panel.png\nclick-control Ok\n");
    ASSERT_EQ(0, shot.status) << shot.err;
    Picture p;
    std::string error;
    ASSERT_TRUE(readPng(dir + "\\panel.png", p, error)) << error;
    // A pixel of the Count field's text background and one of the caption.
    const int x = 100, y = 58;
    ASSERT_LT(x, p.width);
    const unsigned char *px = p.at(x, y);
    // Red is moved in the direction that keeps it a valid byte: 255 becomes 235, and 10 becomes
    // 30. Either way the difference is exactly 20.
    int change = px[0] >= 20 ? -20 : 20;
    const std::string at = "check-pixel " + std::to_string(x) + " " + std::to_string(y) + " ";
    // The pair of tolerances pins the limit as inclusive: a difference of 20 passes within 20 and
    // fails within 19. The last case fails by its position, whatever colour it names.
    const struct {
        const char *what;
        std::string check;
        int status;
    } cases[] = {
        {"the colour shown", at + colour(px), 0},
        {"red 20 off", at + colour(px, change), 1},
        {"red 20 off within 20", at + colour(px, change) + " 20", 0},
        {"red 20 off within 19", at + colour(px, change) + " 19", 1},
        {"outside the client area", "check-pixel 5000 3 0 0 0", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        CliRun r = demo(dir, std::string(kOpen) + c.check + "\nclick-control Ok\n");
        EXPECT_EQ(c.status, r.status) << r.err;
        EXPECT_NE(std::string::npos, r.out.find("activation result: 0")) << "the panel closed: " << r.out;
    }
    // A tolerance of 3 lies well below the difference of 20, so the check fails and its message
    // has to repeat the tolerance given, the colour asked for and the one on the screen.
    CliRun off = demo(dir, std::string(kOpen) + at + colour(px, change) + " 3\nclick-control Ok\n");
    EXPECT_NE(std::string::npos, off.err.find("input.txt, line 2: check-pixel at (100, 58): expected " +
                                              colour(px, change) + " (tolerance 3), found " + colour(px)))
        << off.err;
    // The script has no step that closes the panel, so the run ends only because the failed check
    // closes it. The size in the message must equal that of the shot, which covers the same client
    // area.
    CliRun outside = demo(dir, std::string(kOpen) + "check-pixel 5000 3 0 0 0\n");
    EXPECT_NE(std::string::npos,
              outside.err.find("line 2: check-pixel at (5000, 3): outside the client area of " +
                               std::to_string(p.width) + " x " + std::to_string(p.height)))
        << outside.err;
}

// The runs build on each other in one folder and must keep their order: no reference yet, the
// reference written, a match, then a reference altered by one pixel, which the last run meets
// again with a tolerance.
TEST(InputChecks, AShotMatchesItsReferenceWithinTheToleranceAndAMismatchLeavesItsPictures) {
    std::string dir = fresh_dir("checks_shot");
    const std::string script = std::string(kOpen) + "check-shot end.png\nclick-control Ok\n";
    CliRun missing = demo(dir, script);
    EXPECT_EQ(1, missing.status);
    EXPECT_NE(std::string::npos, missing.err.find("line 2: check-shot end.png: cannot read the picture " +
                                                  dir + "\\end.png (--update-shots writes it)"))
        << missing.err;
    CliRun update = demo(dir, script, true);
    ASSERT_EQ(0, update.status) << update.err;
    CliRun same = demo(dir, script);
    EXPECT_EQ(0, same.status) << same.err;

    Picture reference, off;
    std::string error;
    ASSERT_TRUE(readPng(dir + "\\end.png", reference, error)) << error;
    // Only the copy is altered. The first picture has to stay as the screen showed it, since
    // end.actual.png is compared with it further down.
    off = reference;
    unsigned char *px = off.at(7, 9);
    // px points into the altered copy, so the colour shown must be put into text before the next
    // statement changes it, and the expected one after.
    const std::string shown = colour(px);
    // Green moves by 5 without leaving the range of a byte: 240 becomes 235, 3 becomes 8. As the
    // altered picture is written over the reference, its colour is the one "expected" and the
    // untouched colour is the one "found".
    px[1] = (unsigned char)(px[1] >= 5 ? px[1] - 5 : px[1] + 5);
    const std::string expected = colour(px);
    ASSERT_TRUE(writePng(dir + "\\end.png", off));
    CliRun mismatch = demo(dir, script);
    EXPECT_EQ(1, mismatch.status);
    EXPECT_NE(
        std::string::npos,
        mismatch.err.find("line 2: check-shot end.png: 1 pixel differs beyond tolerance 0, the first at (7, "
                          "9): expected " +
                          expected + ", found " + shown + "; wrote end.actual.png and end.diff.png"))
        << mismatch.err;
    EXPECT_NE(std::string::npos, mismatch.out.find("activation result: 0")) << "the panel closed";
    Picture actual, diff;
    ASSERT_TRUE(readPng(dir + "\\end.actual.png", actual, error)) << error;
    EXPECT_TRUE(comparePictures(reference, actual, 0, nullptr).same()) << "the picture the screen showed";
    ASSERT_TRUE(readPng(dir + "\\end.diff.png", diff, error)) << error;
    // The differing pixel is marked in the difference picture with full red and blue and no green.
    EXPECT_EQ(255, diff.at(7, 9)[0]);
    EXPECT_EQ(0, diff.at(7, 9)[1]);
    EXPECT_EQ(255, diff.at(7, 9)[2]);

    // The altered reference is still in place, so this passes only because a difference of 5 is
    // within a tolerance of 5.
    CliRun tolerated = demo(dir, std::string(kOpen) + "check-shot end.png 5\nclick-control Ok\n");
    EXPECT_EQ(0, tolerated.status) << tolerated.err;
}

// Fields are counted from 1, so typing into Grid 2 turns its values into "0 5 0", and field 4 of 3
// is refused. End and Backspace take away the old digit first; without them the new one would be
// added to it. A caption with a space needs quotes.
TEST(InputChecks, ControlsFoundByCaptionTakeTheClicks) {
    runCases(fresh_dir("checks_controls"),
             {
                 {"a field and a field by number",
                  std::string(kOpen) +
                      "click-control Count\nkey End Backspace\ntype 7\nclick-control Grid 2\nkey End "
                      "Backspace\ntype 5\nclick-control \"A third\"\nclick-control Ok\ncheck-info Count: "
                      "7\ncheck-info Grid: 0 5 0\n",
                  0, ""},
                 {"Cancel", std::string(kOpen) + "click-control Cancel\ncheck-info Panel Demo: cancelled\n",
                  0, ""},
                 {"no such caption", std::string(kOpen) + "click-control Nope\n", 1,
                  "line 2: click-control: the panel has no control captioned \"Nope\""},
                 {"no such field", std::string(kOpen) + "click-control Grid 4\n", 1,
                  "line 2: click-control: the control \"Grid\" has 3 fields, so there is no field 4"},
             });
}

}  // namespace
