// Files as the built-in commands use them: names relative to the script's
// folder, and writes that go to a temporary file in the target's folder
// which replaces the target only once it is complete, so that a failure
// (a full disk, a file that may not be written) leaves the old file whole.
// Failures come back as the system's reason, for the run error.
#ifndef QV_CMDSCRIPT_SCRIPT_FILES_H
#define QV_CMDSCRIPT_SCRIPT_FILES_H

#include <stdio.h>

#include <functional>
#include <string>

// The line end that written lines get: the system's own.
extern const char kScriptLineEnd[];

// The file a script means by `name`: a relative name is taken in the
// script's folder (as here() does), an absolute one as it is.
std::string scriptFilePath(const char *name);

enum ScriptFileKind { SF_NONE, SF_FILE, SF_FOLDER, SF_OTHER };
ScriptFileKind scriptFileKind(const std::string &path);

// Writes a new content for `path` through `write` (which gets the
// temporary file and the old file, or null when there was none, and gives
// false with `reason` set when it cannot go on) and puts it in place of
// `path`.  False with `reason` when the target is a folder or no regular
// file, may not be written, or any step fails; the old file is then as it
// was and no temporary file is left.
bool scriptReplaceFile(const std::string &path,
                       const std::function<bool(FILE *out, FILE *old, std::string &reason)> &write,
                       std::string &reason);

#endif
