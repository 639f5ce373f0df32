// The "ImageSaver" service.
#include "host/services/image_saver.h"

#include <cstring>
#include <new>

#include "host/services/image_files.h"
#include "host/services/messages.h"
#include "host/services/service_registry.h"

namespace {

// Collects a grey image for a module and writes it as a Targa file when the image ends. A saver
// goes through create_saver, set_target, begin_image, write_row and end_image; after a successful
// end, begin_image may follow again for the same target. An error marks the saver as failed, and
// its image calls then do nothing until the next set_target. The directory, the list of written
// paths and the failure count are shared by the savers, and the host reads the last two by taking
// them, which empties them.
constexpr int32_t kKindGrey = 1;
// Larger images are refused rather than allocated.
constexpr long long kMaxPixels = 1LL << 28;

// The string is built on the first call, so it is ready even when a static initialiser of another
// file asks for it.
std::string &directory() {
    static std::string dir;
    return dir;
}

std::vector<std::string> &written() {
    static std::vector<std::string> list;
    return list;
}

int &failures() {
    static int count = 0;
    return count;
}

// reserved and context both point to the saver's own record.
struct Saver {
    ImageSaverObject object;
    std::string path;
    bool targetOk = false;
    bool begun = false;
    bool failed = false;  // an error was shown; nothing is written
    int32_t width = 0, height = 0;
    std::vector<uint8_t> pixels;
};

// The image calls return early once `failed` is set, so one bad image gives one message and one
// count, however many rows still arrive.
void fail(Saver *s, const std::string &what) {
    s->failed = true;
    ++failures();
    std::string where = s->path.empty() ? std::string("no target file") : s->path;
    messages_error(("ImageSaver: " + what).c_str(), where.c_str());
}

void QV_CALL begin_image(void *context, int32_t width, int32_t height, int32_t) {
    Saver *s = static_cast<Saver *>(context);
    if (!s || s->failed) return;
    if (!s->targetOk) return fail(s, "beginImage without a valid target");
    // Multiplied in 64 bits, because 65536 x 65536 does not fit in 32. The limit itself is
    // allowed: 16384 x 16384 is exactly 1 << 28 and passes.
    if (width < 0 || height < 0 || static_cast<long long>(width) * height > kMaxPixels)
        return fail(s, "cannot make an image of " + std::to_string(width) + " x " + std::to_string(height) +
                           " pixels");
    s->width = width;
    s->height = height;
    // Zero filled, so a row that is never written comes out black.
    s->pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    s->begun = true;
}

int32_t QV_CALL write_row(void *context, int32_t y, const uint8_t *row, int32_t) {
    Saver *s = static_cast<Saver *>(context);
    if (!s || s->failed) return 1;
    // fail() returns nothing; the comma makes 1, the failure result, the value returned.
    if (!s->begun) return fail(s, "writeRow before beginImage"), 1;
    if (y < 0 || y >= s->height) return fail(s, "row " + std::to_string(y) + " is outside the image"), 1;
    if (!row) return fail(s, "row " + std::to_string(y) + " is missing (null)"), 1;
    memcpy(s->pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(s->width), row,
           static_cast<size_t>(s->width));
    return 0;
}

void QV_CALL end_image(void *context, int32_t) {
    Saver *s = static_cast<Saver *>(context);
    if (!s || s->failed) return;
    if (!s->begun) return fail(s, "endImage before beginImage");
    // Cleared before the write, so another endImage or writeRow without a new beginImage is an
    // error and does not write the file twice.
    s->begun = false;
    std::string error;
    if (!image_write_targa(s->path, s->width, s->height, 1, s->pixels.data(), error))
        return fail(s, "cannot write the image: " + error);
    written().push_back(s->path);
}

ImageSaverObject *QV_CALL create_saver(GlobalLookup) {
    Saver *s = new (std::nothrow) Saver;
    if (!s) return nullptr;
    s->object = ImageSaverObject{s, s, begin_image, write_row, end_image};
    return &s->object;
}

Saver *saver_of(ImageSaverObject *object) {
    return object ? static_cast<Saver *>(object->reserved) : nullptr;
}

int32_t QV_CALL set_target(ImageSaverObject *object, const char *fileName, const char *formatName,
                           int32_t kind) {
    Saver *s = saver_of(object);
    if (!s) return 1;
    // A new target clears an earlier failure, which makes the saver usable again; `targetOk`
    // becomes true only after the name, format and kind have all passed.
    s->failed = false;
    s->targetOk = false;
    s->path = fileName && *fileName ? image_path_in(directory(), fileName) : std::string();
    if (s->path.empty()) return fail(s, "no file name given"), 1;
    if (!formatName || strcmp(formatName, "Targa") != 0)
        return fail(s, std::string("unknown image format \"") + (formatName ? formatName : "(null)") + "\""),
               1;
    if (kind != kKindGrey)
        return fail(s, "unsupported image kind " + std::to_string(kind) + " (1 is 8-bit grey)"), 1;
    s->targetOk = true;
    return 0;
}

// Deletes the whole Saver, not just the object inside it, so the path and pixels are freed too. A
// null object does nothing, and an image not yet ended is dropped unwritten.
void QV_CALL destroy_saver(ImageSaverObject *object) { delete saver_of(object); }

ImageSaverFuncs service = {create_saver, set_target, destroy_saver};

QV_HOST_SERVICE(QV_SERVICE_IMAGE_SAVER, &service);

}  // namespace

ImageSaverFuncs *image_saver_service() { return &service; }

void image_saver_set_directory(const std::string &dir) { directory() = dir; }

std::vector<std::string> image_saver_take_written() {
    std::vector<std::string> out;
    out.swap(written());
    return out;
}

int image_saver_take_failures() {
    int count = failures();
    failures() = 0;
    return count;
}
