// The host's text scene format (described in docs/scene-format.md): reading
// and writing a Scene.  No Win32.
#ifndef QV_HOST_SCENE_FILE_H
#define QV_HOST_SCENE_FILE_H

#include <string>

#include "host/model/scene.h"

// Parses scene text.  On an error, `error` names the origin (a file name or
// other label) and the line; `scene` is left as it was.
bool scene_parse(const std::string &text, const std::string &origin, Scene &scene, std::string &error);

// Formats a scene; one read from text is written over that text, keeping
// the user's comments, blank lines and the lines of unchanged entries
// (host/model/scene_file_entries.h).  Fails (with `error`) only when a
// filter name or settings line holds a line break, which the format cannot
// carry.
bool scene_format(const Scene &scene, std::string &text, std::string &error);

bool scene_load(const std::string &path, Scene &scene, std::string &error);
// Writes to a temporary file next to `path` and renames it over `path`, so
// that a failed save leaves the old file whole.
bool scene_save(const std::string &path, const Scene &scene, std::string &error);

#endif
