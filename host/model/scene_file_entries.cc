// A scene's text as entries: written afresh or over the text it was read from.
#include "host/model/scene_file_entries.h"

#include <charconv>
#include <map>
#include <set>

namespace {

// Line breaks cannot stand in names, so they part the pieces of a key.
const char kPart = '\n';

std::string number(double v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string vec(const Vec3 &v) { return number(v.x) + " " + number(v.y) + " " + number(v.z); }

std::string joined(const std::vector<std::string> &lines) {
    std::string s;
    for (const std::string &l : lines)
        s += l + kPart;
    return s;
}

class Entries {
  public:
    std::vector<SceneEntry> all;

    SceneEntry &add(std::string key, std::string block, std::vector<std::string> lines, bool written = true) {
        SceneEntry e;
        e.key = std::move(key);
        e.block = std::move(block);
        e.value = joined(lines);
        e.lines = std::move(lines);
        e.written = written;
        all.push_back(std::move(e));
        return all.back();
    }
    // An entry that is there or not, such as "Smooth".
    void flag(std::string key, std::string block, bool on, const std::string &line) {
        add(std::move(key), std::move(block),
            on ? std::vector<std::string>{line} : std::vector<std::string>{});
    }
};

void add_item(Entries &out, const Scene &scene, const SceneItem &it) {
    const std::string block = scene_item_key(it.id);
    auto entry = [&](const char *name) { return scene_item_entry_key(it.id, name); };
    out.add(block, block, {"Item " + std::to_string(it.kind) + " " + it.name}).lead = {
        "", std::string("# ") + scene_kind_name(it.kind)};
    const SceneItem *parent = scene_item(scene, it.parent);
    out.flag(entry("Parent"), block, parent != nullptr, parent ? "  Parent " + parent->name : "");
    for (int c = 0; c < CH_COUNT; ++c) {
        Channel ch = static_cast<Channel>(c);
        out.add(entry(scene_channel_name(ch)), block,
                {std::string("  ") + scene_channel_name(ch) + " " + vec(it.base[c])});
        for (const Key &k : it.keys[c])
            out.add(scene_key_entry_key(it.id, ch, k.frame), block,
                    {"  Key " + std::to_string(k.frame) + " " + scene_channel_name(ch) + " " + vec(k.value)});
    }
    out.add(entry("Pivot"), block, {"  Pivot " + vec(it.pivot)});
    out.flag(entry("Smooth"), block, it.smooth, "  Smooth");
    out.flag(entry("Hidden"), block, it.hidden, "  Hidden");
    bool object = it.kind == ITEM_OBJECT, light = it.kind == ITEM_LIGHT;
    out.add(entry("Shape"), block, {std::string("  Shape ") + scene_shape_name(it.shape)}, object);
    out.add(entry("Colour"), block, {"  Colour " + vec(it.colour)}, object || light);
    out.add(entry("Special"), block, {"  Special " + std::to_string(it.special)}, object);
    out.add(entry("Intensity"), block, {"  Intensity " + number(it.intensity)}, light);
    out.add(entry("Zoom"), block, {"  Zoom " + number(it.zoom)}, it.kind == ITEM_CAMERA);
    out.add(entry("End"), block, {"End"});
}

std::string fresh_text(const std::vector<SceneEntry> &entries) {
    std::string text;
    for (const SceneEntry &e : entries) {
        if (!e.written || e.lines.empty()) continue;
        for (const std::string &l : e.lead)
            text += l + "\n";
        for (const std::string &l : e.lines)
            text += l + "\n";
    }
    return text;
}

// A changed one-line entry keeps the indent the user gave it.
std::string indented_like(const std::string &line, const std::string &original) {
    size_t indent = original.find_first_not_of(" \t");
    size_t own = line.find_first_not_of(' ');
    if (indent == std::string::npos || own == std::string::npos) return line;
    return original.substr(0, indent) + line.substr(own);
}

// Over the source: its lines in their order, where each line of an entry
// is kept while the entry holds what it held, rewritten where it changed
// and dropped where the entry is gone; comments and blank lines stay, but
// not inside a block that is gone.  An entry the source has no line for
// that now holds something else (a new item, a key, a channel moved away
// from its default) follows the entry before it.
std::string merged_text(const Scene &scene, const std::vector<SceneEntry> &entries) {
    const SceneSource &src = scene.source;
    std::map<std::string, const SceneEntry *> byKey;
    std::set<std::string> blocks;
    for (const SceneEntry &e : entries) {
        byKey[e.key] = &e;
        if (!e.block.empty()) blocks.insert(e.block);
    }
    std::map<std::string, size_t> inSource;  // entry -> its first line
    for (size_t i = src.lines.size(); i-- > 0;)
        if (src.lines[i].head && !src.lines[i].entry.empty()) inSource[src.lines[i].entry] = i;
    auto changed = [&](const SceneEntry &e) {
        auto was = src.entries.find(e.key);
        return was == src.entries.end() || was->second != e.value;
    };
    // The selection must follow its item: when it changes to an item whose
    // block does not stand before it (a new item, one further down), it
    // moves to where a fresh file has it, after the last item.
    auto moves = [&](const SceneEntry &e) {
        if (e.key != "Selected" || !changed(e)) return false;
        auto line = inSource.find(e.key), item = inSource.find(scene_item_key(scene.selected));
        return line == inSource.end() || item == inSource.end() || item->second > line->second;
    };

    // New entries, each after the last entry before it that keeps a place
    // of its own in the source, in their order.
    std::map<std::string, std::vector<const SceneEntry *>> after;
    std::string anchor;
    for (const SceneEntry &e : entries) {
        if (inSource.count(e.key) && !moves(e))
            anchor = e.key;
        else if (!e.lines.empty() && (src.entries.count(e.key) ? changed(e) : e.written))
            after[anchor].push_back(&e);
    }

    std::vector<std::string> out;
    bool endsOnLastLine = false;
    auto follow = [&](const std::string &key) {
        for (const SceneEntry *n : after[key]) {
            out.insert(out.end(), n->lead.begin(), n->lead.end());
            out.insert(out.end(), n->lines.begin(), n->lines.end());
            endsOnLastLine = false;
        }
    };
    std::set<std::string> done;
    follow("");
    for (size_t i = 0; i < src.lines.size(); ++i) {
        const SceneSourceLine &l = src.lines[i];
        if (!l.head) continue;
        size_t end = i + 1;
        while (end < src.lines.size() && !src.lines[end].head)
            ++end;
        bool keep = false;
        if (l.entry.empty()) {
            keep = l.block.empty() || blocks.count(l.block);
        } else if (byKey.count(l.entry)) {
            const SceneEntry &e = *byKey[l.entry];
            if (!changed(e)) {
                keep = true;
            } else if (!done.count(e.key) && !moves(e)) {
                if (e.lines.size() == 1)
                    out.push_back(indented_like(e.lines[0], l.text));
                else
                    out.insert(out.end(), e.lines.begin(), e.lines.end());
                endsOnLastLine = false;
            }
        }
        if (keep) {
            for (size_t j = i; j < end; ++j)
                out.push_back(src.lines[j].text);
            endsOnLastLine = end == src.lines.size();
        }
        if (!l.entry.empty() && done.insert(l.entry).second) follow(l.entry);
    }
    std::string text;
    for (const std::string &line : out)
        text += line + src.lineEnd;
    if (endsOnLastLine && !src.endsWithLineEnd) text.resize(text.size() - src.lineEnd.size());
    return text;
}

}  // namespace

std::string scene_item_key(int id) { return "Item" + std::string(1, kPart) + std::to_string(id); }

std::string scene_item_entry_key(int id, const std::string &entry) {
    return scene_item_key(id) + kPart + entry;
}

std::string scene_key_entry_key(int id, Channel channel, int frame) {
    return scene_item_entry_key(id, "Key") + kPart + scene_channel_name(channel) + kPart +
           std::to_string(frame);
}

std::string scene_image_key(const std::string &name) { return "Image" + std::string(1, kPart) + name; }

std::string scene_image_entry_key(const std::string &name, const std::string &entry) {
    return scene_image_key(name) + kPart + entry;
}

std::string scene_filter_key(size_t index) {
    return "Filter" + std::string(1, kPart) + std::to_string(index);
}

std::vector<SceneEntry> scene_entries(const Scene &scene) {
    Entries out;
    out.add("QVScene", "", {"QVScene 1"});
    out.add("Size", "", {"Size " + std::to_string(scene.width) + " " + std::to_string(scene.height)});
    out.add("Frames", "",
            {"Frames " + std::to_string(scene.firstFrame) + " " + std::to_string(scene.lastFrame)});
    out.add("FrameRate", "", {"FrameRate " + number(scene.frameRate)});
    out.add("Ambient", "", {"Ambient " + number(scene.ambient)});
    out.add("Background", "", {"Background " + vec(scene.background)});
    for (const SceneItem &it : scene.items)
        add_item(out, scene, it);
    const SceneItem *sel = scene_item(scene, scene.selected);
    SceneEntry &selected = out.add(
        "Selected", "", sel ? std::vector<std::string>{"Selected " + sel->name} : std::vector<std::string>{});
    selected.lead = {""};
    selected.value += std::to_string(scene.selected);  // the item, not only its name
    for (const SceneImage &im : scene.images) {
        const std::string block = scene_image_key(im.name);
        out.add(block, block, {"Image " + im.name}).lead = {""};
        out.add(scene_image_entry_key(im.name, "File"), block, {"  File " + im.path});
        out.add(scene_image_entry_key(im.name, "End"), block, {"End"});
    }
    for (size_t i = 0; i < scene.filters.size(); ++i) {
        const SceneFilter &f = scene.filters[i];
        std::vector<std::string> lines{"Filter " + f.server + " " + std::to_string(f.settings.size())};
        lines.insert(lines.end(), f.settings.begin(), f.settings.end());
        out.add(scene_filter_key(i), "", std::move(lines)).lead = {""};
    }
    return out.all;
}

std::string scene_entries_text(const Scene &scene) {
    std::vector<SceneEntry> entries = scene_entries(scene);
    if (scene.source.lines.empty()) return fresh_text(entries);
    return merged_text(scene, entries);
}
