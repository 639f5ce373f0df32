// Initialisation files read and written directly: "[section]" lines and
// "key=value" lines, keys and sections compared without case.
#include "cmdscript/binding/script_profile.h"

#include <stdio.h>
#include <string.h>
#include <strings.h>

#include <string>
#include <vector>

namespace {

// A file that cannot be opened gives no lines, just as an empty one does. Carriage returns are
// dropped, so CRLF and LF files read alike.
std::vector<std::string> readLines(const char *file) {
    std::vector<std::string> lines;
    FILE *f = fopen(file, "rb");
    if (!f) return lines;
    std::string line;
    int c;
    while ((c = fgetc(f)) != EOF) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else if (c != '\r') {
            line += (char)c;
        }
    }
    // Keeps a last line that has no line feed; a file ending in one gains no blank line.
    if (!line.empty()) lines.push_back(line);
    fclose(f);
    return lines;
}

std::string trimmed(const std::string &s) {
    size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

bool isSection(const std::string &line, const char *section) {
    std::string t = trimmed(line);
    // The size test keeps a lone "[" from making the length t.size() - 2 wrap round. "[ Main ]"
    // matches "main".
    return t.size() >= 2 && t.front() == '[' && t.back() == ']' &&
           strcasecmp(trimmed(t.substr(1, t.size() - 2)).c_str(), section) == 0;
}

bool isKey(const std::string &line, const char *key, std::string *value) {
    size_t eq = line.find('=');
    // The first '=' splits the line, so "path=a=b" gives the key "path" and the value "a=b".
    if (eq == std::string::npos || strcasecmp(trimmed(line.substr(0, eq)).c_str(), key) != 0) return false;
    if (value) *value = trimmed(line.substr(eq + 1));
    return true;
}

}  // namespace

void profileRead(const char *file, const char *section, const char *key, const char *fallback, char *out,
                 int capacity) {
    std::vector<std::string> lines = readLines(file);
    std::string value = fallback;
    bool inSection = false;
    for (const std::string &line : lines) {
        std::string t = trimmed(line);
        if (!t.empty() && t[0] == '[') {
            inSection = isSection(t, section);
            continue;
        }
        std::string v;
        if (inSection && isKey(line, key, &v)) {
            value = v;
            break;
        }
    }
    // Capacity counts the terminator, and a longer value is cut to fit.
    snprintf(out, (size_t)capacity, "%s", value.c_str());
}

bool profileWrite(const char *file, const char *section, const char *key, const char *value) {
    std::vector<std::string> lines = readLines(file);
    std::string entry = std::string(key) + "=" + value;
    int sectionAt = -1, keyAt = -1, sectionEnd = -1;
    for (int i = 0; i < (int)lines.size(); i++) {
        std::string t = trimmed(lines[i]);
        if (!t.empty() && t[0] == '[') {
            // The next header ends the section; sectionEnd stays -1 when the section runs to the
            // end of the file.
            if (sectionAt >= 0 && sectionEnd < 0) sectionEnd = i;
            if (sectionAt < 0 && isSection(t, section)) sectionAt = i;
            continue;
        }
        if (sectionAt >= 0 && sectionEnd < 0 && keyAt < 0 && isKey(lines[i], key, nullptr)) keyAt = i;
    }
    if (keyAt >= 0) {
        lines[keyAt] = entry;
    } else if (sectionAt >= 0) {
        // With the lines "[a]", "x=1", "[b]" and a new key for a, sectionEnd is 2, so the entry
        // lands just before "[b]".
        lines.insert(lines.begin() + (sectionEnd < 0 ? (int)lines.size() : sectionEnd), entry);
    } else {
        lines.push_back(std::string("[") + section + "]");
        lines.push_back(entry);
    }
    // Opening for writing empties the file, so all its lines must have been read before this.
    FILE *f = fopen(file, "wb");
    if (!f) return false;
    for (const std::string &line : lines)
        fprintf(f, "%s\n", line.c_str());
    // Buffered output may first reach the file in fclose, so its result counts as the result of
    // the write.
    return fclose(f) == 0;
}
