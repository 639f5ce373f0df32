// Writing and reading image files (8-bit grey, RGB or RGBA; rows top first)
// with clear error texts.  No Win32.
#ifndef QV_HOST_IMAGE_FILES_H
#define QV_HOST_IMAGE_FILES_H

#include <cstdint>
#include <string>
#include <vector>

// Uncompressed Targa, stored so that viewers show row 0 at the top.
bool image_write_targa(const std::string &path, int width, int height, int channels, const uint8_t *pixels,
                       std::string &error);
bool image_write_png(const std::string &path, int width, int height, int channels, const uint8_t *pixels,
                     std::string &error);

struct LoadedImage {
    int width = 0, height = 0, channels = 0;
    std::vector<uint8_t> pixels;  // rows top first
};
// Reads a Targa or PNG file as stored (channels as in the file, unless
// `channels` asks for a number).
bool image_read(const std::string &path, LoadedImage &image, std::string &error, int channels = 0);

// A relative path is joined to `dir` (when not empty); an absolute one stays.
std::string image_path_in(const std::string &dir, const std::string &path);

#endif
