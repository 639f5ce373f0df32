// File functions that need no lists: appending a line and asking whether a
// file is there.  Names are relative to the script's folder
// (script_files.h); every failure is a run error naming the file and the
// system's reason.
#include <errno.h>
#include <string.h>

#include <string>

#include "cmdscript/language/script_builtin_kit.h"
#include "cmdscript/language/script_files.h"
#include "cmdscript/language/script_values.h"

namespace {

const size_t kCopyBlock = 1 << 16;

bool fileError(const char *command, const char *doing, const std::string &path, const std::string &reason) {
    std::string text = std::string(command) + ": cannot " + doing + " " + path + ": " + reason;
    runError(text.c_str());
    return false;
}

bool needFileName(const Value &v, const char *command, std::string &path) {
    const char *name;
    if (!needText(v, 1, name)) return false;
    if (!name[0]) {
        runError((std::string(command) + "() needs a file name: argument 1 is empty").c_str());
        return false;
    }
    path = scriptFilePath(name);
    return true;
}

bool writeAll(FILE *out, const char *data, size_t length, std::string &reason) {
    if (fwrite(data, 1, length, out) == length) return true;
    reason = strerror(errno);
    return false;
}

// The old content, then a line end when its last line has none, then the
// text and its line end.
bool appendLine(FILE *out, FILE *old, const char *text, std::string &reason) {
    char last = '\n';
    if (old) {
        static char block[kCopyBlock];
        size_t n;
        while ((n = fread(block, 1, sizeof block, old)) > 0) {
            if (!writeAll(out, block, n, reason)) return false;
            last = block[n - 1];
        }
        if (ferror(old)) {
            reason = "it could not be read to the end";
            return false;
        }
    }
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
    result = integerValue(scriptFileKind(scriptFilePath(name)) != SF_NONE);
    return true;
}

const Builtin kRows[] = {
    {"appendline", 2, 2, biAppendLine},
    {"exists", 1, 1, biExists},
};

}  // namespace

const BuiltinTable kFileBuiltins = {kRows, (int)(sizeof kRows / sizeof kRows[0])};
