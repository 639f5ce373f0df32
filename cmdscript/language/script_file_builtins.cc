// File functions: reading and writing a file's lines, appending a line,
// asking whether a file is there and listing a folder's files.  Names are relative to the script's folder
// (script_files.h); every failure is a run error naming the file and the
// system's reason.
#include <ctype.h>
#include <dirent.h>
#include <errno.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cmdscript/language/script_builtin_kit.h"
#include "cmdscript/language/script_files.h"
#include "cmdscript/language/script_lists.h"
#include "cmdscript/language/script_values.h"

namespace {

// Gives scripts line-based reading and writing of files, a test for existence and a folder
// listing. Names are first resolved by scriptFilePath. The two writing functions hand
// scriptReplaceFile a callback that produces the whole new content, so a failure while writing
// leaves the old file in place. The two functions that return lists gather strings in a vector and
// pass them to textList, which turns them into a script list.
const size_t kCopyBlock = 1 << 16;

// Returns false in every case, so that a caller can raise the error and leave in one statement. A
// folder passed to readlines gives "readlines: cannot read logs: it is a folder".
bool fileError(const char *command, const char *doing, const std::string &path, const std::string &reason) {
    std::string text = std::string(command) + ": cannot " + doing + " " + path + ": " + reason;
    runError(text.c_str());
    return false;
}

bool needFileName(const Value &v, const char *command, std::string &path) {
    const char *name;
    if (!needText(v, 1, name)) return false;
    // scriptFilePath hands an empty name back unchanged, so it is refused here with a clearer
    // message than a failed open would give.
    if (!name[0]) {
        runError((std::string(command) + "() needs a file name: argument 1 is empty").c_str());
        return false;
    }
    path = scriptFilePath(name);
    return true;
}

// A length of 0 succeeds. The stream is buffered, so a full disk may show only at the flush in
// scriptReplaceFile, not here.
bool writeAll(FILE *out, const char *data, size_t length, std::string &reason) {
    if (fwrite(data, 1, length, out) == length) return true;
    reason = strerror(errno);
    return false;
}

// The old content, then a line end when its last line has none, then the
// text and its line end.
bool appendLine(FILE *out, FILE *old, const char *text, std::string &reason) {
    // Starting from a line end means that a missing or empty old file gets no blank line in front
    // of the new text.
    char last = '\n';
    if (old) {
        // Static, to keep 64 KiB off the stack; calls therefore share the one buffer.
        static char block[kCopyBlock];
        size_t n;
        while ((n = fread(block, 1, sizeof block, old)) > 0) {
            if (!writeAll(out, block, n, reason)) return false;
            last = block[n - 1];
        }
        // fread returns 0 at the end and on an error alike, and going on after an error would
        // replace the file with a shortened copy.
        if (ferror(old)) {
            reason = "it could not be read to the end";
            return false;
        }
    }
    // With "\n" as the line end, an old content of "a\nb" and the text "c" give "a\nb\nc\n".
    if (last != '\n' && !writeAll(out, kScriptLineEnd, strlen(kScriptLineEnd), reason)) return false;
    return writeAll(out, text, strlen(text), reason) &&
           writeAll(out, kScriptLineEnd, strlen(kScriptLineEnd), reason);
}

bool biAppendLine(Value *args, int, Value &) {
    std::string path;
    if (!needFileName(args[0], "appendline", path)) return false;
    std::string line;
    appendValueText(line, args[1]);
    std::string reason;
    if (!scriptReplaceFile(
            path,
            [&](FILE *out, FILE *old, std::string &why) { return appendLine(out, old, line.c_str(), why); },
            reason))
        return fileError("appendline", "write", path, reason);
    return true;
}

bool biExists(Value *args, int, Value &result) {
    const char *name;
    if (!needText(args[0], 1, name)) return false;
    // Folders and other kinds count as existing too, not just regular files. An empty name gives
    // 0.
    result = integerValue(scriptFileKind(scriptFilePath(name)) != SF_NONE);
    return true;
}

// A new list of texts held by the run for the statement.
bool textList(const std::vector<std::string> &texts, Value &result) {
    // The pointers lead into the strings of texts, which must stay unchanged until listOfTexts
    // returns.
    std::vector<const char *> starts(texts.size());
    std::vector<size_t> lengths(texts.size());
    for (size_t i = 0; i < texts.size(); i++) {
        starts[i] = texts[i].data();
        lengths[i] = texts[i].size();
    }
    ScriptList *list = listOfTexts(starts.data(), lengths.data(), (int32_t)texts.size());
    return list && tempListValue(list, result);
}

// The file's lines without their line ends ("\n" or "\r\n"); a last line
// end makes no empty line after it.
bool biReadLines(Value *args, int, Value &result) {
    std::string path;
    if (!needFileName(args[0], "readlines", path)) return false;
    ScriptFileKind kind = scriptFileKind(path);
    // Tested before opening because some systems let a folder be opened for reading and fail only
    // at the first read.
    if (kind == SF_FOLDER) return fileError("readlines", "read", path, "it is a folder");
    FILE *in = fopen(path.c_str(), "rb");
    if (!in) return fileError("readlines", "read", path, strerror(errno));
    std::vector<std::string> lines;
    std::string line;
    // open is true while characters have been read since the last line end. So "a\r\nb" gives two
    // lines, "a\n" gives one, "\n" gives one empty line and an empty file gives an empty list.
    bool open = false, tooLong = false;
    int c;
    while ((c = fgetc(in)) != EOF) {
        open = true;
        if (c == '\n') {
            // The file is opened in binary mode, so the '\r' of a "\r\n" arrives here and has to
            // be taken off.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
            line.clear();
            open = false;
        } else if (c == 0) {
            line += ' ';  // a text holds no zero character
        } else {
            line += (char)c;
        }
        // Tested after each character, so that a huge file is given up early instead of being read
        // into memory whole.
        if (line.size() > SCRIPT_TEXT_MAX || lines.size() > SCRIPT_LIST_MAX) tooLong = true;
        if (tooLong) break;
    }
    // Asked before fclose, after which the stream may no longer be used.
    bool bad = ferror(in) != 0;
    fclose(in);
    if (bad) return fileError("readlines", "read", path, "it could not be read to the end");
    if (tooLong)
        return fileError("readlines", "read", path,
                         "it holds a line or lines beyond a text's or list's limit");
    if (open) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return textList(lines, result);
}

// Replaces the file with one line for each entry of the list.
bool biWriteLines(Value *args, int, Value &) {
    std::string path;
    if (!needFileName(args[0], "writelines", path)) return false;
    if (!isList(args[1])) {
        runError("argument 2 must be a list");
        return false;
    }
    const ScriptList *list = listOf(args[1]);
    std::string reason;
    if (!scriptReplaceFile(
            path,
            [&](FILE *out, FILE *, std::string &why) {
                std::string line;
                // An empty list writes nothing and so leaves an empty file.
                for (int32_t i = 0; i < list->count; i++) {
                    line.clear();
                    appendValueText(line, list->items[i]);
                    line += kScriptLineEnd;
                    if (!writeAll(out, line.data(), line.size(), why)) return false;
                }
                return true;
            },
            reason))
        return fileError("writelines", "write", path, reason);
    return true;
}

bool sameLetter(char a, char b) {
#ifdef _WIN32
    // The casts matter: tolower is undefined for negative values, which a plain char above 127 can
    // have.
    return tolower((unsigned char)a) == tolower((unsigned char)b);  // the system's names ignore case
#else
    return a == b;
#endif
}

// `*` stands for any characters, `?` for one.
bool matches(const char *pattern, const char *name) {
    // star is the last `*` met and resume the place in the name where its run currently ends. On a
    // mismatch the run grows by one character and matching restarts after the star. For "a*c" and
    // "abcc" the star first takes "b", the first "c" matches, a character is left over, so the
    // star takes "bc" and the last "c" fits.
    const char *star = nullptr, *resume = nullptr;
    while (*name) {
        if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (*pattern && (*pattern == '?' || sameLetter(*pattern, *name))) {
            pattern++;
            name++;
        } else if (star) {
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    // Stars left over match nothing, so "a*" fits "a"; anything else left in the pattern is a
    // mismatch.
    while (*pattern == '*')
        pattern++;
    return !*pattern;
}

// The names of the folder's files (not its folders) that match the
// pattern, sorted.
bool biFiles(Value *args, int, Value &result) {
    const char *name, *pattern;
    if (!needText(args[0], 1, name) || !needText(args[1], 2, pattern)) return false;
    // An empty name means the script's own folder when the host gives one.
    std::string path = scriptFilePath(name[0] ? name : ".");
    if (scriptFileKind(path) != SF_FOLDER)
        return fileError("files", "list", path,
                         scriptFileKind(path) == SF_NONE ? "there is no such folder" : "it is no folder");
    DIR *dir = opendir(path.c_str());
    if (!dir) return fileError("files", "list", path, strerror(errno));
    std::vector<std::string> names;
    while (dirent *e = readdir(dir)) {
        if (!matches(pattern, e->d_name)) continue;
        // The entry name alone is relative to the listed folder, so the path is put in front. The
        // test also drops "." and "..", which are folders.
        if (scriptFileKind(path + "/" + e->d_name) == SF_FILE) names.push_back(e->d_name);
        if (names.size() > SCRIPT_LIST_MAX) break;
    }
    closedir(dir);
    // readdir promises no order. The sort compares bytes, so "B" comes before "a".
    std::sort(names.begin(), names.end());
    return textList(names, result);
}

const Builtin kRows[] = {
    {"appendline", 2, 2, biAppendLine}, {"exists", 1, 1, biExists}, {"readlines", 1, 1, biReadLines},
    {"writelines", 2, 2, biWriteLines}, {"files", 2, 2, biFiles},
};

}  // namespace

const BuiltinTable kFileBuiltins = {kRows, (int)(sizeof kRows / sizeof kRows[0])};
