// The initialisation-file seam: the Win32 profile functions on Windows, a
// small reader and writer of the same file format elsewhere, so that the
// activation can be tested natively.
#ifndef QV_CMDSCRIPT_SCRIPT_PROFILE_H
#define QV_CMDSCRIPT_SCRIPT_PROFILE_H

// Reads `key` of `section` into `out` (at most capacity-1 characters);
// `fallback` when the file, section or key is missing.
void profileRead(const char *file, const char *section, const char *key, const char *fallback, char *out,
                 int capacity);

// Writes `key` = `value` into `section`, creating what is missing.
bool profileWrite(const char *file, const char *section, const char *key, const char *value);

#endif
