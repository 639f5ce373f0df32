// Parsing input scripts: one command per line; blank lines and lines whose
// first non-blank character is '#' are skipped.
#include "host/panels/input_script.h"

#include <cctype>
#include <cstdlib>
#include <sstream>

namespace {

// Turns script text into a list of commands, and key names into key strokes and back.
// parseInputScript cuts the text into lines and hands them to parseLine, which chooses by the
// first word and fills the InputCommand itself or leaves that to a parse helper. Errors go through
// fail, which puts the line number in front, and the first one ends the parse. keyNameOf and
// quoteCaption work the other way: they make text that parseKeyName and parseClickControl can
// read. Key names in both directions share one table, in which the first entry for a virtual key
// is the name given back.
struct NamedKey {
    const char *name;
    int vk;
};

// Virtual-key numbers of the named keys.
const NamedKey kNamedKeys[] = {
    {"Enter", 0x0D},          {"Return", 0x0D},    {"Escape", 0x1B},         {"Tab", 0x09},
    {"Space", 0x20},          {"Backspace", 0x08}, {"Delete", 0x2E},         {"Insert", 0x2D},
    {"Home", 0x24},           {"End", 0x23},       {"PageUp", 0x21},         {"PageDown", 0x22},
    {"Left", 0x25},           {"Up", 0x26},        {"Right", 0x27},          {"Down", 0x28},
    {"Help", 0x2F},           {"Shift", 0x10},     {"Ctrl", 0x11},           {"Alt", 0x12},
    {"KeypadMultiply", 0x6A}, {"KeypadAdd", 0x6B}, {"KeypadSubtract", 0x6D}, {"KeypadDecimal", 0x6E},
    {"KeypadDivide", 0x6F},
};

// The whole string has to be the number: strtol must stop at the terminator, so "12px" fails. The
// range test also turns away overflow, where strtol returns its largest or smallest long, and
// keeps the cast to int exact. `out` is written on success only.
bool parseInt(const std::string &s, int &out) {
    if (s.empty()) return false;
    char *end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (*end || v < -100000 || v > 100000) return false;
    out = (int)v;
    return true;
}

// `button` is untouched when the word is no button, so parseLine can go on to try the same word as
// a modifier.
bool parseButton(const std::string &s, int &button) {
    if (s == "left")
        button = 1;
    else if (s == "middle")
        button = 2;
    else if (s == "right")
        button = 3;
    else
        return false;
    return true;
}

std::string trim(const std::string &s) {
    size_t a = 0, b = s.size();
    // The cast matters: isspace is undefined for negative values, which bytes above 127 have where
    // char is signed.
    while (a < b && std::isspace((unsigned char)s[a]))
        ++a;
    while (b > a && std::isspace((unsigned char)s[b - 1]))
        --b;
    return s.substr(a, b - a);
}

// The rest of the line after the command word, with the single separating
// blank removed (texts keep their inner and trailing spaces).
std::string restOf(const std::string &line, size_t wordEnd) {
    // One blank is dropped, not a run of them: "type  hi" with two blanks gives " hi". When the
    // word fills the whole line there is nothing to skip and the result is empty.
    return wordEnd < line.size() ? line.substr(wordEnd + 1) : std::string();
}

bool fail(std::string &error, int line, const std::string &what) {
    error = "line " + std::to_string(line) + ": " + what;
    return false;
}

// `out` already holds the number when the range test fails, as with 300, so a caller must give up
// the command on false.
bool parseChannel(const std::string &s, int &out) { return parseInt(s, out) && out >= 0 && out <= 255; }

// Five characters at least, so ".png" with no name before it is refused. The comparison is
// case-sensitive: "a.PNG" does not pass.
bool endsWithPng(const std::string &s) { return s.size() >= 5 && s.compare(s.size() - 4, 4, ".png") == 0; }

// check-pixel X Y R G B [TOLERANCE]
bool parseCheckPixel(const std::vector<std::string> &args, int lineNo, InputCommand &c, std::string &error) {
    c.kind = InputCommand::CheckPixel;
    bool ok = (args.size() == 5 || args.size() == 6) && parseInt(args[0], c.x) && parseInt(args[1], c.y);
    // `ok` in the loop condition also guards the indexing: with too few arguments it is already
    // false and args[2 + i] is not reached.
    for (int i = 0; ok && i < 3; ++i)
        ok = parseChannel(args[2 + i], c.rgb[i]);
    if (ok && args.size() == 6) ok = parseChannel(args[5], c.tolerance);
    if (!ok)
        return fail(error, lineNo,
                    "check-pixel needs a position X Y, a colour R G B (0 to 255) and may have a tolerance "
                    "(0 to 255)");
    return true;
}

// check-shot FILE.png [TOLERANCE]
bool parseCheckShot(const std::string &rest, int lineNo, InputCommand &c, std::string &error) {
    c.kind = InputCommand::CheckShot;
    c.text = trim(rest);
    // The text is first tried whole, so a file name may contain blanks: "my shot.png" passes with
    // tolerance 0. Otherwise the last word is split off as the tolerance: "my shot.png 8" gives
    // "my shot.png" and 8. With "a.png 300" the split is refused, the text keeps its number and
    // the next test fails the line.
    if (!endsWithPng(c.text)) {
        size_t blank = c.text.find_last_of(" \t");
        if (blank != std::string::npos && parseChannel(c.text.substr(blank + 1), c.tolerance))
            c.text = trim(c.text.substr(0, blank));
    }
    if (!endsWithPng(c.text))
        return fail(error, lineNo,
                    "check-shot needs a file name ending in .png and may have a tolerance (0 to 255)");
    return true;
}

// click-control CAPTION [FIELD], the caption one word or in double quotes.
bool parseClickControl(const std::string &rest, int lineNo, InputCommand &c, std::string &error) {
    c.kind = InputCommand::ClickControl;
    std::string t = trim(rest), after;
    if (!t.empty() && t[0] == '"') {
        // The caption runs to the next double quote, with no escape for a quote inside it. For
        // "Save as" 2 the closing quote is at index 8, so seven characters become the caption and
        // "2" is left as the field.
        size_t close = t.find('"', 1);
        if (close == std::string::npos)
            return fail(error, lineNo, "click-control: the caption's closing quote is missing");
        c.text = t.substr(1, close - 1);
        after = trim(t.substr(close + 1));
    } else {
        size_t blank = t.find_first_of(" \t");
        // Without a blank, find_first_of gives npos and substr takes all of `t`.
        c.text = t.substr(0, blank);
        if (blank != std::string::npos) after = trim(t.substr(blank));
    }
    if (c.text.empty())
        return fail(error, lineNo,
                    "click-control needs a control's caption (in double quotes when it has blanks) and may "
                    "have a field number");
    // With no number the field stays 0, the control's own choice; a written 0 is refused. An
    // unquoted Save as 2 gives the caption "Save" and the rest "as 2", which fails here instead of
    // clicking another control.
    if (!after.empty() && (!parseInt(after, c.field) || c.field < 1))
        return fail(error, lineNo,
                    "click-control: '" + after +
                        "' is not a field number (put a caption with blanks in double quotes)");
    return true;
}

// `c` must come in freshly made: optional arguments that are left out, such as the button or the
// tolerance, keep the defaults of InputCommand.
bool parseLine(const std::string &raw, int lineNo, InputCommand &c, std::string &error) {
    std::string line = raw;
    // getline removes the '\n' but leaves the '\r' of a CRLF script, which `type` would otherwise
    // keep as part of its text.
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.pop_back();
    size_t start = 0;
    while (start < line.size() && std::isspace((unsigned char)line[start]))
        ++start;
    line = line.substr(start);
    size_t wordEnd = 0;
    while (wordEnd < line.size() && !std::isspace((unsigned char)line[wordEnd]))
        ++wordEnd;
    std::string word = line.substr(0, wordEnd);
    // The split words serve the commands with numbers, buttons and key names. Commands that take a
    // text use restOf instead, since splitting would lose the blanks inside it.
    std::istringstream in(line.substr(wordEnd));
    std::vector<std::string> args;
    for (std::string a; in >> a;)
        args.push_back(a);
    c.line = lineNo;
    if (word == "wait-window") {
        c.kind = InputCommand::WaitWindow;
        c.text = trim(restOf(line, wordEnd));
        if (c.text.empty()) return fail(error, lineNo, "wait-window needs a window title");
        return true;
    }
    if (word == "type") {
        c.kind = InputCommand::Type;
        // Not trimmed, as blanks at either end are to be typed too; an empty text is accepted.
        c.text = restOf(line, wordEnd);
        return true;
    }
    if (word == "shot") {
        c.kind = InputCommand::Shot;
        c.text = trim(restOf(line, wordEnd));
        if (!endsWithPng(c.text)) return fail(error, lineNo, "shot needs a file name ending in .png");
        return true;
    }
    if (word == "answer-file") {
        c.kind = InputCommand::AnswerFile;
        c.text = trim(restOf(line, wordEnd));
        if (c.text.empty()) return fail(error, lineNo, "answer-file needs a path");
        return true;
    }
    if (word == "cancel-file") {
        c.kind = InputCommand::CancelFile;
        if (!args.empty()) return fail(error, lineNo, "cancel-file takes no arguments");
        return true;
    }
    if (word == "check-pixel") return parseCheckPixel(args, lineNo, c, error);
    if (word == "check-shot") return parseCheckShot(restOf(line, wordEnd), lineNo, c, error);
    if (word == "check-info" || word == "check-title") {
        c.kind = word == "check-info" ? InputCommand::CheckInfo : InputCommand::CheckTitle;
        // Blanks around an information text belong to what is looked for, while a title is
        // trimmed. The test below trims a copy, so a text of blanks alone fails for both.
        c.text = word == "check-info" ? restOf(line, wordEnd) : trim(restOf(line, wordEnd));
        if (trim(c.text).empty())
            return fail(error, lineNo,
                        word + (word == "check-info" ? " needs a text" : " needs a window title"));
        return true;
    }
    if (word == "click-control") return parseClickControl(restOf(line, wordEnd), lineNo, c, error);
    if (word == "sleep") {
        c.kind = InputCommand::Sleep;
        if (args.size() != 1 || !parseInt(args[0], c.ms) || c.ms < 0)
            return fail(error, lineNo, "sleep needs a number of milliseconds");
        return true;
    }
    if (word == "click" || word == "press" || word == "move") {
        c.kind = word == "click"   ? InputCommand::Click
                 : word == "press" ? InputCommand::Press
                                   : InputCommand::Move;
        if (args.size() < 2 || !parseInt(args[0], c.x) || !parseInt(args[1], c.y))
            return fail(error, lineNo, word + " needs a position X Y");
        // Counts include X and Y: a click may add a button and three modifiers (6), a press a
        // button (3), a move nothing (2).
        size_t maxArgs = c.kind == InputCommand::Click ? 6 : c.kind == InputCommand::Press ? 3 : 2;
        if (args.size() > maxArgs) return fail(error, lineNo, "too many arguments for " + word);
        for (size_t i = 2; i < args.size(); ++i) {
            const std::string &a = args[i];
            // A button is accepted only directly after the position. "click 10 20 shift" is a left
            // click with Shift, but "click 10 20 shift left" fails at "left".
            if (i == 2 && parseButton(a, c.button)) continue;
            if (c.kind == InputCommand::Click && a == "shift")
                c.modifiers |= INPUT_SHIFT;
            else if (c.kind == InputCommand::Click && a == "ctrl")
                c.modifiers |= INPUT_CTRL;
            else if (c.kind == InputCommand::Click && a == "alt")
                c.modifiers |= INPUT_ALT;
            else
                return fail(error, lineNo, "bad argument '" + a + "' for " + word);
        }
        return true;
    }
    if (word == "release") {
        c.kind = InputCommand::Release;
        if (args.size() > 1 || (args.size() == 1 && !parseButton(args[0], c.button)))
            return fail(error, lineNo, "release takes at most a button: left, middle or right");
        return true;
    }
    if (word == "key") {
        c.kind = InputCommand::Key;
        if (args.empty()) return fail(error, lineNo, "key needs at least one key name");
        // Each name becomes a stroke of its own, in the order written: "key Shift+Tab a" makes
        // two.
        for (const std::string &a : args) {
            InputKey k;
            if (!parseKeyName(a, k)) return fail(error, lineNo, "unknown key name '" + a + "'");
            c.keys.push_back(k);
        }
        return true;
    }
    return fail(error, lineNo, "unknown command '" + word + "'");
}

}  // namespace

// Modifier prefixes are peeled off from the left, then the rest is tried as a single character, a
// table name, F1 to F12 and a keypad digit. On false `key` may already hold modifiers, so it is
// not to be used.
bool parseKeyName(const std::string &name, InputKey &key) {
    key = InputKey();
    std::string rest = name;
    for (;;) {
        size_t plus = rest.find('+');
        // A '+' at either end of the rest is not a separator, so that plus itself can be a key:
        // "Ctrl++" loses "Ctrl+" and leaves "+" as the character. "Shift+" stays whole and is
        // found unknown.
        if (plus == std::string::npos || plus == 0 || plus + 1 == rest.size()) break;
        std::string mod = rest.substr(0, plus);
        if (mod == "Shift")
            key.modifiers |= INPUT_SHIFT;
        else if (mod == "Ctrl")
            key.modifiers |= INPUT_CTRL;
        else if (mod == "Alt")
            key.modifiers |= INPUT_ALT;
        else
            return false;
        rest = rest.substr(plus + 1);
    }
    // One byte is taken as a character and `vk` stays 0, which leaves the key to the keyboard
    // layout. A character encoded in several bytes does not get in here.
    if (rest.size() == 1) {
        key.ch = rest[0];
        return true;
    }
    for (const NamedKey &k : kNamedKeys)
        if (rest == k.name) {
            key.vk = k.vk;
            return true;
        }
    int n = 0;
    // The function keys are numbered in a row from 0x70: "F5" gives 0x74 and "F12" gives 0x7B.
    if (rest.size() >= 2 && rest[0] == 'F' && parseInt(rest.substr(1), n) && n >= 1 && n <= 12) {
        key.vk = 0x70 + n - 1;
        return true;
    }
    if (rest.size() == 7 && rest.compare(0, 6, "Keypad") == 0 && std::isdigit((unsigned char)rest[6])) {
        key.vk = 0x60 + (rest[6] - '0');
        return true;
    }
    return false;
}

std::string keyNameOf(int vk, int modifiers) {
    std::string name;
    // The search stops at the first match, so 0x0D comes back as "Enter" and not as "Return".
    // Reordering the table would change the names given out.
    for (const NamedKey &k : kNamedKeys)
        if (k.vk == vk) {
            name = k.name;
            break;
        }
    if (name.empty() && vk >= 0x70 && vk <= 0x7B) name = "F" + std::to_string(vk - 0x70 + 1);
    if (name.empty() && vk >= 0x60 && vk <= 0x69) name = "Keypad" + std::to_string(vk - 0x60);
    // Virtual keys of letters and digits equal their ASCII codes. The name is in lower case, so
    // 0x41 gives "a", which parseKeyName reads as the character 'a' with `vk` 0.
    if (name.empty() && ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')))
        name = std::string(1, (char)std::tolower(vk));
    // Leaves before the prefixes are added, so a key without a name gives "" and not a bare
    // "Ctrl+".
    if (name.empty()) return name;
    // Each prefix goes in front of the last, so all three on F5 give "Shift+Ctrl+Alt+F5".
    if (modifiers & INPUT_ALT) name = "Alt+" + name;
    if (modifiers & INPUT_CTRL) name = "Ctrl+" + name;
    if (modifiers & INPUT_SHIFT) name = "Shift+" + name;
    return name;
}

std::string quoteCaption(const std::string &caption) {
    // A quoted caption would end at an inner quote, so such a caption gets "", as an empty one
    // does; the caller has to take "" as not expressible.
    if (caption.empty() || caption.find('"') != std::string::npos) return "";
    bool oneWord = caption.find_first_of(" \t") == std::string::npos;
    return oneWord ? caption : "\"" + caption + "\"";
}

// On failure `commands` keeps those parsed before the bad line.
bool parseInputScript(const std::string &script, std::vector<InputCommand> &commands, std::string &error) {
    commands.clear();
    std::istringstream in(script);
    std::string line;
    // Skipped lines count too, so the number in an error is the line's place in the script.
    for (int n = 1; std::getline(in, line); ++n) {
        std::string t = trim(line);
        if (t.empty() || t[0] == '#') continue;
        InputCommand c;
        // Passes the untrimmed line, since `type` needs its trailing blanks; `t` only decides
        // whether to skip.
        if (!parseLine(line, n, c, error)) return false;
        commands.push_back(c);
    }
    return true;
}
