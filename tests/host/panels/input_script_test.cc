// Parsing the input scripts of `qvhost run-plugin --input`.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "host/panels/input_script.h"

namespace {

// Gives script text to parseInputScript and checks either the commands it yields or the exact
// error message. Good scripts go through parse(), which reports a failure without stopping the
// test, so its callers assert the number of commands before they index into them. Bad scripts are
// run from a table that pairs each one with its message. Key names and quoted captions are also
// written out and parsed again, so that the writing and reading sides stay in step.
std::vector<InputCommand> parse(const std::string &text) {
    std::vector<InputCommand> commands;
    std::string error;
    EXPECT_TRUE(parseInputScript(text, commands, error)) << error;
    return commands;
}

TEST(InputScript, CommandsAndTheirArguments) {
    auto c = parse(
        "# a comment\n"
        "\n"
        "wait-window Panel Demo\n"
        "click 10 20\n"
        "click 5 6 right shift ctrl alt\n"
        "press 1 2 middle\n"
        "move 3 4\n"
        "release middle\n"
        "key Enter Shift+Tab a Keypad7 F12 Ctrl+s\n"
        "type 12 abc #not a comment\r\n"
        "shot out.png\n"
        "  sleep 250\n");
    ASSERT_EQ(10u, c.size());
    EXPECT_EQ(InputCommand::WaitWindow, c[0].kind);
    EXPECT_EQ("Panel Demo", c[0].text);
    EXPECT_EQ(3, c[0].line);
    EXPECT_EQ(InputCommand::Click, c[1].kind);
    EXPECT_EQ(10, c[1].x);
    EXPECT_EQ(20, c[1].y);
    // Buttons are numbered 1 left, 2 middle and 3 right, and a click that names none uses the left
    // one.
    EXPECT_EQ(1, c[1].button);
    EXPECT_EQ(3, c[2].button);
    // Modifiers are bits that add up, and they may follow the button in any order.
    EXPECT_EQ(INPUT_SHIFT | INPUT_CTRL | INPUT_ALT, c[2].modifiers);
    EXPECT_EQ(InputCommand::Press, c[3].kind);
    EXPECT_EQ(2, c[3].button);
    EXPECT_EQ(InputCommand::Move, c[4].kind);
    EXPECT_EQ(InputCommand::Release, c[5].kind);
    EXPECT_EQ(2, c[5].button);
    ASSERT_EQ(6u, c[6].keys.size());
    // Named keys are held as Windows virtual-key codes in vk, such as 0x67 for Keypad7 (0x60 + 7)
    // and 0x7B for F12 (0x70 + 11), while a single character is held in ch.
    EXPECT_EQ(0x0D, c[6].keys[0].vk);
    EXPECT_EQ(0x09, c[6].keys[1].vk);
    EXPECT_EQ(INPUT_SHIFT, c[6].keys[1].modifiers);
    EXPECT_EQ('a', c[6].keys[2].ch);
    EXPECT_EQ(0x67, c[6].keys[3].vk);
    EXPECT_EQ(0x7B, c[6].keys[4].vk);
    EXPECT_EQ('s', c[6].keys[5].ch);
    EXPECT_EQ(INPUT_CTRL, c[6].keys[5].modifiers);
    // Within typed text a # is an ordinary character, and the carriage return of a CR LF line end
    // is dropped.
    EXPECT_EQ("12 abc #not a comment", c[7].text);
    EXPECT_EQ("out.png", c[8].text);
    EXPECT_EQ(250, c[9].ms);
    EXPECT_EQ(12, c[9].line);
}

TEST(InputScript, FileAnswersKeepTheWholePath) {
    // A path runs to the end of its line, so blanks in it need no quotes, unlike those in a
    // click-control caption.
    auto c = parse(
        "answer-file C:\\My Renders\\depth pass.tga  \n"
        "cancel-file\n");
    ASSERT_EQ(2u, c.size());
    EXPECT_EQ(InputCommand::AnswerFile, c[0].kind);
    EXPECT_EQ("C:\\My Renders\\depth pass.tga", c[0].text) << "inner blanks kept, the ends trimmed";
    EXPECT_EQ(InputCommand::CancelFile, c[1].kind);
    EXPECT_EQ(2, c[1].line);
}

TEST(InputScript, ChecksAndControlsByCaption) {
    // A number after the .png name is the tolerance, while the blank in "panel end.png" belongs to
    // the name.
    auto c = parse(
        "check-pixel 10 20 255 128 0\n"
        "check-pixel 1 2 3 4 5 6\n"
        "check-shot refs/panel end.png\n"
        "check-shot panel.png 12\n"
        "check-info Count: 7 \n"
        "check-title  Panel Demo \n"
        "click-control Count\n"
        "click-control \"Save File\" 2\n"
        "click-control Offset 3\n");
    ASSERT_EQ(9u, c.size());
    EXPECT_EQ(InputCommand::CheckPixel, c[0].kind);
    EXPECT_EQ(10, c[0].x);
    EXPECT_EQ(20, c[0].y);
    EXPECT_EQ(255, c[0].rgb[0]);
    EXPECT_EQ(128, c[0].rgb[1]);
    EXPECT_EQ(0, c[0].rgb[2]);
    // A tolerance left out is 0, which asks for an exact match.
    EXPECT_EQ(0, c[0].tolerance);
    EXPECT_EQ(6, c[1].tolerance);
    EXPECT_EQ(InputCommand::CheckShot, c[2].kind);
    EXPECT_EQ("refs/panel end.png", c[2].text);
    EXPECT_EQ(0, c[2].tolerance);
    EXPECT_EQ("panel.png", c[3].text);
    EXPECT_EQ(12, c[3].tolerance);
    EXPECT_EQ(InputCommand::CheckInfo, c[4].kind);
    EXPECT_EQ("Count: 7 ", c[4].text) << "the text as written, blanks and all";
    EXPECT_EQ(InputCommand::CheckTitle, c[5].kind);
    // A title is trimmed at both ends, whereas the check-info text above keeps its trailing blank.
    EXPECT_EQ("Panel Demo", c[5].text);
    EXPECT_EQ(InputCommand::ClickControl, c[6].kind);
    EXPECT_EQ("Count", c[6].text);
    // 0 means that no field number was written; numbers in a script start at 1, and the table of
    // bad lines has a written 0 refused.
    EXPECT_EQ(0, c[6].field);
    EXPECT_EQ("Save File", c[7].text);
    EXPECT_EQ(2, c[7].field);
    EXPECT_EQ("Offset", c[8].text);
    EXPECT_EQ(3, c[8].field);
}

TEST(InputScript, KeyNamesAndCaptionsAreWrittenAsTheyAreRead) {
    // The last entry is a key without a script name: keyNameOf gives an empty string for it, so
    // there is nothing to parse back.
    const struct {
        int vk, modifiers;
        const char *name;
    } keys[] = {{0x0D, 0, "Enter"},   {0x09, INPUT_SHIFT, "Shift+Tab"},
                {0x70, 0, "F1"},      {0x7B, INPUT_ALT, "Alt+F12"},
                {0x65, 0, "Keypad5"}, {'S', INPUT_CTRL, "Ctrl+s"},
                {0x2E, 0, "Delete"},  {0xBA, 0, ""}};
    for (const auto &k : keys) {
        EXPECT_EQ(k.name, keyNameOf(k.vk, k.modifiers));
        if (!*k.name) continue;
        InputKey back;
        ASSERT_TRUE(parseKeyName(k.name, back)) << k.name;
        EXPECT_EQ(k.modifiers, back.modifiers) << k.name;
        // A parsed key fills either vk or ch. "Ctrl+s" comes back with ch 's', whose upper case
        // 'S' is 0x53, the same number as the letter's virtual-key code.
        EXPECT_EQ(k.vk, back.vk ? back.vk : std::toupper(back.ch)) << k.name;
    }
    EXPECT_EQ("Count", quoteCaption("Count"));
    EXPECT_EQ("\"Save File\"", quoteCaption("Save File"));
    EXPECT_EQ("", quoteCaption("say \"hi\"")) << "a caption with a quote cannot be written";
    // The quotes belong to the script's syntax only: the parsed caption is the bare text again.
    auto c = parse("click-control " + quoteCaption("Save File") + "\n");
    ASSERT_EQ(1u, c.size());
    EXPECT_EQ("Save File", c[0].text);
}

TEST(InputScript, BadLinesStopWithTheirLineNumber) {
    // Several cases sit just past a limit: F13 after F12, a colour value of 256 after 255, and
    // check-pixel with four or seven numbers where five or six are allowed. Others mark
    // differences between commands, such as press refusing the modifiers that click accepts.
    struct Case {
        const char *script;
        const char *error;
    } cases[] = {
        {"sleep 1\nfly 1 2\n", "line 2: unknown command 'fly'"},
        {"click 1\n", "line 1: click needs a position X Y"},
        {"click 1 2 sideways\n", "line 1: bad argument 'sideways' for click"},
        {"move 1 2 left\n", "line 1: too many arguments for move"},
        {"press 1 2 left shift\n", "line 1: too many arguments for press"},
        {"release up\n", "line 1: release takes at most a button: left, middle or right"},
        {"key\n", "line 1: key needs at least one key name"},
        {"key Enter Hyper+x\n", "line 1: unknown key name 'Hyper+x'"},
        {"key F13\n", "line 1: unknown key name 'F13'"},
        {"sleep soon\n", "line 1: sleep needs a number of milliseconds"},
        {"sleep -5\n", "line 1: sleep needs a number of milliseconds"},
        {"shot picture.bmp\n", "line 1: shot needs a file name ending in .png"},
        {"\n\nwait-window   \n", "line 3: wait-window needs a window title"},
        {"answer-file   \n", "line 1: answer-file needs a path"},
        {"cancel-file now\n", "line 1: cancel-file takes no arguments"},
        {"check-pixel 1 2 3 4\n",
         "line 1: check-pixel needs a position X Y, a colour R G B (0 to 255) and may have a tolerance (0 to "
         "255)"},
        {"check-pixel 1 2 3 4 256\n",
         "line 1: check-pixel needs a position X Y, a colour R G B (0 to 255) and may have a tolerance (0 to "
         "255)"},
        {"check-pixel 1 2 3 4 5 6 7\n",
         "line 1: check-pixel needs a position X Y, a colour R G B (0 to 255) and may have a tolerance (0 to "
         "255)"},
        {"check-shot panel.bmp 3\n",
         "line 1: check-shot needs a file name ending in .png and may have a tolerance (0 to 255)"},
        {"check-shot\n",
         "line 1: check-shot needs a file name ending in .png and may have a tolerance (0 to 255)"},
        {"check-info   \n", "line 1: check-info needs a text"},
        {"check-title\n", "line 1: check-title needs a window title"},
        {"click-control\n",
         "line 1: click-control needs a control's caption (in double quotes when it has blanks) and may have "
         "a "
         "field number"},
        {"click-control Save File\n",
         "line 1: click-control: 'File' is not a field number (put a caption with blanks in double quotes)"},
        {"click-control Offset 0\n",
         "line 1: click-control: '0' is not a field number (put a caption with blanks in double quotes)"},
        {"click-control \"Save File\n", "line 1: click-control: the caption's closing quote is missing"},
    };
    for (const Case &c : cases) {
        // Made anew for each case, so that a message left by the case before cannot satisfy this
        // one.
        std::vector<InputCommand> commands;
        std::string error;
        EXPECT_FALSE(parseInputScript(c.script, commands, error)) << c.script;
        EXPECT_EQ(c.error, error) << c.script;
    }
}

}  // namespace
