// Pictures as the input scripts take and check them: RGB pixels, read
// from and written to PNG files, and compared pixel by pixel within a
// tolerance.  No Win32.
#ifndef QV_HOST_PANELS_PICTURE_H
#define QV_HOST_PANELS_PICTURE_H

#include <string>
#include <vector>

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;  // rows from the top, three bytes a pixel

    const unsigned char *at(int x, int y) const { return &rgb[((size_t)y * width + x) * 3]; }
    unsigned char *at(int x, int y) { return &rgb[((size_t)y * width + x) * 3]; }
};

// False with `error` naming the file when it cannot be read as a PNG.
bool readPng(const std::string &path, Picture &picture, std::string &error);
bool writePng(const std::string &path, const Picture &picture);

// How a picture differs from a reference: pixels where any channel is
// further apart than the tolerance.  Pictures of different sizes differ
// as a whole (count 0, sizeDiffers set).
struct PictureDifference {
    bool sizeDiffers = false;
    long count = 0;
    int firstX = 0, firstY = 0;  // the first differing pixel, row by row
    unsigned char expected[3] = {0, 0, 0}, found[3] = {0, 0, 0};

    bool same() const { return !sizeDiffers && count == 0; }
};

// Compares; when `marked` is given and the sizes agree, it becomes the
// picture dimmed to a third with every differing pixel in magenta.
PictureDifference comparePictures(const Picture &reference, const Picture &actual, int tolerance,
                                  Picture *marked);

// Whether two colours lie within the tolerance in every channel.
bool coloursMatch(const unsigned char *a, const unsigned char *b, int tolerance);

#endif
