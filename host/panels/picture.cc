// PNG files through stb (its reader and writer compiled into this unit
// only, so that programs with their own copy link as before) and the
// comparison of pictures.
#include "host/panels/picture.h"

#include <cstdlib>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wcast-qual"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO_FAILS_ON_WIDE
#include <stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

// Reads and writes PNG files through stb and compares two pictures pixel by pixel. All of it rests
// on one layout, three bytes a pixel and rows without padding: the reader asks stb for it, and the
// writer and Picture::at count on it. comparePictures leaves the verdict on a pixel to
// coloursMatch.
bool readPng(const std::string &path, Picture &picture, std::string &error) {
    int w = 0, h = 0, channels = 0;
    // The last argument has stb convert any file, grey or with alpha, to three channels.
    unsigned char *pixels = stbi_load(path.c_str(), &w, &h, &channels, 3);
    if (!pixels) {
        error = "cannot read the picture " + path;
        return false;
    }
    picture.width = w;
    picture.height = h;
    // The cast comes first so that the product is computed in size_t and not in int. The pixels
    // are copied because stb's buffer is freed next.
    picture.rgb.assign(pixels, pixels + (size_t)w * h * 3);
    stbi_image_free(pixels);
    return true;
}

bool writePng(const std::string &path, const Picture &picture) {
    if (picture.width <= 0 || picture.height <= 0) return false;
    return stbi_write_png(path.c_str(), picture.width, picture.height, 3, picture.rgb.data(),
                          picture.width * 3) != 0;
}

bool coloursMatch(const unsigned char *a, const unsigned char *b, int tolerance) {
    // The difference may equal the tolerance: with 8, 100 matches 108 but not 109.
    for (int c = 0; c < 3; ++c)
        if (std::abs((int)a[c] - (int)b[c]) > tolerance) return false;
    return true;
}

PictureDifference comparePictures(const Picture &reference, const Picture &actual, int tolerance,
                                  Picture *marked) {
    PictureDifference d;
    // Returns before `marked` is touched, so it keeps its old content when the sizes differ.
    if (reference.width != actual.width || reference.height != actual.height) {
        d.sizeDiffers = true;
        return d;
    }
    if (marked) *marked = actual;
    for (int y = 0; y < actual.height; ++y)
        for (int x = 0; x < actual.width; ++x) {
            const unsigned char *want = reference.at(x, y), *got = actual.at(x, y);
            bool differs = !coloursMatch(want, got, tolerance);
            if (marked) {
                unsigned char *m = marked->at(x, y);
                static const unsigned char kMark[3] = {255, 0, 255};
                // Dimmed channels reach 85 at most (255 / 3), so the magenta stands out. `marked`
                // must not be `actual` itself, or `found` below would read the marking colour.
                for (int c = 0; c < 3; ++c)
                    m[c] = differs ? kMark[c] : (unsigned char)(got[c] / 3);
            }
            if (!differs) continue;
            // The old count is tested, so position and colours are stored for the first differing
            // pixel alone while the counting goes on.
            if (d.count++ == 0) {
                d.firstX = x;
                d.firstY = y;
                for (int c = 0; c < 3; ++c) {
                    d.expected[c] = want[c];
                    d.found[c] = got[c];
                }
            }
        }
    return d;
}
