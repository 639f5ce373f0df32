// Script files: names in the script's folder and replacing writes.
#include "cmdscript/language/script_files.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "cmdscript/language/script_program.h"

#ifndef O_BINARY
// Resolves script file names against the host's script folder, tells what kind of thing a path is,
// and replaces files whole. A replacement is written to a temporary file beside the target and
// moved over it only when all steps before have succeeded. Until that move the target keeps its
// old content, and after a failure the temporary is removed.
#define O_BINARY 0
#endif

#ifdef _WIN32
// Files are written in binary mode, so the system's line end has to be spelled out here.
const char kScriptLineEnd[] = "\r\n";
#else
const char kScriptLineEnd[] = "\n";
#endif

namespace {

const int kTemporaryTries = 100;

bool isAbsolute(const char *name) {
    if (name[0] == '/' || name[0] == '\\') return true;
    // A drive: "C:\..." or "C:name".
    return ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')) && name[1] == ':';
}

std::string systemReason(int error) { return strerror(error); }

#ifdef _WIN32
std::string lastSystemReason() {
    char text[256] = "";
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                             GetLastError(), 0, text, sizeof text, nullptr);
    // Strips the line end and full stop of the system's message, so that it fits at the end of a
    // run error.
    while (n > 0 && (text[n - 1] == '\n' || text[n - 1] == '\r' || text[n - 1] == ' ' || text[n - 1] == '.'))
        text[--n] = 0;
    return n ? text : "the system refused it";
}
#endif

// Puts the complete temporary file in place of the target.
bool moveIntoPlace(const std::string &temporary, const std::string &path, std::string &reason) {
#ifdef _WIN32
    if (MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    reason = lastSystemReason();
    return false;
#else
    // rename swaps the file in one step on POSIX systems, so another reader finds either the old
    // content or the new.
    if (rename(temporary.c_str(), path.c_str()) == 0) return true;
    reason = systemReason(errno);
    return false;
#endif
}

// A new file next to the target that nothing else uses: created only when
// no file of its name is there.
FILE *createTemporary(const std::string &path, std::string &temporary, std::string &reason) {
    for (int n = 1; n <= kTemporaryTries; n++) {
        // For "a.txt" the first try is "a.txt.1.tmp". Being in the target's folder keeps the later
        // move within one file system.
        temporary = path + "." + std::to_string(n) + ".tmp";
        // O_EXCL makes the test for an existing file and the creation one step, so two runs cannot
        // take the same name.
        int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_BINARY, 0666);
        if (fd < 0) {
            // Only a taken name is worth another number; other errors, such as a missing folder,
            // would repeat.
            if (errno == EEXIST) continue;
            reason = systemReason(errno);
            return nullptr;
        }
        FILE *f = fdopen(fd, "wb");
        if (!f) {
            // The reason is saved first because close and remove may change errno. The descriptor
            // is still ours to close, as fdopen did not take it over.
            reason = systemReason(errno);
            close(fd);
            remove(temporary.c_str());
        }
        return f;
    }
    reason = "no temporary file could be made beside it";
    return nullptr;
}

}  // namespace

std::string scriptFilePath(const char *name) {
    const char *folder = g_script.hooks.scriptFolder;
    if (!folder || !name[0] || isAbsolute(name)) return name;
    // Joined without a separator, so the host's folder must end in one.
    return std::string(folder) + name;
}

ScriptFileKind scriptFileKind(const std::string &path) {
    struct stat info;
    // A failed stat counts as nothing there, whatever its cause.
    if (path.empty() || stat(path.c_str(), &info) != 0) return SF_NONE;
    if (S_ISDIR(info.st_mode)) return SF_FOLDER;
    return S_ISREG(info.st_mode) ? SF_FILE : SF_OTHER;
}

bool scriptReplaceFile(const std::string &path,
                       const std::function<bool(FILE *out, FILE *old, std::string &reason)> &write,
                       std::string &reason) {
    struct stat info;
    bool existed = stat(path.c_str(), &info) == 0;
    if (existed && S_ISDIR(info.st_mode)) {
        reason = "it is a folder";
        return false;
    }
    if (existed && !S_ISREG(info.st_mode)) {
        reason = "it is no regular file";
        return false;
    }
    FILE *old = nullptr;
    if (existed) {
        // Opening for appending truncates nothing and fails for a file that
        // may not be written, before anything is made.
        FILE *probe = fopen(path.c_str(), "ab");
        if (!probe) {
            reason = systemReason(errno);
            return false;
        }
        fclose(probe);
        if (!(old = fopen(path.c_str(), "rb"))) {
            reason = systemReason(errno);
            return false;
        }
    }
    std::string temporary;
    FILE *out = createTemporary(path, temporary, reason);
    if (!out) {
        if (old) fclose(old);
        return false;
    }
    bool ok = write(out, old, reason);
    // Closed before the move, since Windows does not replace a file that is open in the usual way.
    if (old) fclose(old);
    if (ok && (fflush(out) != 0 || ferror(out))) {
        reason = systemReason(errno);
        ok = false;
    }
    // Closes the stream even after a failure, but then keeps the earlier reason.
    if (fclose(out) != 0 && ok) {
        reason = systemReason(errno);
        ok = false;
    }
#ifndef _WIN32
    // The new file keeps the old one's permissions.
    if (ok && existed && chmod(temporary.c_str(), info.st_mode & 07777) != 0) {
        reason = systemReason(errno);
        ok = false;
    }
#endif
    if (ok) ok = moveIntoPlace(temporary, path, reason);
    if (!ok) remove(temporary.c_str());
    return ok;
}
