#include "cmdscript/binding/script_profile.h"

#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

// The folder of the module this code is linked into: the allocation that
// holds its code is the module's image, whose base is its handle.
bool moduleFolder(char *out, DWORD capacity) {
    MEMORY_BASIC_INFORMATION info;
    if (!VirtualQuery((const void *)&moduleFolder, &info, sizeof info)) return false;
    DWORD n = GetModuleFileNameA((HMODULE)info.AllocationBase, out, capacity);
    if (n == 0 || n >= capacity) return false;
    char *slash = strrchr(out, '\\');
    if (!slash) return false;
    *slash = 0;
    return true;
}

}  // namespace

bool profilePath(const char *folder, const char *name, char *out, int capacity) {
    const char *appData = getenv("APPDATA");
    int n;
    if (appData && appData[0]) {
        n = snprintf(out, (size_t)capacity, "%s\\%s\\%s", appData, folder, name);
    } else {
        char own[MAX_PATH];
        if (!moduleFolder(own, sizeof own)) return false;
        n = snprintf(out, (size_t)capacity, "%s\\%s", own, name);
    }
    return n > 0 && n < capacity;
}

void profileRead(const char *file, const char *section, const char *key, const char *fallback, char *out,
                 int capacity) {
    GetPrivateProfileStringA(section, key, fallback, out, (DWORD)capacity, file);
}

bool profileWrite(const char *file, const char *section, const char *key, const char *value) {
    char folder[MAX_PATH];
    snprintf(folder, sizeof folder, "%s", file);
    if (char *slash = strrchr(folder, '\\')) {
        *slash = 0;
        CreateDirectoryA(folder, nullptr);  // fails harmlessly when it is there
    }
    return WritePrivateProfileStringA(section, key, value, file) != 0;
}
