// Contact sheets: labelled tiles of images in rows, written as one PNG, so
// that a person can compare buffers and filter outputs at a glance.  Labels
// use a built-in 5 x 7 pixel font (upper case, digits, a little punctuation;
// lower case is shown as upper case).  No Win32.
#ifndef QV_HOST_CONTACT_SHEET_H
#define QV_HOST_CONTACT_SHEET_H

#include <cstdint>
#include <string>
#include <vector>

struct SheetTile {
    std::string label;
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // rows top first
};

struct SheetRow {
    std::string title;
    std::vector<SheetTile> tiles;
};

SheetTile sheet_tile_grey(const std::string &label, int width, int height, const uint8_t *grey);
// Interleaved RGBA shown as its colour only.
SheetTile sheet_tile_rgb(const std::string &label, int width, int height, const uint8_t *rgba);
// Interleaved RGBA over a grey checkerboard, so that the alpha shows.
SheetTile sheet_tile_over_checks(const std::string &label, int width, int height, const uint8_t *rgba);
// One channel (0 to 3) of interleaved RGBA as grey.
SheetTile sheet_tile_channel(const std::string &label, int width, int height, const uint8_t *rgba,
                             int channel);

// A row's tiles wrap into lines of at most this many pixels (a tile wider
// than that has a line of its own).
constexpr int CONTACT_SHEET_MAX_LINE_WIDTH = 1400;

// Writes the rows, each under its title, as a PNG image.
bool contact_sheet_write(const std::string &path, const std::vector<SheetRow> &rows, std::string &error);

#endif
