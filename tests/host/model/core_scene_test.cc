// The scene model and the scene file.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "host/model/scene.h"
#include "host/model/scene_file.h"
#include "tests/support/host_test_util.h"

namespace {

// Tests the scene calls that edit a Scene in memory, then the text form those scenes are written
// to and read from. The model tests act on small scenes directly; the file tests run values
// through scene_format and scene_parse and compare texts as well as fields. sample() feeds the
// round trip, the save and load and the truncation tests. A parsed Scene also carries the lines it
// came from in its source member, which scene_format uses to write unchanged lines back as they
// stood; the later tests compare that output with text written after source is reset.
Scene sample() {
    Scene s;
    scene_set_size(s, 64, 48);
    scene_set_frames(s, -2, 10);
    // 23.976 has no exact binary value and is compared with EXPECT_EQ after parsing, so the text
    // must carry enough digits to give back the same double.
    scene_set_frame_rate(s, 23.976);
    s.ambient = 0.25;
    s.background = Vec3{0.1, 0.2, 0.3};
    int cam = scene_add_item(s, ITEM_CAMERA, "Camera");
    scene_set_channel(s, cam, CH_POSITION, Vec3{0, 1, -6});
    scene_item(s, cam)->zoom = 1.5;
    int group = scene_add_item(s, ITEM_NULL, "Group of things");
    scene_set_key(s, group, CH_ROTATION, 1, Vec3{0, 0, 0});
    scene_set_key(s, group, CH_ROTATION, 10, Vec3{90.5, 0, 0});
    scene_item(s, group)->smooth = true;
    scene_item(s, group)->pivot = Vec3{0, -1, 0.25};
    int ball = scene_add_item(s, ITEM_OBJECT, "Ball");
    scene_set_parent(s, ball, group);
    scene_set_channel(s, ball, CH_SCALE, Vec3{0.5, 0.5, 0.5});
    scene_item(s, ball)->colour = Vec3{1, 0.1234567890123, 0};
    scene_item(s, ball)->special = 77;
    int box = scene_add_item(s, ITEM_OBJECT, "Box");
    scene_item(s, box)->shape = SHAPE_BOX;
    scene_item(s, box)->hidden = true;
    int light = scene_add_item(s, ITEM_LIGHT, "Key");
    scene_item(s, light)->intensity = 0.8;
    scene_item(s, light)->colour = Vec3{1, 0.5, 0.25};
    scene_select(s, ball);
    scene_add_image(s, "Backdrop", "images/back drop.tga");
    // Settings lines that look like scene entries must stay settings.
    scene_add_filter(s, "SpecialBuffer",
                     {"Buffer 9", "", "End", "Filter Other 3", "  indented  ", "Special Buffer End"});
    // A filter with no settings must come back with an empty list, not with one blank line.
    scene_add_filter(s, "Empty Filter", {});
    return s;
}

// Uses EXPECT because ASSERT returns without a value and cannot stand in a function that returns a
// string. After a failure the test goes on with whatever text holds.
std::string formatted(const Scene &s) {
    std::string text, error;
    EXPECT_TRUE(scene_format(s, text, error)) << error;
    return text;
}

}  // namespace

// Ids count up from 1 here: A, B and C get 1, 2 and 3, and the refused additions use none up. 0 is
// both the refusal result and the empty selection.
TEST(SceneModel, NamesAreUniqueAndDeletingAnItemKeepsItsChildren) {
    Scene s;
    int a = scene_add_item(s, ITEM_NULL, "A");
    int b = scene_add_item(s, ITEM_OBJECT, "B");
    int c = scene_add_item(s, ITEM_LIGHT, "C");
    EXPECT_EQ(scene_add_item(s, ITEM_OBJECT, "A"), 0);
    // In the text form a name takes the rest of its line, so a line break would split it and
    // blanks at its ends would be hard to tell from layout. Refusing such names here keeps the
    // scene writable.
    for (const char *bad : {"", " A", "B ", "two\nlines", "cr\r"})
        EXPECT_EQ(scene_add_item(s, ITEM_OBJECT, bad), 0) << bad;
    EXPECT_FALSE(scene_add_image(s, "Pic", "ends with a blank "));
    EXPECT_FALSE(scene_rename(s, b, "A"));
    EXPECT_TRUE(scene_rename(s, b, "Bee"));
    EXPECT_TRUE(scene_set_parent(s, b, a));
    EXPECT_TRUE(scene_set_parent(s, c, b));
    // The chain is now c under b under a, so putting a under c would leave a walk up the parents
    // without an end.
    EXPECT_FALSE(scene_set_parent(s, a, c)) << "a loop";
    EXPECT_FALSE(scene_set_parent(s, a, a));
    EXPECT_TRUE(scene_select(s, b));
    EXPECT_TRUE(scene_delete_item(s, b));
    EXPECT_EQ(scene_item(s, c)->parent, a) << "the child moves up to the deleted item's parent";
    EXPECT_EQ(s.selected, 0);
    // The name is free again once its item is gone, but the new item gets 4, so an old id of 2
    // does not start to mean this one.
    EXPECT_EQ(scene_add_item(s, ITEM_OBJECT, "Bee"), 4) << "ids are not reused";
}

TEST(SceneModel, ChannelsHoldBeforeTheFirstKeyAndInterpolateBetweenKeys) {
    Scene s;
    int id = scene_add_item(s, ITEM_OBJECT, "Ball");
    scene_set_channel(s, id, CH_POSITION, Vec3{7, 7, 7});
    EXPECT_EQ(scene_channel_at(*scene_item(s, id), CH_POSITION, 3).x, 7) << "no keys: the unkeyed value";
    scene_set_key(s, id, CH_POSITION, 10, Vec3{10, 0, 0});
    scene_set_key(s, id, CH_POSITION, 0, Vec3{0, 0, 0});
    scene_set_key(s, id, CH_POSITION, 20, Vec3{0, 5, 0});
    scene_set_key(s, id, CH_POSITION, 10, Vec3{20, 0, 0});  // replaces
    const SceneItem &it = *scene_item(s, id);
    ASSERT_EQ(it.keys[CH_POSITION].size(), 3u);
    // After the replacement the keys in x and y are (0, 0) at frame 0, (20, 0) at 10 and (0, 5) at
    // 20. Frame 15 lies halfway between the last two: x = (20 + 0) / 2 = 10 and y = (0 + 5) / 2 =
    // 2.5. Frames -5 and 40 lie outside the keys and hold the nearest one.
    struct {
        double frame, x, y;
    } cases[] = {{-5, 0, 0}, {0, 0, 0}, {5, 10, 0}, {10, 20, 0}, {15, 10, 2.5}, {40, 0, 5}};
    for (auto c : cases) {
        Vec3 v = scene_channel_at(it, CH_POSITION, c.frame);
        EXPECT_DOUBLE_EQ(v.x, c.x) << "frame " << c.frame;
        EXPECT_DOUBLE_EQ(v.y, c.y) << "frame " << c.frame;
    }
    EXPECT_TRUE(scene_remove_key(s, id, CH_POSITION, 10));
    EXPECT_FALSE(scene_remove_key(s, id, CH_POSITION, 10));
    EXPECT_EQ(scene_item(s, id)->base[CH_SCALE].x, 1) << "new items have unit scale";
}

// Between two keys the smooth curve is a cubic set by the values and slopes at both ends. An inner
// key's slope is that of the line between its two neighbours; the end keys have slope 0, which
// matches the value held outside them.
TEST(SceneModel, SmoothKeysPassThroughTheKeysWithoutCorners) {
    Scene s;
    int id = scene_add_item(s, ITEM_NULL, "N");
    for (auto k : {std::pair<int, double>{0, 0}, {10, 10}, {20, 30}, {30, 30}})
        scene_set_key(s, id, CH_POSITION, k.first, Vec3{k.second, 0, 0});
    SceneItem &it = *scene_item(s, id);
    it.smooth = true;
    auto x = [&](double frame) { return scene_channel_at(it, CH_POSITION, frame).x; };
    for (auto held : {std::pair<int, double>{-5, 0}, {0, 0}, {10, 10}, {20, 30}, {30, 30}, {35, 30}})
        EXPECT_DOUBLE_EQ(x(held.first), held.second) << "frame " << held.first;
    // Slopes per frame: 0 at the first key, (30 - 0) / 20 at frame 10, (30 - 10) / 20 at frame 20, 0 at the
    // last.
    EXPECT_DOUBLE_EQ(x(5), 0.5 * 0 + 0.125 * 10 * 0 + 0.5 * 10 - 0.125 * 10 * 1.5);
    // Halfway through a span of 10 frames each value weighs 0.5, and the slopes weigh 0.125 * 10
    // and -0.125 * 10. Slope 1 at frame 20 gives 30 + 1.25 = 31.25 although both keys are 30; the
    // check at frame 5 works out as 5 - 1.875 = 3.125.
    EXPECT_DOUBLE_EQ(x(25), 30 + 0.125 * 10 * 1) << "overshoots where the curve runs on";
    const double h = 1e-4;
    // Compares the slope just after the key with the slope just before it. Linear keys would fail:
    // their slopes are 1 and 2 around frame 10, and 2 and 0 around frame 20.
    for (int frame : {10, 20})
        EXPECT_NEAR((x(frame + h) - x(frame)) / h, (x(frame) - x(frame - h)) / h, 1e-3)
            << "no corner at " << frame;
    EXPECT_NEAR((x(h) - x(0)) / h, 0, 1e-3) << "eases out of the held value";
    it.smooth = false;
    EXPECT_DOUBLE_EQ(x(5), 5);
}

TEST(SceneModel, TheFrameRateMustBeAboveZero) {
    Scene s;
    // NaN compares false with every number, so a plain test for a rate at or below 0 would let it
    // through; infinity is above 0 and has to be refused as well.
    for (double bad : {0.0, -24.0, std::nan(""), HUGE_VAL})
        EXPECT_FALSE(scene_set_frame_rate(s, bad)) << bad;
    EXPECT_EQ(s.frameRate, 30);
    EXPECT_TRUE(scene_set_frame_rate(s, 12.5));
    EXPECT_EQ(s.frameRate, 12.5);
}

// Equal texts alone would not reveal a field that scene_format leaves out, as it would be absent
// from both. The field checks after the comparison cover that.
TEST(SceneFile, FormattedTextParsesBackToTheSameText) {
    Scene s = sample();
    std::string text = formatted(s);
    Scene back;
    std::string error;
    ASSERT_TRUE(scene_parse(text, "text", back, error)) << error << "\n" << text;
    EXPECT_EQ(formatted(back), text);
    ASSERT_EQ(back.filters.size(), 2u);
    EXPECT_EQ(back.filters[0].settings, s.filters[0].settings);
    EXPECT_EQ(back.filters[1].server, "Empty Filter");
    EXPECT_TRUE(back.filters[1].settings.empty());
    EXPECT_EQ(scene_find_item(back, "Ball")->parent, scene_find_item(back, "Group of things")->id);
    EXPECT_EQ(back.selected, scene_find_item(back, "Ball")->id);
    EXPECT_EQ(back.images[0].path, "images/back drop.tga");
    EXPECT_EQ(scene_find_item(back, "Ball")->colour.y, 0.1234567890123) << "numbers keep every digit";
    EXPECT_EQ(back.firstFrame, -2);
    EXPECT_EQ(back.frameRate, 23.976);
    const SceneItem &group = *scene_find_item(back, "Group of things");
    EXPECT_TRUE(group.smooth);
    EXPECT_EQ(group.pivot.z, 0.25);
    EXPECT_TRUE(scene_find_item(back, "Box")->hidden);
    EXPECT_FALSE(scene_find_item(back, "Ball")->hidden || scene_find_item(back, "Ball")->smooth);
    EXPECT_EQ(scene_find_item(back, "Key")->colour.y, 0.5);
}

TEST(SceneFile, FilesWithoutTheLaterEntriesGetTheirDefaults) {
    Scene s;
    std::string error;
    ASSERT_TRUE(
        scene_parse("QVScene 1\nFrames 1 9\nItem 1 Lamp\n  Intensity 2\nEnd\n"
                    "Item 0 Ball\n  Key 1 Position 0 0 0\n  Key 9 Position 8 0 0\nEnd\n",
                    "old", s, error))
        << error;
    EXPECT_EQ(s.frameRate, 30);
    const SceneItem &lamp = *scene_find_item(s, "Lamp");
    EXPECT_EQ(lamp.colour.x + lamp.colour.y + lamp.colour.z, 3) << "lights are white";
    const SceneItem &ball = *scene_find_item(s, "Ball");
    EXPECT_FALSE(ball.hidden || ball.smooth);
    EXPECT_EQ(ball.pivot.x + ball.pivot.y + ball.pivot.z, 0);
    // Linear from 0 at frame 1 to 8 at frame 9: 8 * (3 - 1) / (9 - 1) = 2. The smooth curve would
    // give 1.25 here, so the check tells the two apart.
    EXPECT_DOUBLE_EQ(scene_channel_at(ball, CH_POSITION, 3).x, 2) << "keys stay linear";
}

TEST(SceneFile, SaveAndLoadThroughAFile) {
    std::string dir = fresh_dir("scene_file");
    Scene s = sample(), back;
    std::string error;
    ASSERT_TRUE(scene_save(dir + "/a.scene", s, error)) << error;
    ASSERT_TRUE(scene_save(dir + "/a.scene", s, error)) << "replacing an existing file: " << error;
    ASSERT_TRUE(scene_load(dir + "/a.scene", back, error)) << error;
    EXPECT_EQ(formatted(back), formatted(s));
    EXPECT_FALSE(scene_load(dir + "/missing.scene", back, error));
    EXPECT_NE(error.find("missing.scene"), std::string::npos) << error;
    EXPECT_FALSE(scene_save(dir + "/no/such/dir/a.scene", s, error));
}

// A comment may stand even before the header line. The settings line must lose its carriage return
// too, or the comparison with "line one" would fail.
TEST(SceneFile, WindowsLineEndsAndCommentsAreAccepted) {
    Scene s;
    std::string error;
    ASSERT_TRUE(scene_parse("# made by hand\r\nQVScene 1\r\nSize 10 20\r\n\r\nFilter F 1\r\nline one\r\n",
                            "t", s, error))
        << error;
    EXPECT_EQ(s.height, 20);
    ASSERT_EQ(s.filters.size(), 1u);
    EXPECT_EQ(s.filters[0].settings[0], "line one");
}

TEST(SceneFile, ErrorsNameTheLineAndLeaveTheSceneAlone) {
    struct Case {
        const char *text;
        const char *expected;
    } cases[] = {
        {"", "line 1: not a scene file"},
        {"Size 1 1\n", "line 1: not a scene file"},
        {"QVScene 2\n", "line 1: unsupported scene format version"},
        {"QVScene 1\nSize 0 10\n", "line 2: image size must be 1 to 4096"},
        {"QVScene 1\nSize 10 4097\n", "line 2: image size"},
        {"QVScene 1\nSize 10\n", "line 2: Size takes 2 whole numbers"},
        {"QVScene 1\nSize 10 1x\n", "line 2: not a whole number: 1x"},
        {"QVScene 1\nFrames 5 1\n", "line 2: frame range must run forwards"},
        {"QVScene 1\nAmbient nan\n", "line 2: not a number: nan"},
        {"QVScene 1\nFrameRate 0\n", "line 2: FrameRate must be above 0"},
        {"QVScene 1\nFrameRate\n", "line 2: FrameRate takes 1 number"},
        {"QVScene 1\nItem 0 X\nHidden 1\nEnd\n", "line 3: Hidden takes nothing"},
        {"QVScene 1\nItem 0 X\nPivot 1 2\nEnd\n", "line 3: Pivot takes 3 numbers"},
        {"QVScene 1\nColour 1 1 1\n", "line 2: unknown entry \"Colour\""},
        {"QVScene 1\nItem 4 X\nEnd\n", "line 2: Item takes a kind from 0 to 3"},
        {"QVScene 1\nItem 0 X\nEnd\nItem 1 X\nEnd\n", "line 4: a second item named \"X\""},
        {"QVScene 1\nItem 0 X\nShape cone\nEnd\n", "line 3: Shape takes none, sphere, box or plane"},
        {"QVScene 1\nItem 0 X\nSpecial 256\nEnd\n", "line 3: Special takes a value from 0 to 255"},
        {"QVScene 1\nItem 0 X\nKey 1 Size 1 2 3\nEnd\n", "line 3: Key takes a frame"},
        {"QVScene 1\nItem 0 X\nPosition 1 2\n", "line 3: Position takes 3 numbers"},
        {"QVScene 1\nItem 0 X\n", "item \"X\" has no End"},
        {"QVScene 1\nItem 0 X\nParent Y\nEnd\n", "line 3: no item named \"Y\" to be the parent"},
        {"QVScene 1\nItem 3 A\nParent B\nEnd\nItem 3 B\nParent A\nEnd\n",
         "line 6: parent \"A\" would make a loop"},
        {"QVScene 1\nSelected Nobody\n", "line 2: no item named \"Nobody\" to select"},
        {"QVScene 1\nImage Pic\nEnd\n", "line 3: image \"Pic\" has no File"},
        {"QVScene 1\nFilter F\n", "line 2: Filter takes a server name and a line count"},
        {"QVScene 1\nFilter F -1\n", "line 2: Filter line count must be a whole number"},
        {"QVScene 1\nFilter F 3\nBuffer 9\n",
         "line 2: settings block of \"F\" announces 3 lines but the file ends after 1"},
    };
    for (const Case &c : cases) {
        Scene s;
        // None of the texts sets a width of 99, so a parse that stored values before it had
        // accepted the whole text would show up as a change.
        s.width = 99;
        std::string error;
        EXPECT_FALSE(scene_parse(c.text, "t.scene", s, error)) << c.text;
        EXPECT_NE(error.find(c.expected), std::string::npos) << "text:\n" << c.text << "error: " << error;
        EXPECT_EQ(error.rfind("t.scene, line ", 0), 0u) << error;
        EXPECT_EQ(s.width, 99) << "scene changed by a failed parse: " << c.text;
    }
}

// A Filter entry announces its number of lines, so a setting with a break inside would count as 1
// but fill 2, and its second half would be read as the next entry. scene_add_filter takes such
// text; the refusal comes from scene_format.
TEST(SceneFile, SettingsWithALineBreakAreRefusedOnSaving) {
    Scene s;
    scene_add_filter(s, "F", {"two\nlines"});
    std::string text, error;
    EXPECT_FALSE(scene_format(s, text, error));
    EXPECT_NE(error.find("line break"), std::string::npos) << error;
    Scene named;
    scene_add_filter(named, "Two\nLines", {});
    EXPECT_FALSE(scene_format(named, text, error));
}

TEST(SceneFile, EveryTruncationParsesOrFailsCleanly) {
    std::string text = formatted(sample());
    size_t parsed = 0;
    for (size_t length = 0; length < text.size(); ++length) {
        Scene s;
        s.width = 99;
        std::string error;
        if (scene_parse(text.substr(0, length), "cut", s, error)) {
            ++parsed;
        } else {
            EXPECT_EQ(error.rfind("cut, line ", 0), 0u) << length << ": " << error;
            EXPECT_EQ(s.width, 99) << length;
        }
    }
    // Without these two bounds the loop would also pass if the parser refused every prefix or
    // accepted every one.
    EXPECT_GT(parsed, 0u);
    EXPECT_LT(parsed, text.size() / 2) << "most cuts leave a block open";
}

namespace {

// A scene as a user writes it: comments and blank lines everywhere, odd
// indents, entries left at their defaults, every kind of block.
const char kHandWritten[] = R"(# A scene written by hand
QVScene 1

# picture
Size 64 48
Frames  1 10
Ambient 0.25

# the camera looks at the ball
Item 2 Camera
  Position 0 1 -6
  # wide
  Zoom 1.5
End

Item 3 Rig
	Key 1 Rotation 0 0 0
	Key 10 Rotation 90 0 0
	Smooth
End

Item 0 Ball
  Parent Rig
  Scale 0.5 0.5 0.5
  Colour 1 0 0
  Special 77
End

Item 1 Lamp
  Position 0 5 0
  Intensity 0.8
  Hidden
End

Selected Ball

# backdrop
Image Back drop
  # a picture with a blank in its name
  File images/back drop.tga
End

Filter SpecialBuffer 7
Buffer 12
Destination 0
File my render.tga
Invert 0
Special Buffer End

# a settings line, not a comment
# the end
)";

Scene parsed(const std::string &text) {
    Scene s;
    std::string error;
    EXPECT_TRUE(scene_parse(text, "t", s, error)) << error;
    return s;
}

// The scene's text as if it had never been read from a file.
std::string afresh(Scene s) {
    // s is a copy, so the caller's scene keeps its lines. Without them two scenes can be compared
    // by their values, whatever text they were read from.
    s.source = SceneSource();
    return formatted(s);
}

// Changes apply in order, each to the first match in the text left by the ones before it, so a
// pattern must be long enough to match first at the place meant. A pattern that is not found fails
// the test and is skipped, because replace at npos would throw.
std::string replaced(std::string text, const std::vector<std::pair<std::string, std::string>> &changes) {
    for (const auto &c : changes) {
        size_t at = text.find(c.first);
        EXPECT_NE(at, std::string::npos) << c.first;
        if (at != std::string::npos) text.replace(at, c.first.size(), c.second);
    }
    return text;
}

int id_of(const Scene &s, const char *name) { return scene_find_item(s, name)->id; }

}  // namespace

TEST(SceneFile, ASceneReadFromTextIsWrittenBackAsItStood) {
    const std::string lf = kHandWritten;
    std::string crlf;
    for (char c : lf)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    // The two shortened forms lose their final line end, one character or two, so the closing
    // comment line stops where the text does and must be written back that way.
    for (const std::string &text : {lf, crlf, lf.substr(0, lf.size() - 1), crlf.substr(0, crlf.size() - 2)}) {
        Scene s = parsed(text);
        EXPECT_EQ(text, formatted(s));
        EXPECT_EQ(afresh(parsed(formatted(s))), afresh(s));
    }
    // A changed line keeps the file's line ends.
    Scene s = parsed(crlf);
    scene_set_channel(s, id_of(s, "Ball"), CH_SCALE, Vec3{2, 2, 2});
    EXPECT_EQ(replaced(crlf, {{"Scale 0.5 0.5 0.5", "Scale 2 2 2"}}), formatted(s));
}

TEST(SceneFile, EditsRewriteOnlyTheirOwnLines) {
    // A new item is written with its values spelled out, defaults included, after a blank line and
    // a comment with its kind. Items read from text go on leaving out what the user left out.
    const std::string newLight =
        "\n# light\nItem 1 Fill\n  Position 0 0 0\n  Rotation 0 0 0\n  Scale 1 1 1\n"
        "  Pivot 0 0 0\n  Colour 1 1 1\n  Intensity 1\nEnd\n";
    const std::string lampEnd = "  Hidden\nEnd\n";
    // Each case makes its edit and lists the only differences allowed from kHandWritten. The rest,
    // odd spacing such as the two blanks after Frames included, has to come back character for
    // character.
    const struct {
        const char *what;
        std::function<void(Scene &)> edit;
        std::vector<std::pair<std::string, std::string>> changes;
    } cases[] = {
        {"a changed line keeps its indent",
         [](Scene &s) {
             scene_set_key(s, id_of(s, "Rig"), CH_ROTATION, 10, Vec3{45, 0, 0});
         },
         {{"\tKey 10 Rotation 90 0 0", "\tKey 10 Rotation 45 0 0"}}},
        {"a new key follows the line before it",
         [](Scene &s) {
             scene_set_key(s, id_of(s, "Camera"), CH_POSITION, 5, Vec3{1, 1, 1});
         },
         {{"  Position 0 1 -6\n", "  Position 0 1 -6\n  Key 5 Position 1 1 1\n"}}},
        {"an entry left at its default and then changed",
         [](Scene &s) {
             // Lamp has no Rotation line, and its default of 0 does not call for one. The changed
             // value does, and its line goes right after Position, the order new items use.
             scene_set_channel(s, id_of(s, "Lamp"), CH_ROTATION, Vec3{0, 90, 0});
         },
         {{"  Position 0 5 0\n", "  Position 0 5 0\n  Rotation 0 90 0\n"}}},
        {"a scene entry left at its default and then changed",
         [](Scene &s) { scene_set_frame_rate(s, 25); },
         {{"Frames  1 10\n", "Frames  1 10\nFrameRate 25\n"}}},
        {"a renamed item and the lines naming it",
         [](Scene &s) { scene_rename(s, id_of(s, "Rig"), "Turntable"); },
         {{"Item 3 Rig", "Item 3 Turntable"}, {"  Parent Rig", "  Parent Turntable"}}},
        {"an entry switched off",
         [](Scene &s) { scene_item(s, id_of(s, "Rig"))->smooth = false; },
         {{"\tSmooth\n", ""}}},
        {"a deleted item takes its lines and the comments inside it",
         [](Scene &s) { scene_delete_item(s, id_of(s, "Camera")); },
         {{"Item 2 Camera\n  Position 0 1 -6\n  # wide\n  Zoom 1.5\nEnd\n", ""}}},
        {"a new item follows the last one",
         [](Scene &s) { scene_add_item(s, ITEM_LIGHT, "Fill"); },
         {{lampEnd, lampEnd + newLight}}},
        {"the selection moves after a new item it selects",
         [](Scene &s) { scene_select(s, scene_add_item(s, ITEM_LIGHT, "Fill")); },
         {{"Selected Ball\n", ""}, {lampEnd, lampEnd + newLight + "\nSelected Fill\n"}}},
        {"the selection of an item above it stays in its line",
         [](Scene &s) { scene_select(s, id_of(s, "Camera")); },
         {{"Selected Ball", "Selected Camera"}}},
        {"no selection", [](Scene &s) { scene_select(s, 0); }, {{"Selected Ball\n", ""}}},
        {"a removed image takes the comment inside it",
         [](Scene &s) { scene_remove_image(s, "Back drop"); },
         {{"Image Back drop\n  # a picture with a blank in its name\n  File images/back drop.tga\nEnd\n",
           ""}}},
        {"new filter settings replace the block in its place",
         [](Scene &s) {
             // The old count of 7 covers the blank line and the line starting with #, so both are
             // settings and go with the block. The new header says 4, and "# the end", outside the
             // count, stays.
             scene_set_filter_settings(s, 0, {"Buffer 9", "Destination 1", "File a b.tga", "Invert 0"});
         },
         {{"Filter SpecialBuffer 7\nBuffer 12\nDestination 0\nFile my render.tga\nInvert 0\nSpecial Buffer "
           "End\n\n# a settings line, not a comment\n",
           "Filter SpecialBuffer 4\nBuffer 9\nDestination 1\nFile a b.tga\nInvert 0\n"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Scene s = parsed(kHandWritten);
        c.edit(s);
        std::string text = formatted(s);
        EXPECT_EQ(replaced(kHandWritten, c.changes), text);
        EXPECT_EQ(afresh(parsed(text)), afresh(s)) << "loads as the scene that was saved";
    }
}

// An image removed and added again under its name goes to the end of the
// list, which its block in the file cannot show: the scene is then written
// as new, so that it still loads as the same scene.
TEST(SceneFile, ASceneTheOldLinesCannotCarryIsWrittenAfresh) {
    Scene s = parsed("QVScene 1\n# two images\nImage A\nFile a.tga\nEnd\nImage B\nFile b.tga\nEnd\n");
    // Removing and adding turns the order A, B into B, A. Blocks kept in their old places would
    // load as A, B again.
    scene_remove_image(s, "A");
    scene_add_image(s, "A", "a2.tga");
    EXPECT_EQ(afresh(s), formatted(s));
}

// An image pointed at another file keeps its place: saved, only its File
// line changes.  What is refused changes nothing.
TEST(SceneFile, AnImageGivenAnotherFileKeepsItsPlaceAndTheUsersLines) {
    const std::string text =
        "QVScene 1\n# two images\nImage A\n  # the first\n  File a.tga\nEnd\n\nImage B\nFile b.tga\nEnd\n";
    Scene s = parsed(text);
    // Removing A and adding it again would move it to the end; this call leaves it first, so the
    // user's lines can still carry the scene.
    ASSERT_TRUE(scene_set_image_path(s, "A", "images/a 2.tga"));
    EXPECT_EQ(replaced(text, {{"File a.tga", "File images/a 2.tga"}}), formatted(s));
    EXPECT_FALSE(scene_set_image_path(s, "C", "c.tga")) << "no such image";
    EXPECT_FALSE(scene_set_image_path(s, "B", "ends with a blank ")) << "a path the file cannot carry";
    ASSERT_EQ(s.images.size(), 2u);
    EXPECT_EQ(s.images[0].name + " " + s.images[1].name + " " + s.images[1].path, "A B b.tga");
}
