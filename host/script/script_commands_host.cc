// The 63 host commands on the host's scene.
#include "host/script/script_host.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include <memory>
#include <vector>

#include "cmdscript/language/script_commands.h"
#include "host/model/render_job.h"
#include "host/model/scene_file.h"
#include "host/services/filter_host.h"

namespace {

// The arguments of one command: texts (quoted) and numbers, in order.
struct Args {
    // One parsed argument. `word` holds the characters as sent, without quotes; `number` stays 0
    // for a quoted text, so `text` has to be looked at before `number` means anything.
    struct Arg {
        bool text;
        std::string word;
        double number;
    };
    std::vector<Arg> list;

    // Splits the line at spaces, except inside double quotes. `"key light" 2.5` becomes the text
    // `key light` and the number 2.5. There is no escape for a quote inside a text.
    explicit Args(const char *s) {
        while (*s) {
            while (*s == ' ')
                s++;
            if (!*s) break;
            Arg a{false, "", 0};
            if (*s == '"') {
                const char *end = strchr(s + 1, '"');
                // A text without its closing quote runs to the end of the string.
                if (!end) end = s + strlen(s);
                a.text = true;
                a.word.assign(s + 1, end);
                // Steps over the closing quote. At the end of the string there is none to step
                // over, and going further would read past the terminator.
                s = *end ? end + 1 : end;
            } else {
                const char *end = strchr(s, ' ');
                if (!end) end = s + strlen(s);
                a.word.assign(s, end);
                // An unquoted word that is no number is still stored, with whatever strtod made of
                // it; isNumber() refuses it later by parsing `word` again.
                a.number = strtod(a.word.c_str(), nullptr);
                s = end;
            }
            list.push_back(a);
        }
    }
    size_t size() const { return list.size(); }
    bool isText(size_t i) const { return i < list.size() && list[i].text; }
    // The whole word has to parse: strtod stops at the `p` of `12px`, so that is no number. The
    // words `nan` and `inf` do parse and count as numbers here.
    bool isNumber(size_t i) const {
        if (i >= list.size() || list[i].text) return false;
        char *end;
        strtod(list[i].word.c_str(), &end);
        return *end == 0 && !list[i].word.empty();
    }
    // text(), number() and vector() don't check the index. Call them only after wants(), size() or
    // an is...() test has shown that the argument exists.
    const std::string &text(size_t i) const { return list[i].word; }
    double number(size_t i) const { return list[i].number; }
    bool isInteger(size_t i) const {
        // The bounds lie one outside the int range and are exclusive because the later cast drops
        // the fraction: 2147483647.9 passes and becomes 2147483647, while 2147483648 is refused
        // before a cast that would be undefined.
        return isNumber(i) && number(i) > -2147483649.0 && number(i) < 2147483648.0;  // NaN fails both
    }
    // Three numbers in a row. An index past the end makes isNumber() false, so a vector cut short
    // fails here.
    bool isVector(size_t i) const { return isNumber(i) && isNumber(i + 1) && isNumber(i + 2); }
    Vec3 vector(size_t i) const {
        Vec3 v;
        v.x = number(i);
        v.y = number(i + 1);
        v.z = number(i + 2);
        return v;
    }
};

// What one command works with while it runs. It holds references only, so the state and the parsed
// arguments must outlive it; script_host_issue() keeps both for the length of the call.
struct Call {
    ScriptHostState &state;
    const Args &args;
    std::string reply;

    // Returns the failure code, so that a command can store its reason and leave in one statement.
    int32_t fail(const std::string &why) {
        reply = why;
        return -1;
    }
    int32_t ok(const std::string &answer = "") {
        reply = answer;
        return 1;
    }
    // Checks all arguments before a command changes anything, and leaves the reason in `reply`, so
    // callers just return -1. With "ii|n", two numbers are accepted at the '|', three are checked
    // to the end, and four are too many.
    bool wants(const char *shape) {
        // One letter per argument: t text, n number, i a number the command
        // turns into an integer (finite and within 32 bits), v vector; an
        // optional tail after '|'.
        size_t at = 0;
        bool optional = false;
        for (const char *c = shape; *c; c++) {
            if (*c == '|') {
                optional = true;
                continue;
            }
            // Arguments may run out only after the '|'. Before it, the checks below see a missing
            // argument as one of the wrong kind and report its position.
            if (optional && at >= args.size()) return true;
            bool good = *c == 't'   ? args.isText(at)
                        : *c == 'n' ? args.isNumber(at)
                        : *c == 'i' ? args.isInteger(at)
                                    : args.isVector(at);
            if (!good) {
                reply = std::string("expected ") +
                        (*c == 't'   ? "a text"
                         : *c == 'n' ? "a number"
                         : *c == 'i' ? "a whole number within 32 bits"
                                     : "a vector") +
                        " as argument " + std::to_string(at + 1);
                return false;
            }
            // `at` counts arguments, not letters: a vector is one letter but three numbers.
            at += *c == 'v' ? 3 : 1;
        }
        // Each passed letter proved that its arguments exist, so `at` can't be beyond the size
        // here and a difference means arguments left over. The empty shape comes straight to this
        // test and so demands no arguments.
        if (at != args.size()) {
            reply = "too many arguments";
            return false;
        }
        return true;
    }
    // Looks the item up by its id on each call and sets the reply when there is none. The pointer
    // leads into the scene: don't keep it across a call that adds or deletes items.
    SceneItem *selected() {
        SceneItem *item = scene_item(state.scene, state.scene.selected);
        if (!item) reply = "no item is selected";
        return item;
    }
};

// Accepts both kinds of slash and cuts only the last extension: `maps\wood.v2.tga` gives
// `wood.v2`. A name whose only dot comes first, such as `.wood`, is kept whole, since cutting it
// would leave nothing.
std::string baseName(const std::string &path) {
    size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// An id of 0 means that the scene refused the item. A new item is selected at once, so the
// commands that follow in the script act on it; the reply is its id.
int32_t addItem(Call &c, ItemKind kind) {
    if (!c.wants("t")) return -1;
    int id = scene_add_item(c.state.scene, kind, c.args.text(0));
    if (!id) return c.fail("cannot add an item named \"" + c.args.text(0) + "\"");
    scene_select(c.state.scene, id);
    return c.ok(std::to_string(id));
}

// Sets a channel of the selected item: the unkeyed value, and the key at
// the current frame once the channel has keys.
int32_t setChannel(Call &c, Channel ch, bool relative) {
    // Arguments are checked before the selection, so a call wrong in both ways reports the
    // arguments.
    if (!c.wants("v")) return -1;
    SceneItem *item = c.selected();
    if (!item) return -1;
    Vec3 v = c.args.vector(0);
    // A relative change starts from the channel's value at the current frame. Scale multiplies and
    // the other channels add: with 2 now and 3 given, ScaleBy ends at 6 and MoveBy at 5.
    if (relative) {
        Vec3 now = scene_channel_at(*item, ch, c.state.frame);
        if (ch == CH_SCALE)
            v = Vec3{now.x * v.x, now.y * v.y, now.z * v.z};
        else
            v = Vec3{now.x + v.x, now.y + v.y, now.z + v.z};
    }
    // The choice is made for this channel alone: keys on position don't make a rotation keyed.
    // Once keys exist the value has to go into a key at the current frame.
    bool done = item->keys[ch].empty() ? scene_set_channel(c.state.scene, item->id, ch, v)
                                       : scene_set_key(c.state.scene, item->id, ch, c.state.frame, v);
    return done ? c.ok() : c.fail("the value was refused");
}

// Keys each channel with the value it already has at that frame. The value is read before its key
// is set, so the key records the present pose.
int32_t keyAll(Call &c, int frame) {
    SceneItem *item = c.selected();
    if (!item) return -1;
    for (int ch = 0; ch < CH_COUNT; ch++) {
        Vec3 v = scene_channel_at(*item, (Channel)ch, frame);
        if (!scene_set_key(c.state.scene, item->id, (Channel)ch, frame, v))
            return c.fail("cannot key that frame");
    }
    return c.ok();
}

// Finds the first filter in the list with exactly this server name, or gives -1. If a name occurs
// twice, the later one is out of reach for the commands that use this.
int filterIndex(const Scene &scene, const std::string &server) {
    for (size_t i = 0; i < scene.filters.size(); i++)
        if (scene.filters[i].server == server) return (int)i;
    return -1;
}

// Renders `first` to `last`, both included, and replies with the number of frames. The stop
// question is handed on so that a long render can be broken off.
int32_t render(Call &c, int first, int last) {
    RenderOptions options;
    options.first = first;
    options.last = last;
    options.outDir = c.state.outputDir;
    options.stop = script_host_stop_requested;
    RenderSummary summary;
    std::string error;
    if (!render_run(c.state.scene, options, summary, error))
        return c.fail(summary.stopped ? "the render was " + error : error);
    // A render can run to its end and still have lost images that filters tried to save. The
    // command then fails, so the script doesn't carry on as if the files were there.
    if (summary.failedImages)
        return c.fail(std::to_string(summary.failedImages) + " image" +
                      (summary.failedImages == 1 ? "" : "s") +
                      " that the filters saved could not be written (see the ImageSaver errors)");
    return c.ok(std::to_string(summary.frames));
}

// Fails with a reason instead of quietly accepting a command that would have no effect.
int32_t unsupported(Call &c, const char *what) { return c.fail(std::string("this host has no ") + what); }

// Finds the command by comparing names one after another. Each branch checks its arguments, then
// what it needs from the scene, and returns through ok() or fail(), so none falls into the next.
int32_t run(Call &c, const std::string &name) {
    ScriptHostState &st = c.state;
    // A reference, so assigning to `scene` below replaces the scene inside the shared state.
    Scene &scene = st.scene;
    std::string error;
    if (name == "NewScene") {
        if (!c.wants("")) return -1;
        scene = Scene();
        // Forgetting the path keeps SaveScene from writing the new scene over the file of the old
        // one.
        st.scenePath.clear();
        st.frame = scene.firstFrame;
        return c.ok();
    }
    if (name == "LoadScene") {
        if (!c.wants("t")) return -1;
        // Loaded into a separate scene first: if the file can't be read, the current scene, its
        // path and the current frame stay as they were.
        Scene loaded;
        if (!scene_load(c.args.text(0), loaded, error)) return c.fail(error);
        scene = loaded;
        st.scenePath = c.args.text(0);
        st.frame = scene.firstFrame;
        return c.ok();
    }
    if (name == "SaveScene" || name == "SaveSceneAs") {
        if (!c.wants(name == "SaveScene" ? "" : "t")) return -1;
        // Both commands save the same way; only the source of the path differs. It is remembered
        // after a successful write, so a failed SaveSceneAs leaves SaveScene pointing at the
        // earlier file.
        std::string path = name == "SaveScene" ? st.scenePath : c.args.text(0);
        if (path.empty()) return c.fail("the scene has no file yet: use SaveSceneAs");
        if (!scene_save(path, scene, error)) return c.fail(error);
        st.scenePath = path;
        return c.ok();
    }
    if (name == "LoadObject") {
        // Objects of this host are shapes: "sphere", "box" or "plane".
        if (!c.wants("t|t")) return -1;
        Shape shape;
        // Folder and extension are ignored, so `objects/box.obj` asks for the shape `box`; no file
        // is opened. The same short name becomes the item's name if the second argument is left
        // out.
        std::string what = baseName(c.args.text(0));
        // The name of the empty shape can be a valid one to the lookup, but it is nothing to load,
        // so it is refused too.
        if (!scene_shape_from_name(what, shape) || shape == SHAPE_NONE)
            return c.fail("no object \"" + c.args.text(0) + "\" (sphere, box or plane)");
        std::string itemName = c.args.size() > 1 ? c.args.text(1) : what;
        int id = scene_add_item(scene, ITEM_OBJECT, itemName);
        if (!id) return c.fail("cannot add an item named \"" + itemName + "\"");
        // Looked up again by id, because scene_add_item() returns an id and not a pointer.
        scene_item(scene, id)->shape = shape;
        scene_select(scene, id);
        return c.ok(std::to_string(id));
    }
    if (name == "SaveObject") {
        if (!c.wants("t")) return -1;
        SceneItem *item = c.selected();
        if (!item) return -1;
        // The item is saved as a scene of its own. Its parent isn't in that scene, so the link is
        // cleared; with id 1 taken, the next free id is 2. The path of the open scene isn't
        // touched.
        Scene one;
        SceneItem copy = *item;
        copy.parent = 0;
        copy.id = 1;
        one.items.push_back(copy);
        one.nextId = 2;
        if (!scene_save(c.args.text(0), one, error)) return c.fail(error);
        return c.ok();
    }
    if (name == "AddNull") return addItem(c, ITEM_NULL);
    if (name == "AddLight") return addItem(c, ITEM_LIGHT);
    if (name == "AddCamera") return addItem(c, ITEM_CAMERA);
    if (name == "SelectItem") {
        if (!c.wants("t")) return -1;
        SceneItem *item = scene_find_item(scene, c.args.text(0));
        if (!item) return c.fail("no item \"" + c.args.text(0) + "\"");
        scene_select(scene, item->id);
        return c.ok(std::to_string(item->id));
    }
    if (name == "SelectNext" || name == "SelectPrevious") {
        if (!c.wants("") || scene.items.empty()) return c.fail("the scene has no items");
        // -1 stands for no selection, and makes both directions work without a special case: next
        // becomes (-1 + 1) % n = 0, the first item, and previous goes to n - 1, the last.
        int at = -1;
        for (size_t i = 0; i < scene.items.size(); i++)
            if (scene.items[i].id == scene.selected) at = (int)i;
        int n = (int)scene.items.size();
        // Wraps at both ends. Of three items, next after index 2 is 0, and previous before index 0
        // is 2. The empty scene was turned away above, so n is never 0 in the division.
        at = name == "SelectNext" ? (at + 1) % n : (at <= 0 ? n - 1 : at - 1);
        scene_select(scene, scene.items[at].id);
        return c.ok(std::to_string(scene.items[at].id));
    }
    if (name == "SelectParent" || name == "SelectChild") {
        if (!c.wants("")) return -1;
        SceneItem *item = c.selected();
        if (!item) return -1;
        // 0 is no item's id, so it can mean "none found". For SelectChild the test on `target`
        // keeps the first child in list order.
        int target = 0;
        if (name == "SelectParent")
            target = item->parent;
        else
            for (const SceneItem &i : scene.items)
                if (!target && i.parent == item->id) target = i.id;
        if (!target)
            return c.fail(name == "SelectParent" ? "the item has no parent" : "the item has no child");
        scene_select(scene, target);
        return c.ok(std::to_string(target));
    }
    if (name == "ClearSelection") {
        if (!c.wants("")) return -1;
        // Selecting id 0 clears the selection.
        scene_select(scene, 0);
        return c.ok();
    }
    if (name == "RenameItem") {
        if (!c.wants("t")) return -1;
        SceneItem *item = c.selected();
        if (!item) return -1;
        return scene_rename(scene, item->id, c.args.text(0))
                   ? c.ok()
                   : c.fail("cannot rename to \"" + c.args.text(0) + "\"");
    }
    if (name == "DeleteItem") {
        if (!c.wants("")) return -1;
        SceneItem *item = c.selected();
        if (!item) return -1;
        // `item` leads to the deleted entry, so it must not be used after this call.
        scene_delete_item(scene, item->id);
        return c.ok();
    }
    if (name == "CloneItem") {
        if (!c.wants("|t")) return -1;
        SceneItem *item = c.selected();
        if (!item) return -1;
        // Copied before scene_add_item(), since adding can move the items in memory and leave
        // `item` dangling. The default name is read from it before that call for the same reason.
        SceneItem copy = *item;
        std::string newName = c.args.size() ? c.args.text(0) : item->name + " copy";
        int id = scene_add_item(scene, copy.kind, newName);
        if (!id) return c.fail("cannot add an item named \"" + newName + "\"");
        SceneItem *added = scene_item(scene, id);
        // The copy overwrites the new entry as a whole, so the id and name just given to that
        // entry are put into it first; otherwise two items would share an id. Parent, keys and the
        // other fields come from the source.
        copy.id = id;
        copy.name = newName;
        *added = copy;
        scene_select(scene, id);
        return c.ok(std::to_string(id));
    }
    if (name == "ParentItem" || name == "UnparentItem") {
        if (!c.wants(name == "ParentItem" ? "t" : "")) return -1;
        SceneItem *item = c.selected();
        if (!item) return -1;
        // A parent of 0 means none, so UnparentItem goes through the same call as ParentItem.
        int parent = 0;
        if (name == "ParentItem") {
            SceneItem *p = scene_find_item(scene, c.args.text(0));
            if (!p) return c.fail("no item \"" + c.args.text(0) + "\"");
            parent = p->id;
        }
        return scene_set_parent(scene, item->id, parent) ? c.ok() : c.fail("that parent would make a loop");
    }
    if (name == "HideItem" || name == "ShowItem") {
        if (!c.wants("")) return -1;
        SceneItem *item = c.selected();
        if (!item) return -1;
        item->hidden = name == "HideItem";
        return c.ok();
    }
    if (name == "MoveTo") return setChannel(c, CH_POSITION, false);
    if (name == "MoveBy") return setChannel(c, CH_POSITION, true);
    if (name == "RotateTo") return setChannel(c, CH_ROTATION, false);
    if (name == "RotateBy") return setChannel(c, CH_ROTATION, true);
    if (name == "ScaleTo") return setChannel(c, CH_SCALE, false);
    if (name == "ScaleBy") return setChannel(c, CH_SCALE, true);
    if (name == "PivotTo") {
        if (!c.wants("v")) return -1;
        SceneItem *item = c.selected();
        if (!item) return -1;
        // The pivot is a plain field without keys, so it is the same at each frame.
        item->pivot = c.args.vector(0);
        return c.ok();
    }
    if (name == "GoToFrame") {
        if (!c.wants("i")) return -1;
        // The cast relies on the "i" check above. The frame isn't held to the scene's range here,
        // and NextFrame and PreviousFrame may leave it as well.
        st.frame = (int)c.args.number(0);
        return c.ok(std::to_string(st.frame));
    }
    if (name == "NextFrame" || name == "PreviousFrame" || name == "FirstFrame" || name == "LastFrame") {
        if (!c.wants("")) return -1;
        if (name == "NextFrame")
            st.frame++;
        else if (name == "PreviousFrame")
            st.frame--;
        else
            st.frame = name == "FirstFrame" ? scene.firstFrame : scene.lastFrame;
        return c.ok(std::to_string(st.frame));
    }
    if (name == "SetFrameRange") {
        if (!c.wants("ii")) return -1;
        return scene_set_frames(scene, (int)c.args.number(0), (int)c.args.number(1))
                   ? c.ok()
                   : c.fail("the frame range was refused");
    }
    if (name == "SetFrameRate") {
        if (!c.wants("n")) return -1;
        return scene_set_frame_rate(scene, c.args.number(0)) ? c.ok()
                                                             : c.fail("the frame rate must be above 0");
    }
    if (name == "CreateKey") {
        if (!c.wants("|i")) return -1;
        // The frame is optional and falls back to the current one, as in DeleteKey and
        // RenderFrame.
        return keyAll(c, c.args.size() ? (int)c.args.number(0) : st.frame);
    }
    if (name == "DeleteKey") {
        if (!c.wants("|i")) return -1;
        SceneItem *item = c.selected();
        if (!item) return -1;
        int frame = c.args.size() ? (int)c.args.number(0) : st.frame;
        // `|=` still makes the call for each channel after one has succeeded, so keys are removed
        // from all of them. The command fails only if no channel had a key at that frame.
        bool any = false;
        for (int ch = 0; ch < CH_COUNT; ch++)
            any |= scene_remove_key(scene, item->id, (Channel)ch, frame);
        return any ? c.ok() : c.fail("no key at frame " + std::to_string(frame));
    }
    if (name == "CopyKey") {
        if (!c.wants("ii")) return -1;
        SceneItem *item = c.selected();
        if (!item) return -1;
        // The channel's value at `from` is what gets written at `to`. Nothing here asks for a key
        // at `from`, and the current frame plays no part.
        int from = (int)c.args.number(0), to = (int)c.args.number(1);
        for (int ch = 0; ch < CH_COUNT; ch++)
            scene_set_key(scene, item->id, (Channel)ch, to, scene_channel_at(*item, (Channel)ch, from));
        return c.ok();
    }
    if (name == "LinearKeys" || name == "SmoothKeys") {
        if (!c.wants("")) return -1;
        SceneItem *item = c.selected();
        if (!item) return -1;
        // One flag serves the whole item, so the choice covers all its channels and keys.
        item->smooth = name == "SmoothKeys";
        return c.ok();
    }
    if (name == "LoadImage") {
        if (!c.wants("t|t")) return -1;
        std::string imageName = c.args.size() > 1 ? c.args.text(1) : baseName(c.args.text(0));
        return scene_add_image(scene, imageName, c.args.text(0))
                   ? c.ok()
                   : c.fail("cannot add image \"" + imageName + "\"");
    }
    if (name == "ReplaceImage") {
        if (!c.wants("tt")) return -1;
        if (scene_set_image_path(scene, c.args.text(0), c.args.text(1))) return c.ok();
        // scene_set_image_path() gives the same answer for an unknown image and for a refused
        // path. Testing the path afterwards tells which message fits.
        return c.fail(scene_valid_name(c.args.text(1)) ? "no image \"" + c.args.text(0) + "\""
                                                       : std::string("the image path was refused"));
    }
    if (name == "ClearImage") {
        if (!c.wants("t")) return -1;
        return scene_remove_image(scene, c.args.text(0)) ? c.ok()
                                                         : c.fail("no image \"" + c.args.text(0) + "\"");
    }
    if (name == "SetBackgroundImage" || name == "SetForegroundImage")
        return unsupported(c, "backdrop images");
    if (name == "AddImageFilter") {
        if (!c.wants("t")) return -1;
        // The filter's own defaults become the settings block.
        std::unique_ptr<FilterInstance> instance = FilterInstance::create(c.args.text(0), error);
        // The instance is made only to read its default settings and is gone at the end of this
        // branch. A filter that can't be created is reported now and doesn't reach the scene's
        // list.
        if (!instance) return c.fail(error);
        scene_add_filter(scene, c.args.text(0), instance->save());
        // The reply is the number of filters after adding, not an id; the other filter commands go
        // by name.
        return c.ok(std::to_string(scene.filters.size()));
    }
    if (name == "RemoveImageFilter") {
        if (!c.wants("t")) return -1;
        int at = filterIndex(scene, c.args.text(0));
        if (at < 0) return c.fail("no filter \"" + c.args.text(0) + "\"");
        scene_remove_filter(scene, (size_t)at);
        return c.ok();
    }
    if (name == "ClearImageFilters") {
        if (!c.wants("")) return -1;
        scene.filters.clear();
        return c.ok();
    }
    if (name == "SetFilterOption") {
        // Replaces the settings line that starts with the option's word.
        if (c.args.size() != 3 || !c.args.isText(0) || !c.args.isText(1))
            return c.fail("expected a filter, an option and a value");
        int at = filterIndex(scene, c.args.text(0));
        if (at < 0) return c.fail("no filter \"" + c.args.text(0) + "\"");
        // Works on a copy, which goes back through scene_set_filter_settings() once the line is
        // replaced.
        std::vector<std::string> settings = scene.filters[at].settings;
        const std::string &option = c.args.text(1);
        for (std::string &line : settings) {
            // The option's word ends at the first space; a line without a space is all word.
            std::string word = line.substr(0, line.find(' '));
            if (strcasecmp(word.c_str(), option.c_str()) != 0) continue;
            // Keeps the spelling found in the settings and takes the value as it was typed: with
            // the line `Radius 3`, the option `radius` and the value 0.50, the result is `Radius
            // 0.50`. Only the first matching line changes.
            line = word + " " + c.args.list[2].word;
            scene_set_filter_settings(scene, (size_t)at, settings);
            return c.ok();
        }
        return c.fail("filter \"" + c.args.text(0) + "\" has no option \"" + option + "\"");
    }
    if (name == "FilterOptions") {
        if (!c.wants("t")) return -1;
        int at = filterIndex(scene, c.args.text(0));
        if (at < 0) return c.fail("no filter \"" + c.args.text(0) + "\"");
        std::string all;
        for (const std::string &line : scene.filters[at].settings)
            all += (all.empty() ? "" : " | ") + line;
        return c.ok(all);
    }
    if (name == "RenderFrame") {
        if (!c.wants("|i")) return -1;
        int frame = c.args.size() ? (int)c.args.number(0) : st.frame;
        // One frame is a range that starts and ends on it. The current frame isn't moved, even
        // when another one is rendered.
        return render(c, frame, frame);
    }
    if (name == "RenderRange") {
        if (!c.wants("ii|n")) return -1;
        // A step is accepted only if it is 1, which is what the renderer does anyway. Any other
        // number fails, so no one gets more frames than asked for.
        if (c.args.size() > 2 && c.args.number(2) != 1) return unsupported(c, "frame steps other than 1");
        int first = (int)c.args.number(0), last = (int)c.args.number(1);
        // A reversed range isn't swapped silently. RenderRange(10, 1) fails, and the message shows
        // the call with its numbers exchanged: RenderRange(1, 10).
        if (first > last)
            return c.fail("the range " + std::to_string(first) + "-" + std::to_string(last) +
                          " ends before it starts: give the first frame first, as in RenderRange(" +
                          std::to_string(last) + ", " + std::to_string(first) + ")");
        return render(c, first, last);
    }
    if (name == "SetResolution") {
        if (!c.wants("ii")) return -1;
        return scene_set_size(scene, (int)c.args.number(0), (int)c.args.number(1))
                   ? c.ok()
                   : c.fail("the size was refused");
    }
    if (name == "SetOutputPath") {
        if (!c.wants("t")) return -1;
        // Only remembered here; the folder first matters when a render uses it.
        st.outputDir = c.args.text(0);
        return c.ok();
    }
    if (name == "SetOutputFormat") {
        if (!c.wants("t")) return -1;
        // Nothing is stored, since Targa is the one format. Naming it succeeds in any letter case,
        // so scripts that set it explicitly still run.
        return strcasecmp(c.args.text(0).c_str(), "Targa") == 0 ||
                       strcasecmp(c.args.text(0).c_str(), "tga") == 0
                   ? c.ok()
                   : unsupported(c, "image formats but Targa");
    }
    if (name == "SetAntialiasing" || name == "SetMotionBlur") {
        if (!c.wants("n")) return -1;
        // Turning the feature off asks for what the host does already, so 0 succeeds; any other
        // value fails.
        return c.args.number(0) == 0
                   ? c.ok()
                   : unsupported(c, name == "SetMotionBlur" ? "motion blur" : "antialiasing");
    }
    if (name == "SetLightColour") {
        if (!c.wants("v")) return -1;
        SceneItem *item = c.selected();
        if (!item) return -1;
        // The kind is checked because each item has a colour field, and setting it on another kind
        // would look like success.
        if (item->kind != ITEM_LIGHT) return c.fail("the selected item is no light");
        item->colour = c.args.vector(0);
        return c.ok();
    }
    if (name == "SetLightIntensity" || name == "SetCameraZoom") {
        if (!c.wants("n")) return -1;
        SceneItem *item = c.selected();
        if (!item) return -1;
        // Two commands share this branch: the flag picks the kind the item must have, the message
        // and the field that is written. The number is stored without a range check.
        bool light = name == "SetLightIntensity";
        if (item->kind != (light ? ITEM_LIGHT : ITEM_CAMERA))
            return c.fail(light ? "the selected item is no light" : "the selected item is no camera");
        (light ? item->intensity : item->zoom) = c.args.number(0);
        return c.ok();
    }
    if (name == "SetAmbientLight") {
        if (!c.wants("n")) return -1;
        scene.ambient = c.args.number(0);
        return c.ok();
    }
    if (name == "SetBackgroundColour") {
        if (!c.wants("v")) return -1;
        scene.background = c.args.vector(0);
        return c.ok();
    }
    // Reached when a name is in the command table but has no branch above.
    return c.fail("unknown command");
}

}  // namespace

// Created on the first call, so it is ready whichever code asks first, and the same object for the
// rest of the run. Services and commands see each other's changes through it.
ScriptHostState &script_host_state() {
    static ScriptHostState state;
    return state;
}

// The table index starts at 0 and the codes at 1. Adding 1 also turns the -1 of an unknown name
// into 0.
int32_t script_host_command_code(const char *name) { return scriptCommandIndex(name) + 1; }

int32_t script_host_issue(ScriptHostState &state, int32_t code, const char *arguments, char *reply,
                          int32_t capacity) {
    // Keeps `code - 1` inside the name table below.
    if (code < 1 || code > SCRIPT_COMMAND_COUNT) {
        snprintf(reply, (size_t)capacity, "no command %d", (int)code);
        return -1;
    }
    // No arguments at all counts as an empty list. `args` is a named local because Call keeps a
    // reference to it.
    Args args(arguments ? arguments : "");
    Call c{state, args, ""};
    int32_t result = run(c, kScriptCommandNames[code - 1]);
    // A failure always carries some text, even from a path that set none.
    if (result < 0 && c.reply.empty()) c.reply = "the command failed";
    // A reply longer than the buffer is cut, and still ends with a terminator.
    snprintf(reply, (size_t)capacity, "%s", c.reply.c_str());
    return result;
}
