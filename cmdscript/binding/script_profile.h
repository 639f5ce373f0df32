// The initialisation-file seam: the Win32 profile functions on Windows, a
// small reader and writer of the same file format elsewhere, so that the
// activation can be tested natively.
#ifndef QV_CMDSCRIPT_SCRIPT_PROFILE_H
#define QV_CMDSCRIPT_SCRIPT_PROFILE_H

// The path of the module's initialisation file `name` in folder `folder` of
// the user's settings (on Windows the user's application data, or, on a
// system that has none, the module's own folder; elsewhere the user's
// configuration folder), into `out`.  False when there is none or the path
// does not fit `capacity` with its terminating zero.
bool profilePath(const char *folder, const char *name, char *out, int capacity);

// Reads `key` of `section` into `out` (at most capacity-1 characters);
// `fallback` when the file, section or key is missing.
void profileRead(const char *file, const char *section, const char *key, const char *fallback, char *out,
                 int capacity);

// Writes `key` = `value` into `section`, creating what is missing: the
// file, the section, the key and the file's folder.
bool profileWrite(const char *file, const char *section, const char *key, const char *value);

#endif
