// A scene as the entries of its text: each entry one line of the scene file
// (a filter block: its header and settings lines), under a key that names
// what it holds.  Formatting a scene that was read from text goes through
// them to keep what the user wrote: comments, blank lines and the lines of
// unchanged entries stay as they stood, changed entries are written anew in
// their place, new ones after the entry that comes before them.  No Win32.
#ifndef QV_HOST_SCENE_FILE_ENTRIES_H
#define QV_HOST_SCENE_FILE_ENTRIES_H

#include <string>
#include <vector>

#include "host/model/scene.h"

struct SceneEntry {
    std::string key;                 // unique within the scene
    std::string block;               // key of the item or image block it belongs to; empty outside
    std::vector<std::string> lead;   // written before a new entry: a blank line, a heading
    std::vector<std::string> lines;  // none for an absent entry (no parent, not smooth)
    std::string value;               // what it holds: equal values load the same
    bool written = true;             // part of a scene formatted afresh
};

// Keys of the entries, shared by the reader that tags the lines it reads.
std::string scene_item_key(int id);
std::string scene_item_entry_key(int id, const std::string &entry);
std::string scene_key_entry_key(int id, Channel channel, int frame);
std::string scene_image_key(const std::string &name);
std::string scene_image_entry_key(const std::string &name, const std::string &entry);
std::string scene_filter_key(size_t index);

// The entries of the scene in the order a fresh scene file writes them.
std::vector<SceneEntry> scene_entries(const Scene &scene);

// The scene's text: afresh when it has no source text, else over its
// source as above.
std::string scene_entries_text(const Scene &scene);

#endif
