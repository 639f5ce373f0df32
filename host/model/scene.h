// Scene model of the substitute host: image size, frame range, scene items
// with keyed channels, images and the image filters applied to every frame.
// Plain data plus plain operations, no Win32: the scene file, the ray
// caster, the render command and scripts all work through this header.
#ifndef QV_HOST_SCENE_H
#define QV_HOST_SCENE_H

#include <map>
#include <string>
#include <vector>

// Item kinds, as the host numbers them.
enum ItemKind { ITEM_OBJECT = 0, ITEM_LIGHT = 1, ITEM_CAMERA = 2, ITEM_NULL = 3 };

// Shapes of objects, in object space: a sphere of radius 1 at the origin, a
// box from -1 to 1 on each axis, a square plane y = 0 from -1 to 1 in x and z.
enum Shape { SHAPE_NONE, SHAPE_SPHERE, SHAPE_BOX, SHAPE_PLANE };

// Keyed channels of an item: position, rotation (heading about y, pitch
// about x, bank about z, in degrees) and scale.
enum Channel { CH_POSITION = 0, CH_ROTATION = 1, CH_SCALE = 2, CH_COUNT = 3 };

struct Vec3 {
    double x = 0, y = 0, z = 0;
};

struct Key {
    int frame = 0;
    Vec3 value;
};

// Item ids are positive and never reused within a scene; 0 means "none".
struct SceneItem {
    int id = 0;
    std::string name;
    ItemKind kind = ITEM_NULL;
    int parent = 0;
    Vec3 base[CH_COUNT];              // used when the channel has no keys
    std::vector<Key> keys[CH_COUNT];  // sorted by frame, at most one per frame
    bool smooth = false;              // keys interpolate smoothly instead of linearly
    Vec3 pivot;                       // rotation and scale act about this point
    bool hidden = false;              // hidden objects and lights are not rendered
    Shape shape = SHAPE_NONE;         // objects
    Vec3 colour{0.8, 0.8, 0.8};       // objects: surface colour; lights: light colour (white); 0 to 1
    int special = 0;                  // objects: value of the special buffer, 0 to 255
    double intensity = 1.0;           // lights
    double zoom = 2.0;                // cameras: focal length in half image widths
};

struct SceneImage {
    std::string name;
    std::string path;
};

// An image filter: the server name and its settings block, one text line a
// line, exactly as the filter wrote it.
struct SceneFilter {
    std::string server;
    std::vector<std::string> settings;
};

// The text a scene was read from, kept so that saving the scene back keeps
// the user's comments and blank lines where they stood and the lines of
// every entry that did not change (host/model/scene_file_entries.h).
struct SceneSourceLine {
    std::string text;   // as read, without its line end
    std::string entry;  // key of the entry the line belongs to; empty for comments and blank lines
    std::string block;  // key of the item or image block it stands in; empty outside blocks
    bool head = true;   // false for an entry's further lines (a filter's settings)
};

struct SceneSource {
    std::vector<SceneSourceLine> lines;          // none: the scene was not read from text
    std::map<std::string, std::string> entries;  // each entry's value as it was read
    std::string lineEnd = "\n";
    bool endsWithLineEnd = true;
};

struct Scene {
    int width = 320;
    int height = 240;
    int firstFrame = 1;
    int lastFrame = 1;
    double frameRate = 30;  // frames per second
    double ambient = 0.1;
    Vec3 background;
    std::vector<SceneItem> items;  // in creation order
    std::vector<SceneImage> images;
    std::vector<SceneFilter> filters;  // applied in this order
    int selected = 0;                  // id of the selected item or 0
    int nextId = 1;
    SceneSource source;
};

// Limits that keep a render in memory and a frame range finite.
constexpr int SCENE_MAX_SIZE = 4096;
constexpr int SCENE_MAX_FRAMES = 100000;

const char *scene_kind_name(ItemKind kind);  // "object", "light", ...
const char *scene_shape_name(Shape shape);   // "none", "sphere", ...
bool scene_shape_from_name(const std::string &name, Shape &shape);
const char *scene_channel_name(Channel channel);  // "Position", ...
bool scene_channel_from_name(const std::string &name, Channel &channel);

// Image size and frame range; false (scene unchanged) when out of range.
bool scene_set_size(Scene &scene, int width, int height);
bool scene_set_frames(Scene &scene, int first, int last);
// Frames per second; false (scene unchanged) unless above 0 and finite.
bool scene_set_frame_rate(Scene &scene, double fps);

// Names of items and images: not empty, no line breaks, no blanks at either
// end (a scene file could not carry them back).
bool scene_valid_name(const std::string &name);

// Items.  scene_add_item returns the new id, or 0 when the name is not valid
// or taken (names are unique so that files and scripts can refer to them).
int scene_add_item(Scene &scene, ItemKind kind, const std::string &name);
SceneItem *scene_item(Scene &scene, int id);
const SceneItem *scene_item(const Scene &scene, int id);
SceneItem *scene_find_item(Scene &scene, const std::string &name);
const SceneItem *scene_find_item(const Scene &scene, const std::string &name);
bool scene_select(Scene &scene, int id);  // 0 clears the selection
bool scene_rename(Scene &scene, int id, const std::string &name);
// Deletes an item; its children move up to its parent, keeping their place.
bool scene_delete_item(Scene &scene, int id);
// Sets the parent (0 for none); false when that would make a cycle.
bool scene_set_parent(Scene &scene, int id, int parent);

// Channels.  scene_set_channel sets the unkeyed value (move, rotate, scale);
// once a channel has keys, its keys decide and the unkeyed value is unused.
bool scene_set_channel(Scene &scene, int id, Channel channel, Vec3 value);
bool scene_set_key(Scene &scene, int id, Channel channel, int frame, Vec3 value);
bool scene_remove_key(Scene &scene, int id, Channel channel, int frame);
// The channel's value at a frame: held before the first and after the last
// key; in between linear, or for a smooth item a cubic through the keys
// whose slope at a key follows its two neighbours and is flat at the ends.
Vec3 scene_channel_at(const SceneItem &item, Channel channel, double frame);

// Images; the path follows the rules of names.
bool scene_add_image(Scene &scene, const std::string &name, const std::string &path);
bool scene_remove_image(Scene &scene, const std::string &name);
// Points an image at another file, keeping its place in the list (so that a
// scene saved afterwards keeps the order it was read in); false (scene
// unchanged) when there is no such image or the path is not valid.
bool scene_set_image_path(Scene &scene, const std::string &name, const std::string &path);

// Filters, by position in the filter list.
void scene_add_filter(Scene &scene, const std::string &server, std::vector<std::string> settings);
bool scene_remove_filter(Scene &scene, size_t index);
bool scene_set_filter_settings(Scene &scene, size_t index, std::vector<std::string> settings);

#endif
