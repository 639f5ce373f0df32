// Reading and writing the host's text scene format.
#include "host/model/scene_file.h"

#include "host/model/scene_file_entries.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

namespace {

// Turns scene text into a Scene and a Scene back into text. A Parser splits the text into lines,
// walks them once, fills a Scene of its own and tags each source line with the key of the entry it
// holds, so that a later save can tell which lines changed. The caller's scene is replaced only
// once the whole text has been accepted. Formatting lets scene_entries_text build the text and,
// for a scene read from text, parses the result again before it is used. Loading and saving add
// the file access around these two steps.
constexpr const char *kMagic = "QVScene";
// scene_entries writes the first line as the literal "QVScene 1", so a new number here has to be
// matched there or saved files no longer load.
constexpr int kVersion = 1;
// A settings block longer than this is taken for a damaged count.
constexpr long kMaxFilterLines = 100000;

// A line break at the very end starts no further line: "a\n\nb\n" gives "a", "" and "b", and empty
// text gives no lines at all. One carriage return before the break is dropped.
std::vector<std::string> split_lines(const std::string &text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

std::vector<std::string> tokens_of(const std::string &line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string word;
    while (in >> word)
        out.push_back(word);
    return out;
}

// The text after the first `skip` words, trimmed: names may hold blanks.
std::string rest_after(const std::string &line, int skip) {
    // With skip 2, "Item 1  Key light " gives "Key light": blanks inside the rest stay, those at
    // its ends go. A line with no more than `skip` words gives an empty string. The casts matter
    // because isspace is undefined for negative char values, which bytes above 127 can be.
    size_t i = 0;
    for (int w = 0; w < skip; ++w) {
        while (i < line.size() && isspace(static_cast<unsigned char>(line[i])))
            ++i;
        while (i < line.size() && !isspace(static_cast<unsigned char>(line[i])))
            ++i;
    }
    while (i < line.size() && isspace(static_cast<unsigned char>(line[i])))
        ++i;
    size_t end = line.size();
    while (end > i && isspace(static_cast<unsigned char>(line[end - 1])))
        --end;
    return line.substr(i, end - i);
}

// The whole string must be used up, so "12x" fails, as do "+5" and a number too large for int;
// from_chars ignores the locale.
bool parse_int(const std::string &s, int &out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// from_chars also reads "inf" and "nan", hence the extra test for a finite value.
bool parse_double(const std::string &s, double &out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
}

// Good for one run, since run moves source_ away. at_ counts the lines consumed, so lines_[at_ -
// 1] is the line just read and at_ is also its number in error messages.
class Parser {
  public:
    Parser(const std::string &text, const std::string &origin) : lines_(split_lines(text)), origin_(origin) {
        // source_.lines and lines_ share their indexes; tag, next and filter rely on that.
        source_.lines.resize(lines_.size());
        for (size_t i = 0; i < lines_.size(); ++i)
            source_.lines[i].text = lines_[i];
        // The first line decides the line end for the whole text; a file that mixes both kinds is
        // written back with this one throughout.
        size_t firstEnd = text.find('\n');
        if (firstEnd != std::string::npos && firstEnd > 0 && text[firstEnd - 1] == '\r')
            source_.lineEnd = "\r\n";
        source_.endsWithLineEnd = text.empty() || text.back() == '\n';
    }

    bool run(Scene &out, std::string &error) {
        bool ok = parse();
        if (!ok) {
            error = origin_ + ", line " + std::to_string(at_) + ": " + message_;
            return false;
        }
        // The values come from the parsed scene and not from the user's spelling: "Ambient 0.10"
        // is recorded as "Ambient 0.1", so the line counts as unchanged until the number itself
        // changes. Entries the text leaves out are recorded with their defaults, which keeps a
        // save from adding them.
        for (const SceneEntry &e : scene_entries(scene_))
            source_.entries[e.key] = e.value;
        scene_.source = std::move(source_);
        out = scene_;
        return true;
    }

  private:
    std::vector<std::string> lines_;
    std::string origin_;
    size_t at_ = 0;  // 1-based number of the line being read
    std::string message_;
    Scene scene_;
    // Parents are kept by name until the end of the text, because a parent may stand further down
    // than its child.
    std::vector<std::pair<int, std::string>> parents_;  // (item id, parent name)
    std::vector<size_t> parentLines_;
    SceneSource source_;  // the lines read, each tagged with its entry
    std::string block_;   // the item or image block being read

    // The line just read belongs to that entry.
    void tag(const std::string &entry) { source_.lines[at_ - 1].entry = entry; }

    bool fail(const std::string &m) {
        message_ = m;
        return false;
    }

    // Next line that is neither empty nor a comment; false at the end.
    bool next(std::vector<std::string> &words) {
        while (at_ < lines_.size()) {
            // Set before the line is looked at, so comments and blank lines inside a block carry
            // its key too and can be dropped together with the block.
            source_.lines[at_].block = block_;
            const std::string &line = lines_[at_++];
            words = tokens_of(line);
            if (!words.empty() && words[0][0] != '#') return true;
        }
        return false;
    }

    bool ints(const std::vector<std::string> &w, size_t count, int *out) {
        if (w.size() != count + 1) return fail(w[0] + " takes " + std::to_string(count) + " whole numbers");
        for (size_t i = 0; i < count; ++i)
            if (!parse_int(w[i + 1], out[i])) return fail("not a whole number: " + w[i + 1]);
        return true;
    }

    bool reals(const std::vector<std::string> &w, size_t first, size_t count, double *out) {
        if (w.size() != first + count)
            return fail(w[0] + " takes " + std::to_string(count) + (count == 1 ? " number" : " numbers"));
        for (size_t i = 0; i < count; ++i)
            if (!parse_double(w[first + i], out[i])) return fail("not a number: " + w[first + i]);
        return true;
    }

    // The target changes only when all three numbers are good.
    bool vec3(const std::vector<std::string> &w, size_t first, Vec3 &v) {
        double d[3];
        if (!reals(w, first, 3, d)) return false;
        v = Vec3{d[0], d[1], d[2]};
        return true;
    }

    bool parse() {
        std::vector<std::string> w;
        bool any = next(w);
        if (!any) at_ = lines_.empty() ? 1 : lines_.size();
        if (!any || w[0] != kMagic)
            return fail(std::string("not a scene file (it must start with \"") + kMagic + " " +
                        std::to_string(kVersion) + "\")");
        int version = 0;
        if (w.size() != 2 || !parse_int(w[1], version) || version != kVersion)
            return fail("unsupported scene format version (expected " + std::to_string(kVersion) + ")");
        tag("QVScene");
        while (next(w)) {
            const std::string &key = w[0];
            int v[2];
            // These three tag their own lines, as their keys also need an id, a name or a
            // position.
            if (key != "Item" && key != "Image" && key != "Filter") tag(key);
            if (key == "Size") {
                if (!ints(w, 2, v)) return false;
                if (!scene_set_size(scene_, v[0], v[1]))
                    return fail("image size must be 1 to " + std::to_string(SCENE_MAX_SIZE) +
                                " on each side");
            } else if (key == "Frames") {
                if (!ints(w, 2, v)) return false;
                if (!scene_set_frames(scene_, v[0], v[1]))
                    return fail("frame range must run forwards and hold at most " +
                                std::to_string(SCENE_MAX_FRAMES) + " frames");
            } else if (key == "FrameRate") {
                double fps;
                if (!reals(w, 1, 1, &fps)) return false;
                if (!scene_set_frame_rate(scene_, fps)) return fail("FrameRate must be above 0");
            } else if (key == "Ambient") {
                if (!reals(w, 1, 1, &scene_.ambient)) return false;
            } else if (key == "Background") {
                if (!vec3(w, 1, scene_.background)) return false;
            } else if (key == "Item") {
                if (!item(w)) return false;
            } else if (key == "Image") {
                if (!image()) return false;
            } else if (key == "Filter") {
                if (!filter(w)) return false;
            } else if (key == "Selected") {
                // Taken from the raw line because item names may hold blanks. Only items read so
                // far can be found.
                std::string name = rest_after(lines_[at_ - 1], 1);
                const SceneItem *sel = scene_find_item(scene_, name);
                if (!sel)
                    return fail("no item named \"" + name + "\" to select (items come before Selected)");
                scene_.selected = sel->id;
            } else {
                return fail("unknown entry \"" + key + "\"");
            }
        }
        return resolve_parents();
    }

    bool item(const std::vector<std::string> &w) {
        int kind = 0;
        if (w.size() < 3 || !parse_int(w[1], kind) || kind < ITEM_OBJECT || kind > ITEM_NULL)
            return fail("Item takes a kind from 0 to 3 and a name");
        std::string name = rest_after(lines_[at_ - 1], 2);
        int id = scene_add_item(scene_, static_cast<ItemKind>(kind), name);
        if (!id) return fail("a second item named \"" + name + "\"");
        // The reference holds for the whole block because no item is added to the scene before
        // End.
        SceneItem &it = *scene_item(scene_, id);
        // Set only now, after the header was read: the header line belongs to the entry with the
        // block's key, and the lines from here to End stand inside the block.
        block_ = scene_item_key(id);
        tag(block_);
        std::vector<std::string> f;
        while (next(f)) {
            const std::string &key = f[0];
            Channel ch;
            tag(scene_item_entry_key(id, key));
            if (key == "End") {
                block_.clear();
                return true;
            }
            if (scene_channel_from_name(key, ch)) {
                if (!vec3(f, 1, it.base[ch])) return false;
            } else if (key == "Key") {
                int frame = 0;
                // Six words: Key, the frame, the channel and three numbers, which start at index 3
                // as in "Key 10 Position 0 1 0".
                if (f.size() != 6 || !parse_int(f[1], frame) || !scene_channel_from_name(f[2], ch))
                    return fail("Key takes a frame, Position, Rotation or Scale, and three numbers");
                Vec3 value;
                if (!vec3(f, 3, value)) return false;
                scene_set_key(scene_, id, ch, frame, value);
                // Replaces the plain "Key" tag set above, which all keys of the item would share;
                // channel and frame tell them apart.
                tag(scene_key_entry_key(id, ch, frame));
            } else if (key == "Smooth" || key == "Hidden") {
                if (f.size() != 1) return fail(key + " takes nothing");
                (key == "Smooth" ? it.smooth : it.hidden) = true;
            } else if (key == "Pivot") {
                if (!vec3(f, 1, it.pivot)) return false;
            } else if (key == "Parent") {
                parents_.emplace_back(id, rest_after(lines_[at_ - 1], 1));
                // Remembered so that an error found after the last line still names the line of
                // the Parent entry.
                parentLines_.push_back(at_);
            } else if (key == "Shape") {
                if (f.size() != 2 || !scene_shape_from_name(f[1], it.shape))
                    return fail("Shape takes none, sphere, box or plane");
            } else if (key == "Colour") {
                if (!vec3(f, 1, it.colour)) return false;
            } else if (key == "Special") {
                if (!ints(f, 1, &it.special)) return false;
                if (it.special < 0 || it.special > 255) return fail("Special takes a value from 0 to 255");
            } else if (key == "Intensity") {
                if (!reals(f, 1, 1, &it.intensity)) return false;
            } else if (key == "Zoom") {
                if (!reals(f, 1, 1, &it.zoom)) return false;
                if (it.zoom <= 0) return fail("Zoom must be above 0");
            } else {
                return fail("unknown item entry \"" + key + "\"");
            }
        }
        return fail("item \"" + name + "\" has no End");
    }

    // The image is added at End, when both name and path are known; if File is repeated, the last
    // one counts.
    bool image() {
        std::string name = rest_after(lines_[at_ - 1], 1);
        if (name.empty()) return fail("Image takes a name");
        block_ = scene_image_key(name);
        tag(block_);
        std::string path;
        std::vector<std::string> f;
        while (next(f)) {
            tag(scene_image_entry_key(name, f[0]));
            if (f[0] == "End") {
                block_.clear();
                if (path.empty()) return fail("image \"" + name + "\" has no File");
                if (!scene_add_image(scene_, name, path))
                    return fail("a second image named \"" + name + "\"");
                return true;
            }
            if (f[0] != "File") return fail("unknown image entry \"" + f[0] + "\"");
            path = rest_after(lines_[at_ - 1], 1);
        }
        return fail("image \"" + name + "\" has no End");
    }

    // "Filter NAME COUNT" followed by COUNT lines taken exactly as they stand.
    bool filter(const std::vector<std::string> &w) {
        long count = -1;
        if (w.size() < 3) return fail("Filter takes a server name and a line count");
        // The count is the last word, so the server name may hold blanks: "Filter Soft Glow 2" is
        // the server "Soft Glow" with two lines.
        auto r = std::from_chars(w.back().data(), w.back().data() + w.back().size(), count);
        if (r.ec != std::errc() || r.ptr != w.back().data() + w.back().size() || count < 0 ||
            count > kMaxFilterLines)
            return fail("Filter line count must be a whole number from 0 to " +
                        std::to_string(kMaxFilterLines));
        std::string line = lines_[at_ - 1];
        // Cuts at the last place the count's text occurs, which is the count itself even when the
        // name holds the same digits.
        std::string server = rest_after(line.substr(0, line.rfind(w.back())), 1);
        // Must come before the copy below, which would otherwise run past the end of lines_.
        if (static_cast<size_t>(count) > lines_.size() - at_)
            return fail("settings block of \"" + server + "\" announces " + std::to_string(count) +
                        " lines but the file ends after " + std::to_string(lines_.size() - at_));
        // Copied without going through next, so blank lines and lines starting with '#' remain
        // part of the settings.
        std::vector<std::string> settings(lines_.begin() + static_cast<std::ptrdiff_t>(at_),
                                          lines_.begin() + static_cast<std::ptrdiff_t>(at_ + count));
        // The size before scene_add_filter is the position the new filter will get, so the tag has
        // to come first.
        tag(scene_filter_key(scene_.filters.size()));
        for (size_t i = at_; i < at_ + static_cast<size_t>(count); ++i) {
            source_.lines[i].entry = source_.lines[at_ - 1].entry;
            // Marks the line as a continuation, so that merging keeps or replaces header and
            // settings as one unit.
            source_.lines[i].head = false;
        }
        at_ += static_cast<size_t>(count);
        scene_add_filter(scene_, server, std::move(settings));
        return true;
    }

    bool resolve_parents() {
        for (size_t i = 0; i < parents_.size(); ++i) {
            // Reading is over, so at_ can be set back to the Parent line for fail to report. If A
            // names B and B names A, the first link is made and the second is refused.
            at_ = parentLines_[i];
            const SceneItem *p = scene_find_item(scene_, parents_[i].second);
            if (!p) return fail("no item named \"" + parents_[i].second + "\" to be the parent");
            if (!scene_set_parent(scene_, parents_[i].first, p->id))
                return fail("parent \"" + parents_[i].second + "\" would make a loop");
        }
        return true;
    }
};

}  // namespace

bool scene_parse(const std::string &text, const std::string &origin, Scene &scene, std::string &error) {
    return Parser(text, origin).run(scene, error);
}

bool scene_format(const Scene &scene, std::string &text, std::string &error) {
    for (const SceneFilter &f : scene.filters) {
        if (!scene_valid_name(f.server)) {
            error = "the filter name \"" + f.server + "\" cannot be written to a scene file";
            return false;
        }
        // Settings are written as they stand; a break inside one would make two lines where the
        // header's count says one, and reading would go wrong from there.
        for (const std::string &line : f.settings)
            if (line.find_first_of("\r\n") != std::string::npos) {
                error = "settings of filter \"" + f.server +
                        "\" hold a line break, which a scene file cannot carry";
                return false;
            }
    }
    text = scene_entries_text(scene);
    // Without source lines the text was already written afresh and needs no comparison.
    if (scene.source.lines.empty()) return true;
    // Kept lines next to rewritten ones must load as the same scene; where
    // they would not, the scene is written afresh.
    Scene fresh = scene, again;
    fresh.source = SceneSource();
    std::string unused;
    if (scene_parse(text, "", again, unused)) {
        // Both sources are emptied so that the two scenes are compared as fresh text, free of
        // comments and spacing. Item ids do not appear in that text, so gaps left by deleted items
        // make no difference.
        again.source = SceneSource();
        if (scene_entries_text(again) == scene_entries_text(fresh)) return true;
    }
    text = scene_entries_text(fresh);
    return true;
}

bool scene_load(const std::string &path, Scene &scene, std::string &error) {
    // Binary mode hands the line ends over unchanged, which the Parser needs to find out which
    // kind the file uses.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open scene file " + path;
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // Only a real read error counts here. An empty file passes and is turned down by scene_parse
    // with its own message.
    if (in.bad()) {
        error = "cannot read scene file " + path;
        return false;
    }
    return scene_parse(text.str(), path, scene, error);
}

bool scene_save(const std::string &path, const Scene &scene, std::string &error) {
    std::string text;
    if (!scene_format(scene, text, error)) return false;
    std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        // Closing by hand flushes the rest of the text, so that a full disk shows up in the test
        // below; the destructor would hide it, and the rename would put a cut-off file in place.
        out.close();
        if (!out) {
            std::remove(temp.c_str());
            error = "cannot write scene file " + path;
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);  // replaces an existing file
    // The temporary file is left in place here, as it holds the complete new text, and the message
    // says where it is.
    if (ec) {
        error = "cannot write scene file " + path + " (the new text is in " + temp + ")";
        return false;
    }
    return true;
}
