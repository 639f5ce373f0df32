// Input scripts of `qvhost run-plugin --input`: a text file of commands
// that drive the user interface with real input while a plug-in runs.
// This unit parses them (no Win32); input_runner.h carries them out.
// The format is described in docs/input-script.md.
#ifndef QV_HOST_PANELS_INPUT_SCRIPT_H
#define QV_HOST_PANELS_INPUT_SCRIPT_H

#include <string>
#include <vector>

// Modifier bits of clicks and keys.
enum { INPUT_SHIFT = 1, INPUT_CTRL = 2, INPUT_ALT = 4 };

// One key stroke: a virtual key, or (vk 0) a character the keyboard layout
// must produce; with modifiers held around it.
struct InputKey {
    int vk = 0;
    char ch = 0;
    int modifiers = 0;
};

struct InputCommand {
    enum Kind {
        WaitWindow,
        Click,
        Press,
        Move,
        Release,
        Key,
        Type,
        Shot,
        Sleep,
        AnswerFile,   // the next file requester returns `text`
        CancelFile,   // the next file requester returns no choice
        CheckPixel,   // the colour at (x, y) is `rgb` within `tolerance`
        CheckShot,    // the client area matches the picture `text` within `tolerance`
        CheckInfo,    // an information message containing `text` comes within 10 s
        CheckTitle,   // the active window's title is `text`
        ClickControl  // a click on field `field` of the control captioned `text`
    } kind = Sleep;
    int line = 0;
    int x = 0, y = 0;   // client position in the active window
    int button = 1;     // 1 left, 2 middle, 3 right
    int modifiers = 0;  // of a click
    std::vector<InputKey> keys;
    std::string text;  // title, typed text, picture file, answered path or caption
    int ms = 0;
    int rgb[3] = {0, 0, 0};
    int tolerance = 0;  // per colour channel
    int field = 0;      // 1 the first field; 0 the control's own choice
};

// Parses a whole script.  On the first bad line returns false with
// `error` = "line N: what is wrong".
bool parseInputScript(const std::string &script, std::vector<InputCommand> &commands, std::string &error);

// A key name ("Enter", "Shift+Tab", "F5", "Keypad7", "a", "Ctrl+s") as a
// stroke; false for an unknown name.
bool parseKeyName(const std::string &name, InputKey &key);

// The name parseKeyName reads back as the virtual key `vk` with the
// modifiers (INPUT_ bits), or "" for a key that has no name.
std::string keyNameOf(int vk, int modifiers);

// A caption as click-control takes it: in double quotes when it is not a
// single word.
std::string quoteCaption(const std::string &caption);

#endif
