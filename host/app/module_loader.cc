// Loading plug-in modules.
#include "host/app/module_loader.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

// The address range of a loaded image, from its PE headers.
struct ImageRange {
    // Half-open: end is the first address past the image.
    uintptr_t begin = 0, end = 0;
    // The size is compared with the room left, end - a, rather than by adding it to a, so a huge
    // size cannot wrap around and pass. With begin 0x1000 and end 0x3000, an address of 0x2FF0
    // holds 16 bytes but not 17. A null pointer fails because it lies below begin.
    bool holds(const void *p, size_t size) const {
        uintptr_t a = reinterpret_cast<uintptr_t>(p);
        return a >= begin && a <= end && size <= end - a;
    }
    // A zero-terminated text lying wholly inside the image.
    bool holdsText(const char *text) const {
        // This test must come first: it makes the length given to memchr at least 1 and keeps it
        // from wrapping.
        if (!holds(text, 1)) return false;
        return memchr(text, 0, end - reinterpret_cast<uintptr_t>(text)) != nullptr;
    }
};

// A module handle is the address where the image is mapped, so the headers can be read straight
// from it. SizeOfImage counts the image as mapped in memory, not the file on disk.
ImageRange image_range(HMODULE module) {
    ImageRange r;
    auto base = reinterpret_cast<const uint8_t *>(module);
    auto dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(base);
    auto nt = reinterpret_cast<const IMAGE_NT_HEADERS *>(base + dos->e_lfanew);
    r.begin = reinterpret_cast<uintptr_t>(base);
    r.end = r.begin + nt->OptionalHeader.SizeOfImage;
    return r;
}

// Turns a system error code into one phrase that fits inside a longer message. "Access is denied."
// with its line break becomes "Access is denied (error 5)".
std::string system_message(DWORD code) {
    char buffer[512];
    // Inserts are ignored since no arguments are passed to fill them.
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                             buffer, sizeof buffer, nullptr);
    // n drops to 0 for a text made only of these characters, which then gets the fallback below.
    while (n > 0 && (buffer[n - 1] == '\n' || buffer[n - 1] == '\r' || buffer[n - 1] == '.'))
        --n;
    std::string text = n ? std::string(buffer, n) : std::string("system error");
    return text + " (error " + std::to_string(code) + ")";
}

// Why LoadLibrary refused `path`, as a person would say it; the system's
// own texts for these leave their file name placeholder unfilled.
std::string load_error_text(const char *path, DWORD code) {
    // Stays null for codes without a wording here; those fall through to system_message.
    const char *text = nullptr;
    // The system gives the same "module not found" code for a missing file and for a missing
    // dependency of a file that exists. Looking the path up tells the two apart.
    if (code == ERROR_BAD_EXE_FORMAT)
        text = "the file is not a 32-bit Windows library";
    else if (code == ERROR_MOD_NOT_FOUND || code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND)
        text = GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES ? "there is no such file"
                                                                   : "a library the module needs is missing";
    if (!text) return system_message(code);
    return std::string(text) + " (error " + std::to_string(code) + ")";
}

// Pads to eight digits, so 255 becomes 0x000000FF.
std::string hex(uint32_t v) {
    char buf[16];
    snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(v));
    return buf;
}

// Checks run from the outside in: the header's place in the image first, then its identity, then
// its pointers. Each refusal uses the comma operator to set the error and return false in one
// statement.
bool check_header(const ModuleHeader *h, const ImageRange &image, std::string &error) {
    // No field may be read before this passes, as the exported address could lie near the end of
    // the image or beyond it.
    if (!image.holds(h, sizeof *h)) return error = "_mod_descrip lies outside the module", false;
    if (h->magic != QV_MODULE_MAGIC)
        return error = "wrong magic " + hex(h->magic) + " (expected " + hex(QV_MODULE_MAGIC) + ")", false;
    if (h->formatVersion != QV_MODULE_FORMAT_VERSION)
        return error = "unsupported format version " + std::to_string(h->formatVersion) + " (expected " +
                       std::to_string(QV_MODULE_FORMAT_VERSION) + ")",
               false;
    if (h->machineCode != QV_MODULE_MACHINE_X86)
        return error = "wrong machine code " + hex(h->machineCode) + " (expected " +
                       hex(QV_MODULE_MACHINE_X86) + ")",
               false;
    if (!h->startupEntry || !image.holds(reinterpret_cast<const void *>(h->startupEntry), 1))
        return error = "no startup entry", false;
    // A shutdown entry is optional: null passes here and module_unload skips it.
    if (h->shutdownEntry && !image.holds(reinterpret_cast<const void *>(h->shutdownEntry), 1))
        return error = "the shutdown entry points outside the module", false;
    // Only null is refused here; walk_table checks the bounds of every row before reading it.
    if (!h->serverTable) return error = "no server table", false;
    return true;
}

// Collects pointers to the rows until the end row, whose three fields are all null. The pointers
// refer to the image itself, so they are good only while the library stays loaded.
bool walk_table(const ModuleHeader *h, const ImageRange &image, std::vector<const ServerEntry *> &rows,
                std::string &error) {
    for (size_t i = 0;; ++i) {
        const ServerEntry *row = h->serverTable + i;
        // Error texts count rows from 1, so index 0 is reported as row 1.
        if (!image.holds(row, sizeof *row))
            return error = "the server table runs outside the module at row " + std::to_string(i + 1), false;
        if (!row->serverClass && !row->serverName && !row->activationEntry) return true;
        // Tested after the end row, so a table of exactly 1024 servers followed by its end row
        // still passes; a 1025th server is refused.
        if (i == MODULE_MAX_SERVERS)
            return error =
                       "the server table does not end within " + std::to_string(MODULE_MAX_SERVERS) + " rows",
                   false;
        // This also catches half-filled rows: a null field is outside the image, so a row with a
        // class but no name is refused.
        if (!image.holdsText(row->serverClass) || !image.holdsText(row->serverName) ||
            !image.holds(reinterpret_cast<const void *>(row->activationEntry), 1))
            return error =
                       "server row " + std::to_string(i + 1) + " is incomplete or points outside the module",
                   false;
        rows.push_back(row);
    }
}

}  // namespace

// No code of the module's entries is called until header and table have both passed. On failure
// `module` is left empty.
bool module_load(const std::string &path, LoadedModule &module, std::string &error) {
    // Overwrites the record without releasing a library it may hold, so pass a fresh or unloaded
    // one.
    module = LoadedModule{};
    // A bare name means the file in the working directory, never one found
    // along the system's library search path.
    char full[MAX_PATH + 1];
    // On success the result is the length without the terminator; if the buffer is too small it is
    // the size needed, hence the test for n >= sizeof full.
    DWORD n = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    if (n == 0 || n >= sizeof full) {
        error = "cannot load: the path is too long or invalid";
        return false;
    }
    // A path that cannot be looked up goes on to LoadLibraryA, whose error code then gives the
    // reason.
    DWORD attributes = GetFileAttributesA(full);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        error = "cannot load: it is a folder, not a module file; name the .p file itself";
        return false;
    }
    // No error dialog boxes for a file that is not a library.
    UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE handle = LoadLibraryA(full);
    // Read before the error mode is restored, since a later system call may replace the code.
    DWORD loadError = GetLastError();
    SetErrorMode(oldMode);
    if (!handle) {
        error = "cannot load: " + load_error_text(full, loadError);
        return false;
    }
    auto header = reinterpret_cast<const ModuleHeader *>(GetProcAddress(handle, "_mod_descrip"));
    ImageRange image = image_range(handle);
    std::vector<const ServerEntry *> rows;
    // The && keeps walk_table from running on a header that was refused.
    bool ok = header ? check_header(header, image, error) && walk_table(header, image, rows, error)
                     : (error = "no _mod_descrip export", false);
    if (!ok) {
        // The startup entry has not run at this point, so the shutdown entry is not called either.
        FreeLibrary(handle);
        return false;
    }
    module.path = path;
    module.handle = handle;
    module.header = header;
    module.servers = rows;
    // The result is stored for the caller and does not decide whether the load succeeded.
    module.startupResult = header->startupEntry();
    return true;
}

// Safe to repeat: the record is emptied at the end, so a second call finds no handle and returns.
void module_unload(LoadedModule &module) {
    if (!module.handle) return;
    // Must precede FreeLibrary, because both the header and the entry's code live in the image.
    if (module.header->shutdownEntry) module.header->shutdownEntry();
    FreeLibrary(static_cast<HMODULE>(module.handle));
    // The header and server pointers would otherwise dangle into the released image.
    module = LoadedModule{};
}
