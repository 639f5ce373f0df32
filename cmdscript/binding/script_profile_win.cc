/*
 * Hands profile reads and writes straight to the Win32 private-profile functions, with the write's
 * nonzero result turned into true for success.
 */
#include "cmdscript/binding/script_profile.h"

#include <windows.h>

void profileRead(const char *file, const char *section, const char *key, const char *fallback, char *out,
                 int capacity) {
    GetPrivateProfileStringA(section, key, fallback, out, (DWORD)capacity, file);
}

bool profileWrite(const char *file, const char *section, const char *key, const char *value) {
    return WritePrivateProfileStringA(section, key, value, file) != 0;
}
