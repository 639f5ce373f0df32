// Contact sheets with a built-in label font.
#include "host/services/contact_sheet.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "host/services/image_files.h"

namespace {

constexpr int kScale = 2;  // font pixels per glyph pixel
// Five glyph columns and one blank one, doubled: 12 pixels from one character to the next.
constexpr int kAdvance = 6 * kScale;
constexpr int kTextHeight = 7 * kScale;
constexpr int kGap = 8;
constexpr int kMaxLineWidth = CONTACT_SHEET_MAX_LINE_WIDTH;
constexpr uint8_t kPaper[3] = {40, 44, 52};
constexpr uint8_t kInk[3] = {235, 235, 235};
constexpr uint8_t kTitleInk[3] = {250, 200, 90};

// A 5 by 7 bitmap with its rows from top to bottom. Only the low five bits of a row are used.
struct Glyph {
    char c;
    uint8_t rows[7];  // bit 4 is the left column
};

const Glyph kFont[] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}}, {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}}, {'/', {0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x00}},
    {'(', {0x02, 0x04, 0x08, 0x08, 0x08, 0x04, 0x02}}, {')', {0x08, 0x04, 0x02, 0x02, 0x02, 0x04, 0x08}},
    {',', {0x00, 0x00, 0x00, 0x00, 0x0C, 0x04, 0x08}}, {'=', {0x00, 0x00, 0x1F, 0x00, 0x1F, 0x00, 0x00}},
    {'+', {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00}}, {'_', {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1F}},
};

// Lower case is drawn as capitals. The cast matters because toupper() is undefined for negative
// values, which a plain char can hold. Characters outside the table, such as the space, give null.
const Glyph *glyph_of(char c) {
    c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    for (const Glyph &g : kFont)
        if (g.c == c) return &g;
    return nullptr;  // blank
}

// An RGB picture, three bytes a pixel, rows from the top without padding.
struct Canvas {
    int width, height;
    std::vector<uint8_t> rgb;

    // Widening before the multiplication keeps a large sheet from overflowing int.
    Canvas(int w, int h) : width(w), height(h), rgb(static_cast<size_t>(w) * h * 3) {
        for (size_t i = 0; i < rgb.size(); i += 3)
            memcpy(&rgb[i], kPaper, 3);
    }
    // Pixels outside the canvas are dropped, so text() and blit() needn't clip.
    void put(int x, int y, const uint8_t *c) {
        if (x >= 0 && y >= 0 && x < width && y < height)
            memcpy(&rgb[(static_cast<size_t>(y) * width + x) * 3], c, 3);
    }
    // Text cut at maxWidth pixels.
    void text(int x, int y, const std::string &s, const uint8_t *ink, int maxWidth) {
        // The blank column after the last character may stick out, hence the extra kScale. At 22
        // pixels, two characters need 24 with that column and 22 without it, so both are drawn.
        for (size_t i = 0; i < s.size() && static_cast<int>(i + 1) * kAdvance <= maxWidth + kScale; ++i) {
            const Glyph *g = glyph_of(s[i]);
            // A character without a glyph still takes its space, since the position is worked out
            // from `i`.
            if (!g) continue;
            for (int row = 0; row < 7; ++row)
                for (int col = 0; col < 5; ++col)
                    if (g->rows[row] & (0x10 >> col))
                        for (int dy = 0; dy < kScale; ++dy)
                            for (int dx = 0; dx < kScale; ++dx)
                                put(x + static_cast<int>(i) * kAdvance + col * kScale + dx,
                                    y + row * kScale + dy, ink);
        }
    }
    // Reads width * height * 3 bytes, so a tile's `rgb` has to match its size.
    void blit(int x, int y, const SheetTile &t) {
        for (int ty = 0; ty < t.height; ++ty)
            for (int tx = 0; tx < t.width; ++tx)
                put(x + tx, y + ty, &t.rgb[(static_cast<size_t>(ty) * t.width + tx) * 3]);
    }
};

// Negative sizes become 0. The sheet_tile functions loop over the tile's own size, so they then
// read nothing from their source.
SheetTile make_tile(const std::string &label, int w, int h) {
    SheetTile t;
    t.label = label;
    t.width = std::max(w, 0);
    t.height = std::max(h, 0);
    t.rgb.assign(static_cast<size_t>(t.width) * t.height * 3, 0);
    return t;
}

}  // namespace

SheetTile sheet_tile_grey(const std::string &label, int width, int height, const uint8_t *grey) {
    SheetTile t = make_tile(label, width, height);
    // One source byte per pixel, repeated in red, green and blue.
    for (size_t i = 0; i < t.rgb.size() / 3; ++i)
        t.rgb[i * 3] = t.rgb[i * 3 + 1] = t.rgb[i * 3 + 2] = grey[i];
    return t;
}

SheetTile sheet_tile_rgb(const std::string &label, int width, int height, const uint8_t *rgba) {
    SheetTile t = make_tile(label, width, height);
    // The source has four bytes a pixel and the tile three; alpha is dropped without blending.
    for (size_t i = 0; i < t.rgb.size() / 3; ++i)
        memcpy(&t.rgb[i * 3], &rgba[i * 4], 3);
    return t;
}

SheetTile sheet_tile_over_checks(const std::string &label, int width, int height, const uint8_t *rgba) {
    SheetTile t = make_tile(label, width, height);
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x) {
            size_t i = static_cast<size_t>(y) * t.width + x;
            // Squares of 16 pixels, alternating between the greys 100 and 150.
            int check = ((x / 16) + (y / 16)) % 2 ? 150 : 100;
            // Alpha weighs the colour against the check, and 127 rounds the division. Colour 200
            // at alpha 128 over 100 gives (25600 + 12700 + 127) / 255 = 150. Alpha 255 leaves the
            // colour exact, and alpha 0 the check.
            int a = rgba[i * 4 + 3];
            for (int c = 0; c < 3; ++c)
                t.rgb[i * 3 + c] =
                    static_cast<uint8_t>((rgba[i * 4 + c] * a + check * (255 - a) + 127) / 255);
        }
    return t;
}

SheetTile sheet_tile_channel(const std::string &label, int width, int height, const uint8_t *rgba,
                             int channel) {
    SheetTile t = make_tile(label, width, height);
    // The mask keeps the channel within the four bytes of its pixel, so 4 reads as 0.
    for (size_t i = 0; i < t.rgb.size() / 3; ++i)
        t.rgb[i * 3] = t.rgb[i * 3 + 1] = t.rgb[i * 3 + 2] = rgba[i * 4 + (channel & 3)];
    return t;
}

namespace {

// A row's tiles in lines: the first tile of each line, and each line's
// height.  A line ends before a tile that would take it past kMaxLineWidth
// (a line holds one tile at least).
struct RowLayout {
    // `starts` and `heights` run in parallel, one entry per line. Both are empty for a row without
    // tiles.
    std::vector<size_t> starts;
    std::vector<int> heights;
    int width = kGap;
};

RowLayout lay_out(const SheetRow &row) {
    RowLayout layout;
    int x = kGap;
    for (size_t i = 0; i < row.tiles.size(); ++i) {
        // A tile takes at least one pixel of width. contact_sheet_write() must step by the same
        // amount, or tiles would leave the measured canvas.
        int w = std::max(row.tiles[i].width, 1) + kGap;
        // The first tile opens a line however wide it is. Later, `x` already counts the gap on the
        // left, and `w` the one after the tile.
        if (layout.starts.empty() || x + w > kMaxLineWidth) {
            layout.starts.push_back(i);
            layout.heights.push_back(0);
            x = kGap;
        }
        x += w;
        // The row is as wide as its widest line: tiles of 100 and 50 on one line give 8 + 108 + 58
        // = 174.
        layout.width = std::max(layout.width, x);
        layout.heights.back() = std::max(layout.heights.back(), row.tiles[i].height);
    }
    return layout;
}

// Label, half a gap, the tiles and two gaps: 14 + 4 + 100 + 16 = 134 for tiles 100 high.
int line_height(int tileHeight) { return kTextHeight + kGap / 2 + tileHeight + kGap * 2; }

}  // namespace

// Measures all rows first, because the canvas needs its final size before anything is drawn, then
// draws them. Both passes add the same heights in the same order; change one and the other must
// follow, or the lower rows get clipped.
bool contact_sheet_write(const std::string &path, const std::vector<SheetRow> &rows, std::string &error) {
    std::vector<RowLayout> layouts;
    int width = kGap, height = kGap;
    for (const SheetRow &row : rows) {
        layouts.push_back(lay_out(row));
        width = std::max(width, layouts.back().width);
        height += kTextHeight + kGap;
        // A row without tiles still gets the space of one line with height 0, so its title doesn't
        // crowd the next.
        if (layouts.back().heights.empty()) height += line_height(0);
        for (int h : layouts.back().heights)
            height += line_height(h);
    }
    Canvas canvas(width, height);
    int y = kGap;
    for (size_t r = 0; r < rows.size(); ++r) {
        const SheetRow &row = rows[r];
        const RowLayout &layout = layouts[r];
        // The title is cut at the sheet's width, which the tiles alone decide; a narrow sheet
        // shows only its beginning.
        canvas.text(kGap, y, row.title, kTitleInk, width - 2 * kGap);
        y += kTextHeight + kGap;
        if (layout.starts.empty()) y += line_height(0);
        for (size_t line = 0; line < layout.starts.size(); ++line) {
            // A line ends where the next one starts, and the last line with the last tile.
            size_t end = line + 1 < layout.starts.size() ? layout.starts[line + 1] : row.tiles.size();
            int x = kGap;
            for (size_t i = layout.starts[line]; i < end; ++i) {
                const SheetTile &t = row.tiles[i];
                // The label is cut at the tile's own width, so it can't run into its neighbour's.
                canvas.text(x, y, t.label, kInk, t.width);
                canvas.blit(x, y + kTextHeight + kGap / 2, t);
                x += std::max(t.width, 1) + kGap;
            }
            // Moves on by the tallest tile of the line; shorter ones are aligned at the top.
            y += line_height(layout.heights[line]);
        }
    }
    return image_write_png(path, canvas.width, canvas.height, 3, canvas.rgb.data(), error);
}
