// qvhost options end to end under Wine with real input: the filter's
// options panel opened on a scene's filter block, driven by input scripts
// that click its buttons, pick destinations from its pop-up menu, toggle
// invert, type or choose a file name, and confirm or cancel; the block the
// saved scene then holds, the file field's ghosting in pictures, pictures
// of the panel, and the command's errors.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "host/app/session.h"
#include "host/services/image_files.h"
#include "host/services/winmgr_sync.h"
#include "tests/support/host_test_util.h"
#include "tests/support/pictures.h"
#include "wmgr/display/display.h"
#include "wmgr/display/glyph.h"
#include "wmgr/display/layout.h"
#include "wmgr/display/text.h"

namespace {

struct Point {
    int x, y;
};

// Where the panel puts its controls, from the host's display metrics and
// the panel services' layout rules: the caption strip 2F high, controls
// stacked 8 below it, the buffer buttons aligned twice under the pop-up's
// button, the box right of the pop-up, the file field below them.
struct PanelLayout {
    // f is the font height, the F of the rules above. While it is 0 nothing has been measured,
    // which layout() tests.
    int f = 0, lineHeight = 0;
    int bufferLeft = 0, bufferTop = 0, itemWidth = 0, capBuffer = 0;
    Point popup{}, invert{}, fileEdit{}, fileArrow{}, ok{}, cancel{};
    int fileTop = 0, fileCaptionWidth = 0;

    static int widest(const std::vector<const char *> &items) {
        int w = 0;
        for (const char *i : items)
            w = std::max(w, (int)ds_text_width(i));
        return w;
    }

    // The metrics come from the display services, so a session with specbuf.p and the window
    // manager are started first. Only numbers are kept, and the session is ended before a command
    // begins its own.
    void measure() {
        CliContext cli;
        cli.modules = {"specbuf.p"};
        session_begin(cli);
        host_window_manager_start();
        f = ds_info()->fontHeight;
        lineHeight = ds_line_height();
        int t = 2 * f, ih = f + 2;
        capBuffer = ds_text_width("Buffer ");
        int capDest = ds_text_width("Destination"), capInvert = ds_text_width("Invert");
        fileCaptionWidth = ds_text_width("Save File");
        itemWidth = widest({"Special", "Shading", "Shadow", " Geometry ", "Depth"}) + 10;
        int gw = 0, gh = 0;
        ds_glyph_size(DS_GLYPH_UP_DOWN, &gw, &gh);
        int popupWidth = widest({"Image File", "Rendered Alpha ", "Rendered RGB "}) + 24 + gw;
        int tw = ds_layout_width("@30") + 4;
        bufferTop = t + 8;
        bufferLeft = 2 * (capDest - capBuffer);
        int popupTop = bufferTop + f + 18;
        popup = {capDest + 16 + popupWidth / 2, popupTop + 8 + ih / 2};
        int invertLeft = capDest + 16 + popupWidth;
        invert = {invertLeft + 8 + 9, popupTop + 8 + (f + 2) / 2};
        fileTop = popupTop + f + 18;
        fileEdit = {fileCaptionWidth + 26 + tw / 2, fileTop + 10 + 8};
        fileArrow = {fileCaptionWidth + 16 + tw + 10 + 8, fileTop + (f + 20 - 11) / 2 + 6};
        // The widest of the three rows decides, but the panel is never narrower than its title
        // plus 16, or than 80. Cancel is placed from the right edge, so an error here moves it.
        int rightmost = std::max({bufferLeft + capBuffer + 16 + 5 * itemWidth, invertLeft + capInvert + 34,
                                  fileCaptionWidth + tw + 48});
        int width = std::max({80, (int)ds_text_width("Special Buffer Control") + 16, rightmost + 16});
        // fileTop already holds the caption strip, so the t added here is a second strip at the
        // bottom for the buttons. With f = 16 the height is 32 + 108 + 16 + 20 + 8 = 184 and the
        // middle of Ok and Cancel lies at 168, half a strip above the edge.
        int height = t + fileTop + f + 20 + 8;
        int bw = ds_text_width("Cancel") + 48, bh = f + 4, by = height - t / 2 - bh / 2;
        ok = {16 + bw / 2, by + bh / 2};
        cancel = {width - bw - 16 + bw / 2, by + bh / 2};
        session_end();
    }
    // Buttons 0 to 4 are Special, Shading, Shadow, Geometry and Depth. Neighbours share an edge of
    // one pixel, so with an itemWidth of 60 they start 59 pixels apart.
    Point buffer(int i) const {
        return {bufferLeft + capBuffer + 16 + i * (itemWidth - 1) + itemWidth / 2,
                bufferTop + 8 + (f + 2) / 2};
    }
    // Item `item` of the destination menu, opened with `current` under the press.
    Point menuItem(int item, int current) const { return {popup.x, popup.y + (item - current) * lineHeight}; }
};

const PanelLayout &layout() {
    // Measured on first use and kept for the whole run. The first call must not fall inside a
    // session still in use, since beginning one ends the session before.
    static PanelLayout l;
    if (!l.f) l.measure();
    return l;
}

std::string at(Point p) { return std::to_string(p.x) + " " + std::to_string(p.y); }

// Script lines that pick a destination from the pop-up's menu by press,
// drag and release.
std::string chooseDestination(int item, int current) {
    // The menu opens with the current item under the pointer, so the drag is measured from there:
    // from 2 to 0 it goes up two lines, from 1 to 2 down one. A wrong current picks a wrong item.
    Point to = layout().menuItem(item, current);
    // The pauses give the menu time to open and follow the pointer, and the move in two steps ends
    // on the item before the button is released.
    return "press " + at(layout().popup) + "\nsleep 250\nmove " + at({to.x + 2, to.y}) +
           "\nsleep 100\nmove " + at(to) + "\nsleep 100\nrelease\n";
}

std::string block(int buffer, int destination, const std::string &file, int invert) {
    // The buffers' numbers are not the buttons': buttons 0 to 4 save as 0, 9, 10, 11 and 12.
    // Destination 0 is the image file, 1 the rendered alpha and 2 the rendered RGB.
    return "Buffer " + std::to_string(buffer) + "\nDestination " + std::to_string(destination) + "\nFile " +
           file + "\nInvert " + std::to_string(invert) + "\nSpecial Buffer End\n";
}

std::string sceneText(const std::string &first, const std::string &second) {
    // The 5 after each filter's name is the number of lines in block(), and has to change with it.
    // The layout is also what a save writes, so tests can compare whole files.
    return "QVScene 1\nSize 32 24\nFrames 1 1\nFrameRate 30\nAmbient 0.1\nBackground 0 0 0\n\nFilter "
           "SpecialBuffer 5\n" +
           first + "\nFilter SpecialBuffer 5\n" + second;
}

struct OptionsRun {
    CliRun cli;
    std::string saved;  // the saved scene
};

// qvhost options on a two-filter scene, editing filter 2, with the script,
// saving to `save` (dir/out.scene when empty).
OptionsRun options(const std::string &dir, const std::string &second, const std::string &script,
                   std::string save = "") {
    if (save.empty()) save = dir + "/out.scene";
    // The first filter is always the same block, so a test can tell whether editing the second has
    // touched it.
    write_file(dir + "/in.scene", sceneText(block(10, 2, "first.tga", 1), second));
    write_file(dir + "/input.txt", "wait-window Special Buffer Control\n" + script);
    OptionsRun r;
    r.cli = run_cli({"options", "--scene", dir + "/in.scene", "--filter", "2", "--input", dir + "/input.txt",
                     "--save", save});
    r.saved = read_file(save);
    return r;
}

std::string secondBlock(const std::string &scene) {
    // The last match is the second filter; 23 is the length of the header line with its line end.
    size_t at = scene.rfind("Filter SpecialBuffer 5\n");
    return at == std::string::npos ? "" : scene.substr(at + 23);
}

TEST(Options, EachChoiceMadeWithTheMouseIsSavedIntoTheBlock) {
    const PanelLayout &l = layout();
    const std::string ok = "click " + at(l.ok) + "\n";
    // The second argument of each chooseDestination must be the destination the start block holds,
    // because the menu opens on it. End and then Shift+Home select the old file name, so that
    // typing replaces it.
    const struct {
        const char *what;
        std::string start, script, saved;
        int result;
    } cases[] = {
        {"Special, alpha, invert", block(9, 0, "Spec000.tga", 0),
         "click " + at(l.buffer(0)) + "\n" + chooseDestination(1, 0) + "click " + at(l.invert) + "\n" + ok,
         block(0, 1, "Spec000.tga", 1), 0},
        {"Shadow, colour, invert off", block(12, 1, "a.tga", 1),
         "click " + at(l.buffer(2)) + "\n" + chooseDestination(2, 1) + "click " + at(l.invert) + "\n" + ok,
         block(10, 2, "a.tga", 0), 0},
        {"Geometry, file typed", block(9, 2, "old.tga", 0),
         "click " + at(l.buffer(3)) + "\n" + chooseDestination(0, 2) + "click " + at(l.fileEdit) +
             "\nkey End Shift+Home\ntype typed name.tga\nkey Enter\n" + ok,
         block(11, 0, "typed name.tga", 0), 0},
        {"Depth, file chosen", block(0, 0, "Spec000.tga", 0),
         "click " + at(l.buffer(4)) + "\nanswer-file C:\\renders\\depth.tga\nclick " + at(l.fileArrow) +
             "\n" + ok,
         block(12, 0, "C:\\renders\\depth.tga", 0), 0},
        {"Shading after an unknown buffer", block(7, 0, "x.tga", 0), "click " + at(l.buffer(1)) + "\n" + ok,
         block(9, 0, "x.tga", 0), 0},
        {"unknown buffer opens on Special", block(7, 0, "x.tga", 0), ok, block(0, 0, "x.tga", 0), 0},
        {"Cancel keeps everything", block(9, 0, "keep.tga", 0),
         "click " + at(l.buffer(4)) + "\n" + chooseDestination(2, 0) + "click " + at(l.invert) + "\nclick " +
             at(l.fileEdit) + "\nkey End Shift+Home\ntype other.tga\nclick " + at(l.cancel) + "\n",
         block(9, 0, "keep.tga", 0), 0},
    };
    std::string dir = fresh_dir("options_choices");
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        OptionsRun r = options(dir, k.start, k.script);
        EXPECT_EQ(0, r.cli.status) << r.cli.err;
        EXPECT_NE(std::string::npos, r.cli.out.find("options result: " + std::to_string(k.result)))
            << r.cli.out;
        EXPECT_EQ(k.saved, secondBlock(r.saved));
        EXPECT_EQ(sceneText(block(10, 2, "first.tga", 1), k.saved), r.saved) << "the other block unchanged";
    }
}

// The file field's caption in a picture of the panel.
std::vector<uint8_t> fileCaption(const std::string &path) {
    LoadedImage image;
    std::string error;
    EXPECT_TRUE(image_read(path, image, error, 3)) << error;
    const PanelLayout &l = layout();
    std::vector<uint8_t> px;
    // The caption is centred in a field f + 20 high, so it begins 10 below fileTop and takes f
    // rows.
    int y0 = l.fileTop + (l.f + 20 - l.f) / 2;
    for (int y = y0; y < y0 + l.f && y < image.height; ++y)
        for (int x = 8; x < 8 + l.fileCaptionWidth && x < image.width; ++x)
            for (int c = 0; c < 3; ++c)
                px.push_back(image.pixels[((size_t)y * image.width + x) * 3 + c]);
    return px;
}

TEST(Options, TheDestinationGhostsTheFileFieldAndPictureShowsThePanel) {
    std::string dir = fresh_dir("options_ghost");
    HDC screenDc = GetDC(nullptr);
    bool palette = (GetDeviceCaps(screenDc, RASTERCAPS) & RC_PALETTE) != 0;
    ReleaseDC(nullptr, screenDc);
    std::string suffix = palette ? "8bit" : "24bit";
    std::string picture = qvtest::picturePath("options-panel-" + suffix + ".png");
    OptionsRun r = options(dir, block(9, 1, "Spec000.tga", 0),
                           "shot " + dir + "/opened.png\n" + chooseDestination(2, 1) + "shot " + dir +
                               "/colour.png\n" + chooseDestination(0, 2) + "shot " + dir + "/file.png\n" +
                               chooseDestination(1, 0) + "shot " + picture + "\nkey Escape\n");
    ASSERT_EQ(0, r.cli.status) << r.cli.err;
    // The opened panel gives the normal look of the caption: although the block starts on
    // destination 1, the field is ghosted only once a destination is picked from the menu.
    std::vector<uint8_t> opened = fileCaption(dir + "/opened.png");
    // Empty captions would compare equal and let the equality checks below pass on nothing.
    ASSERT_FALSE(opened.empty());
    EXPECT_NE(opened, fileCaption(dir + "/colour.png")) << "ghosted for the colour destination";
    EXPECT_EQ(opened, fileCaption(dir + "/file.png")) << "drawn normally for the image file";
    EXPECT_EQ(fileCaption(dir + "/colour.png"), fileCaption(picture)) << "ghosted for the alpha destination";
    EXPECT_EQ(block(9, 1, "Spec000.tga", 0), secondBlock(r.saved)) << "Escape cancels";
}

TEST(Options, ClearErrorsForMissingFiltersAndServers) {
    std::string dir = fresh_dir("options_errors");
    write_file(dir + "/two.scene", sceneText(block(9, 0, "a.tga", 0), block(9, 0, "b.tga", 0)));
    // Filters are numbered from 1. A 3 is found wrong only against the scene and fails with 1,
    // while 0 is refused as an argument with 2.
    CliRun r = run_cli({"options", "--scene", dir + "/two.scene", "--filter", "3"});
    EXPECT_EQ(1, r.status);
    EXPECT_NE(std::string::npos, r.err.find("has 2 filters, so there is no filter 3")) << r.err;
    r = run_cli({"options", "--scene", dir + "/two.scene", "--filter", "0"});
    EXPECT_EQ(2, r.status) << "a usage error";
    write_file(dir + "/plain.scene", "QVScene 1\nFilter Test Broken Filter 1\nline\n");
    // test_servers.p has only an ImageFilterHandler row for this filter and no
    // ImageFilterInterface row, the class of specbuf.p's second server, so there is nothing to
    // open its options with.
    r = run_cli({"--module", "testmods/test_servers.p", "options", "--scene", dir + "/plain.scene"});
    EXPECT_EQ(1, r.status);
    EXPECT_NE(std::string::npos, r.err.find("filter 1 (\"Test Broken Filter\") has no options server"))
        << r.err;
    // Only the filter loaded: its own message, and the block saved unchanged.
    r = run_cli(
        {"--module", "specbuf.p", "options", "--scene", dir + "/two.scene", "--save", dir + "/out.scene"});
    // The filter's report of the missing panel services is no failure of the command: it ends with
    // 0 and the result 2, and the scene is still written.
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_NE(std::string::npos, r.err.find("error: Duoooh!: / Unable to activate global 'QVPanelServices'!"))
        << r.err;
    EXPECT_NE(std::string::npos, r.out.find("options result: 2")) << r.out;
    EXPECT_EQ(read_file(dir + "/two.scene"), read_file(dir + "/out.scene"));
}

TEST(Options, ARequesterWithoutAnAnswerEndsTheRunAndSavesNothing) {
    std::string dir = fresh_dir("options_unanswered");
    OptionsRun r = options(dir, block(9, 0, "a.tga", 0),
                           "click " + at(layout().fileArrow) + "\nclick " + at(layout().ok) + "\n");
    EXPECT_EQ(1, r.cli.status);
    EXPECT_NE(
        std::string::npos,
        r.cli.err.find("line 2: a file requester opened with no answer-file or cancel-file queued for it"))
        << r.cli.err;
    EXPECT_EQ("", r.saved) << "nothing saved";
}

// The scene the user wrote, saved onto its own file: a panel that changes
// nothing leaves every byte of it, the block's spelling and a line the
// filter does not know included; a change rewrites the block alone, and a
// name with blanks then reaches the file the filter writes.
TEST(Options, SavingOntoTheScenesOwnFileKeepsWhatTheUserWrote) {
    const PanelLayout &l = layout();
    const std::string scene = read_file(QV_SOURCE_DIR "/tests/corpus/host_scene/commented.scene");
    ASSERT_FALSE(scene.empty());
    // Six lines, as the header says: the filter's five and one it does not know. The name hides
    // the function block() inside this test.
    const std::string block =
        "Filter SpecialBuffer 6\nBuffer 12\nDestination 0\nFile my render.tga\nInvert "
        "0\nSpecial Buffer End\nA line of a later version\n";
    ASSERT_NE(std::string::npos, scene.find(block));
    std::string inverted = scene;
    // Once changed, the block is written anew with the filter's own five lines, so the count drops
    // to 5 and the unknown line is gone.
    inverted.replace(scene.find(block), block.size(),
                     "Filter SpecialBuffer 5\nBuffer 12\nDestination 0\nFile my render.tga\nInvert "
                     "1\nSpecial Buffer End\n");
    // Invert clicked twice saves the scene unchanged, so what counts is the values at the end and
    // not that something was clicked.
    const struct {
        const char *what;
        std::string script, saved;
    } cases[] = {
        {"Cancel after edits",
         "click " + at(l.buffer(1)) + "\nclick " + at(l.invert) + "\nclick " + at(l.fileEdit) +
             "\nkey End Shift+Home\ntype other.tga\nclick " + at(l.cancel) + "\n",
         scene},
        {"Escape", "key Escape\n", scene},
        {"Ok without a change", "click " + at(l.ok) + "\n", scene},
        {"Ok after changes undone",
         "click " + at(l.invert) + "\nclick " + at(l.invert) + "\nclick " + at(l.ok) + "\n", scene},
        {"Ok with invert", "click " + at(l.invert) + "\nclick " + at(l.ok) + "\n", inverted},
    };
    std::string dir = fresh_dir("options_own_file");
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        write_file(dir + "/my.scene", scene);
        write_file(dir + "/input.txt", "wait-window Special Buffer Control\n" + k.script);
        CliRun r = run_cli({"options", "--scene", dir + "/my.scene", "--input", dir + "/input.txt", "--save",
                            dir + "/my.scene"});
        EXPECT_EQ(0, r.status) << r.err;
        EXPECT_EQ(k.saved, read_file(dir + "/my.scene"));
    }
    // The saved name loads whole and names the file the filter writes.
    CliRun r =
        run_cli({"--module", "specbuf.p", "render", "--scene", dir + "/my.scene", "--out", dir + "/out"});
    ASSERT_EQ(0, r.status) << r.err;
    // my.scene is what the last case left, with destination 0, so the filter writes its image
    // itself, under the output folder. A name cut at its blank would leave a file "my".
    EXPECT_TRUE(std::filesystem::is_regular_file(dir + "/out/my render.tga")) << r.out;
    EXPECT_FALSE(std::filesystem::exists(dir + "/out/my"));
}

TEST(Options, ASaveThatCannotBeWrittenIsRefusedBeforeThePanelOpens) {
    namespace fs = std::filesystem;
    std::string dir = fresh_dir("options_save_check");
    const std::string ok = "click " + at(layout().ok) + "\n";
    // Each run below begins with a click on Depth, so a saved file shows 12 in place of the 9 it
    // started with.
    const std::string edited = block(12, 0, "a.tga", 0);
    const std::string savedScene = sceneText(block(10, 2, "first.tga", 1), edited);
    fs::create_directories(dir + "/folder");
    const struct {
        const char *what;
        std::string save, before;  // `before`: the file's text before the run, if it is there
        bool readOnly;
        std::string script;
        int status;
        std::string error;  // what standard error must say; empty: nothing
        bool fileAfter;     // whether `save` is a file after the run
        std::string after;  // and then its text
    } cases[] = {
        {"a missing folder", dir + "/missing/out.scene", "", false, ok, 1,
         "qvhost options: cannot write the scene to " + dir + "/missing/out.scene: the folder " + dir +
             "/missing does not exist\n",
         false, ""},
        {"a folder given as the file", dir + "/folder", "", false, ok, 1,
         "qvhost options: cannot write the scene to " + dir + "/folder: it is a folder\n", false, ""},
        {"a read-only file", dir + "/readonly.scene", "kept\n", true, ok, 1,
         "qvhost options: cannot write the scene to " + dir + "/readonly.scene: the file is read-only\n",
         true, "kept\n"},
        {"a writable file is replaced", dir + "/writable.scene", "old\n", false, ok, 0, "", true, savedScene},
        {"a new file in a writable folder", dir + "/new.scene", "", false, ok, 0, "", true, savedScene},
        {"a run that fails after the check leaves no file", dir + "/never.scene", "", false,
         "click " + at(layout().fileArrow) + "\n" + ok, 1, "", false, ""},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        if (!k.before.empty()) write_file(k.save, k.before);
        if (k.readOnly) {
            ASSERT_TRUE(SetFileAttributesA(k.save.c_str(), FILE_ATTRIBUTE_READONLY));
        }
        OptionsRun r = options(dir, block(9, 0, "a.tga", 0),
                               "click " + at(layout().buffer(4)) + "\n" + k.script, k.save);
        // Windows does not delete a read-only file, so the attribute is taken off again for the
        // next run's cleaning of the folder.
        if (k.readOnly) SetFileAttributesA(k.save.c_str(), FILE_ATTRIBUTE_NORMAL);
        EXPECT_EQ(k.status, r.cli.status) << r.cli.err;
        // Only refusals that come before the panel give their whole text. The last case fails
        // later, in the input script, and its message is not compared here.
        if (!k.error.empty()) {
            EXPECT_EQ(k.error, r.cli.err);
            EXPECT_EQ("", r.cli.out) << "the panel never opened";
        }
        // In the last case the check has passed and the run then fails, so a file left by the
        // check itself would show here.
        EXPECT_EQ(k.fileAfter, fs::is_regular_file(k.save));
        if (k.fileAfter) {
            EXPECT_EQ(k.after, r.saved);
        }
        EXPECT_FALSE(fs::exists(k.save + ".tmp")) << "no new text left beside it";
    }
    // Checking the target must neither create a missing folder nor leave a trial file in the one
    // given.
    EXPECT_FALSE(fs::exists(dir + "/missing"));
    EXPECT_TRUE(fs::is_empty(dir + "/folder"));
}

}  // namespace
