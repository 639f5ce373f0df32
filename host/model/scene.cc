// Scene model operations.
#include "host/model/scene.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

// The three tables are indexed by the enum values, so their order must follow ItemKind, Shape and
// Channel.
const char *const kKindNames[] = {"object", "light", "camera", "null"};
const char *const kShapeNames[] = {"none", "sphere", "box", "plane"};
const char *const kChannelNames[] = {"Position", "Rotation", "Scale"};

// `except` lets an item keep its own name in a rename; scene_add_item passes 0, the id that stands
// for no item.
bool name_taken(const Scene &scene, const std::string &name, int except) {
    for (const SceneItem &item : scene.items)
        if (item.id != except && item.name == name) return true;
    return false;
}

// Change per frame from key a to key b.
Vec3 slope(const Key &a, const Key &b) {
    // Not zero as long as the keys are on different frames, which scene_set_key ensures.
    double span = static_cast<double>(b.frame) - a.frame;
    return Vec3{(b.value.x - a.value.x) / span, (b.value.y - a.value.y) / span,
                (b.value.z - a.value.z) / span};
}

}  // namespace

// Gives "?" for a value outside the enum, never null, so the result can be printed directly.
const char *scene_kind_name(ItemKind kind) {
    return kind >= ITEM_OBJECT && kind <= ITEM_NULL ? kKindNames[kind] : "?";
}

const char *scene_shape_name(Shape shape) {
    return shape >= SHAPE_NONE && shape <= SHAPE_PLANE ? kShapeNames[shape] : "?";
}

// The match is exact, including case. `shape` is left alone when nothing matches.
bool scene_shape_from_name(const std::string &name, Shape &shape) {
    for (int i = SHAPE_NONE; i <= SHAPE_PLANE; ++i)
        if (name == kShapeNames[i]) {
            shape = static_cast<Shape>(i);
            return true;
        }
    return false;
}

const char *scene_channel_name(Channel channel) {
    return channel >= CH_POSITION && channel < CH_COUNT ? kChannelNames[channel] : "?";
}

bool scene_channel_from_name(const std::string &name, Channel &channel) {
    for (int i = 0; i < CH_COUNT; ++i)
        if (name == kChannelNames[i]) {
            channel = static_cast<Channel>(i);
            return true;
        }
    return false;
}

// Checks both sides before it stores either, so a refused call changes nothing.
bool scene_set_size(Scene &scene, int width, int height) {
    if (width < 1 || height < 1 || width > SCENE_MAX_SIZE || height > SCENE_MAX_SIZE) return false;
    scene.width = width;
    scene.height = height;
    return true;
}

bool scene_set_frames(Scene &scene, int first, int last) {
    // Compares with >= because the range holds last - first + 1 frames. The difference is taken in
    // long long, as two distant ints could overflow.
    if (first > last || static_cast<long long>(last) - first >= SCENE_MAX_FRAMES) return false;
    scene.firstFrame = first;
    scene.lastFrame = last;
    return true;
}

bool scene_set_frame_rate(Scene &scene, double fps) {
    // The negated test also refuses NaN, and isfinite refuses infinity.
    if (!(fps > 0) || !std::isfinite(fps)) return false;
    scene.frameRate = fps;
    return true;
}

// Spaces inside a name are fine, but not at its ends, and line breaks nowhere. The casts are
// needed because isspace is undefined for negative char values.
bool scene_valid_name(const std::string &name) {
    if (name.empty() || name.find_first_of("\r\n") != std::string::npos) return false;
    return !isspace(static_cast<unsigned char>(name.front())) &&
           !isspace(static_cast<unsigned char>(name.back()));
}

// Returns the new id, or 0 when the kind or name is refused. Adding may move the items in memory,
// so pointers from scene_item must be fetched again afterwards.
int scene_add_item(Scene &scene, ItemKind kind, const std::string &name) {
    if (!scene_valid_name(name) || kind < ITEM_OBJECT || kind > ITEM_NULL || name_taken(scene, name, 0))
        return 0;
    SceneItem item;
    item.id = scene.nextId++;
    item.name = name;
    item.kind = kind;
    // A scale of zero would flatten the item, and the ray caster leaves flattened objects out.
    item.base[CH_SCALE] = Vec3{1, 1, 1};
    if (kind == ITEM_OBJECT) item.shape = SHAPE_SPHERE;
    if (kind == ITEM_LIGHT) item.colour = Vec3{1, 1, 1};
    scene.items.push_back(item);
    return item.id;
}

// The pointer leads into scene.items and holds only until an item is added or deleted. Parent 0
// ends a chain by finding nothing here.
SceneItem *scene_item(Scene &scene, int id) {
    for (SceneItem &item : scene.items)
        if (item.id == id) return &item;
    return nullptr;
}

// Casting const away is harmless because the other overload only reads, and the result is const
// again.
const SceneItem *scene_item(const Scene &scene, int id) { return scene_item(const_cast<Scene &>(scene), id); }

SceneItem *scene_find_item(Scene &scene, const std::string &name) {
    for (SceneItem &item : scene.items)
        if (item.name == name) return &item;
    return nullptr;
}

const SceneItem *scene_find_item(const Scene &scene, const std::string &name) {
    return scene_find_item(const_cast<Scene &>(scene), name);
}

// An id of 0 clears the selection.
bool scene_select(Scene &scene, int id) {
    if (id != 0 && !scene_item(scene, id)) return false;
    scene.selected = id;
    return true;
}

// Renaming an item to the name it already has succeeds.
bool scene_rename(Scene &scene, int id, const std::string &name) {
    SceneItem *item = scene_item(scene, id);
    if (!item || !scene_valid_name(name) || name_taken(scene, name, id)) return false;
    item->name = name;
    return true;
}

// Children move up to the deleted item's parent: with A over B over C, deleting B puts C under A.
// Only the link changes; the children's channel values stay as they are.
bool scene_delete_item(Scene &scene, int id) {
    SceneItem *item = scene_item(scene, id);
    if (!item) return false;
    int parent = item->parent;
    for (SceneItem &other : scene.items)
        if (other.parent == id) other.parent = parent;
    if (scene.selected == id) scene.selected = 0;
    // Must come last, since erasing shifts the items and `item` no longer points to the deleted
    // one.
    scene.items.erase(std::remove_if(scene.items.begin(), scene.items.end(),
                                     [id](const SceneItem &i) { return i.id == id; }),
                      scene.items.end());
    return true;
}

// A parent of 0 detaches the item. If B is under A, putting A under B is refused: the walk goes
// from B to A and meets the item. The walk ends because the existing chains have no loops.
bool scene_set_parent(Scene &scene, int id, int parent) {
    SceneItem *item = scene_item(scene, id);
    if (!item) return false;
    // Walk up from the new parent: meeting the item itself would close a loop.
    for (int p = parent; p != 0;) {
        if (p == id) return false;
        const SceneItem *up = scene_item(scene, p);
        if (!up) return false;
        p = up->parent;
    }
    item->parent = parent;
    return true;
}

// Sets the value that applies while the channel has no keys; scene_channel_at ignores it once
// there is one.
bool scene_set_channel(Scene &scene, int id, Channel channel, Vec3 value) {
    SceneItem *item = scene_item(scene, id);
    if (!item || channel < 0 || channel >= CH_COUNT) return false;
    item->base[channel] = value;
    return true;
}

bool scene_set_key(Scene &scene, int id, Channel channel, int frame, Vec3 value) {
    SceneItem *item = scene_item(scene, id);
    if (!item || channel < 0 || channel >= CH_COUNT) return false;
    std::vector<Key> &keys = item->keys[channel];
    // Finds the first key at or after the frame, which keeps the keys sorted with one per frame.
    // With keys at 0, 10 and 20, frame 10 is replaced and frame 15 goes in before 20.
    auto at =
        std::lower_bound(keys.begin(), keys.end(), frame, [](const Key &k, int f) { return k.frame < f; });
    if (at != keys.end() && at->frame == frame)
        at->value = value;
    else
        keys.insert(at, Key{frame, value});
    return true;
}

// False when no key sits exactly on the frame. Removing the last key brings the base value back.
bool scene_remove_key(Scene &scene, int id, Channel channel, int frame) {
    SceneItem *item = scene_item(scene, id);
    if (!item || channel < 0 || channel >= CH_COUNT) return false;
    std::vector<Key> &keys = item->keys[channel];
    for (auto k = keys.begin(); k != keys.end(); ++k)
        if (k->frame == frame) {
            keys.erase(k);
            return true;
        }
    return false;
}

// Holds the first value before the first key and the last value after the last, and interpolates
// between. With keys 0 at frame 0 and 10 at frame 10, frame 2.5 gives 2.5, or 1.5625 when smooth.
Vec3 scene_channel_at(const SceneItem &item, Channel channel, double frame) {
    const std::vector<Key> &keys = item.keys[channel];
    if (keys.empty()) return item.base[channel];
    if (frame <= keys.front().frame) return keys.front().value;
    if (frame >= keys.back().frame) return keys.back().value;
    // The frame now lies strictly between the first and last key, so there are at least two keys
    // and the loop stops inside the vector.
    size_t i = 1;
    while (keys[i].frame < frame)
        ++i;
    const Key &a = keys[i - 1], &b = keys[i];
    double span = static_cast<double>(b.frame) - a.frame;
    double t = (frame - a.frame) / span;
    if (!item.smooth)
        return Vec3{a.value.x + (b.value.x - a.value.x) * t, a.value.y + (b.value.y - a.value.y) * t,
                    a.value.z + (b.value.z - a.value.z) * t};
    // Cubic Hermite: slopes per frame from the neighbouring keys, flat at the
    // first and the last key so that the held values join without a kink.
    Vec3 sa = i >= 2 ? slope(keys[i - 2], b) : Vec3{};
    Vec3 sb = i + 1 < keys.size() ? slope(a, keys[i + 1]) : Vec3{};
    // The slopes are per frame while t runs from 0 to 1, so their weights carry `span`. At t = 0
    // only h00 is not zero and at t = 1 only h01, so the curve passes through both keys.
    double h00 = (1 + 2 * t) * (1 - t) * (1 - t), h10 = t * (1 - t) * (1 - t) * span;
    double h01 = t * t * (3 - 2 * t), h11 = t * t * (t - 1) * span;
    return Vec3{h00 * a.value.x + h10 * sa.x + h01 * b.value.x + h11 * sb.x,
                h00 * a.value.y + h10 * sa.y + h01 * b.value.y + h11 * sb.y,
                h00 * a.value.z + h10 * sa.z + h01 * b.value.z + h11 * sb.z};
}

// The path obeys the same rule as a name, and image names are unique among images.
bool scene_add_image(Scene &scene, const std::string &name, const std::string &path) {
    if (!scene_valid_name(name) || !scene_valid_name(path)) return false;
    for (const SceneImage &image : scene.images)
        if (image.name == name) return false;
    scene.images.push_back(SceneImage{name, path});
    return true;
}

bool scene_remove_image(Scene &scene, const std::string &name) {
    for (auto i = scene.images.begin(); i != scene.images.end(); ++i)
        if (i->name == name) {
            scene.images.erase(i);
            return true;
        }
    return false;
}

// Changes the path only; the image keeps its name and its place in the list.
bool scene_set_image_path(Scene &scene, const std::string &name, const std::string &path) {
    if (!scene_valid_name(path)) return false;
    for (SceneImage &image : scene.images)
        if (image.name == name) {
            image.path = path;
            return true;
        }
    return false;
}

// The same server may be added more than once, since filters are told apart by index.
void scene_add_filter(Scene &scene, const std::string &server, std::vector<std::string> settings) {
    scene.filters.push_back(SceneFilter{server, std::move(settings)});
}

// Later filters move down by one, so an index kept from before may now mean another filter.
bool scene_remove_filter(Scene &scene, size_t index) {
    if (index >= scene.filters.size()) return false;
    scene.filters.erase(scene.filters.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

// Replaces the whole list of settings rather than merging it with the old one.
bool scene_set_filter_settings(Scene &scene, size_t index, std::vector<std::string> settings) {
    if (index >= scene.filters.size()) return false;
    scene.filters[index].settings = std::move(settings);
    return true;
}
