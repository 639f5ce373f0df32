// Image files through the stb reader and writer, with errors from stdio.
#include "host/services/image_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <stb_image.h>
#include <stb_image_write.h>

namespace {

// Encodes 8-bit images into files through stb and decodes them back. Both writers go through
// write_with, which checks the shape, has an encoder fill a temporary file and renames that over
// the target, so a failed write leaves an existing target as it was. The encoders give stb this
// callback, which cannot report a failure itself: a short write shows afterwards in the stream's
// error flag. image_read sets its result only after a successful decode.
void write_to_file(void *context, void *data, int size) {
    FILE *f = static_cast<FILE *>(context);
    fwrite(data, 1, static_cast<size_t>(size), f);
}

// Null pixels pass only when the image has no area, such as 0 x 5; image_write_png turns such
// sizes away before coming here.
bool check_shape(int width, int height, int channels, const uint8_t *pixels, std::string &error) {
    if (width < 0 || height < 0 || channels < 1 || channels > 4 || (!pixels && width > 0 && height > 0)) {
        error = "invalid image (" + std::to_string(width) + " x " + std::to_string(height) + ", " +
                std::to_string(channels) + " channels)";
        return false;
    }
    return true;
}

using Encoder = int (*)(FILE *, int, int, int, const uint8_t *);

bool write_with(const std::string &path, int width, int height, int channels, const uint8_t *pixels,
                Encoder encode, std::string &error) {
    if (!check_shape(width, height, channels, pixels, error)) return false;
    // Written beside the file and then put in its place, so that the file is
    // never seen half-written, even when the process ends meanwhile.
    std::string temp = path + ".tmp";
    FILE *f = fopen(temp.c_str(), "wb");
    if (!f) {
        error = path + ": " + strerror(errno);
        return false;
    }
    bool encoded = encode(f, width, height, channels, pixels) != 0;
    bool written = !ferror(f);
    // Kept now because fclose may change errno before the error text is made.
    int err = errno;
    // Closing flushes the last buffered bytes, so a full disk may show only here. It also has to
    // come before the remove and the rename, which Windows can refuse for an open file.
    if (fclose(f) != 0) written = false;
    if (!encoded || !written) {
        error = path + ": " + (encoded ? strerror(err) : "the image could not be encoded");
        remove(temp.c_str());
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);  // replaces an existing file
    if (ec) {
        error = path + ": " + ec.message();
        remove(temp.c_str());
        return false;
    }
    return true;
}

int encode_targa(FILE *f, int w, int h, int c, const uint8_t *p) {
    // This is a global switch of stb, so it is set on each call, whatever other code left in it.
    stbi_write_tga_with_rle = 0;
    return stbi_write_tga_to_func(write_to_file, f, w, h, c, p);
}

int encode_png(FILE *f, int w, int h, int c, const uint8_t *p) {
    // The last argument is the distance between rows in bytes: w * c means that the rows follow
    // each other without padding.
    return stbi_write_png_to_func(write_to_file, f, w, h, c, p, w * c);
}

}  // namespace

bool image_write_targa(const std::string &path, int width, int height, int channels, const uint8_t *pixels,
                       std::string &error) {
    return write_with(path, width, height, channels, pixels, encode_targa, error);
}

bool image_write_png(const std::string &path, int width, int height, int channels, const uint8_t *pixels,
                     std::string &error) {
    if (width == 0 || height == 0) {
        error = path + ": a PNG image cannot be empty";
        return false;
    }
    return write_with(path, width, height, channels, pixels, encode_png, error);
}

bool image_read(const std::string &path, LoadedImage &image, std::string &error, int channels) {
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) {
        error = path + ": " + strerror(errno);
        return false;
    }
    int w = 0, h = 0, c = 0;
    stbi_uc *data = stbi_load_from_file(f, &w, &h, &c, channels);
    fclose(f);
    if (!data) {
        error = path + ": " + stbi_failure_reason();
        return false;
    }
    image.width = w;
    image.height = h;
    // stb reports the file's own channel count in `c` even when it converts. A 10 x 10 RGB file
    // read with `channels` 4 gives c = 3 but 400 bytes, so a requested number has to win here.
    image.channels = channels ? channels : c;
    image.pixels.assign(data, data + static_cast<size_t>(w) * h * image.channels);
    stbi_image_free(data);
    return true;
}

std::string image_path_in(const std::string &dir, const std::string &path) {
    // An empty path stays empty instead of becoming the directory itself, so a caller can still
    // tell that no name was given.
    if (dir.empty() || path.empty()) return path;
    // Drive letters and leading slashes both count as absolute, on every build.
    bool absolute = path[0] == '/' || path[0] == '\\' || (path.size() > 1 && path[1] == ':');
    if (absolute) return path;
    return (std::filesystem::path(dir) / path).string();
}
