// The planes of built cursors: every pixel doubled across and down, and
// system cursor sizes other than 32 pixels handled without writing outside
// the planes.
#include <gtest/gtest.h>

#include <vector>

#include "wmgr/windows/cursor.h"

namespace {

// Planes for a cursor of w x h pixels, with guard bytes around each.
struct Planes {
    // Declared before the vectors because members are initialised in this order and the buffer
    // sizes use both values.
    int rowBytes, h;
    std::vector<uint8_t> mask, image;
    Planes(int w, int h_)
        : rowBytes((w + 7) / 8),
          h(h_),
          mask((size_t)(rowBytes * h + 16), 0xA5),
          image((size_t)(rowBytes * h + 16), 0xA5) {}
    // Skips the 8 guard bytes in front; the other 8 of the 16 extra bytes lie behind the plane.
    uint8_t *m() { return mask.data() + 8; }
    uint8_t *i() { return image.data() + 8; }
    // Looks at 8 bytes from each end of both buffers; a changed one means a write outside the
    // plane.
    bool guards_intact() const {
        for (int k = 0; k < 8; k++)
            if (mask[k] != 0xA5 || image[k] != 0xA5 || mask[mask.size() - 1 - k] != 0xA5 ||
                image[image.size() - 1 - k] != 0xA5)
                return false;
        return true;
    }
};

// Two words for each row, leftmost pixel in the top bit. The first word marks covered pixels and
// is inverted in the mask; the image is the two words XORed. Row 0 covers pixels 0 and 1, and
// 0xC000 ^ 0x8000 = 0x4000 sets pixel 1, which doubles to 0x30. In row 1 pixel 1 is uncovered but
// set in the image, so it inverts the screen.
const uint16_t rows[] = {0xC000, 0x8000, 0x0000, 0x4000, 0x2001, 0x0001};
const WmCursor shape = {9, rows, 16, 3, 0, 0, nullptr};

TEST(CursorShape, PixelsBecomeTwoByTwoBlocks) {
    Planes p(32, 32);
    wm_cursor_planes(&shape, 32, 32, p.m(), p.i());
    ASSERT_TRUE(p.guards_intact());
    const uint8_t mask[6][4] = {{0x0F, 0xFF, 0xFF, 0xFF}, {0x0F, 0xFF, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF, 0xFF},
                                {0xFF, 0xFF, 0xFF, 0xFF}, {0xF3, 0xFF, 0xFF, 0xFC}, {0xF3, 0xFF, 0xFF, 0xFC}};
    const uint8_t image[6][4] = {{0x30, 0, 0, 0}, {0x30, 0, 0, 0}, {0x30, 0, 0, 0},
                                 {0x30, 0, 0, 0}, {0x0C, 0, 0, 0}, {0x0C, 0, 0, 0}};
    for (int y = 0; y < 6; y++)
        for (int b = 0; b < 4; b++) {
            EXPECT_EQ(p.m()[y * 4 + b], mask[y][b]) << "mask row " << y << " byte " << b;
            EXPECT_EQ(p.i()[y * 4 + b], image[y][b]) << "image row " << y << " byte " << b;
        }
    // The shape fills 3 * 2 = 6 lines of 4 bytes; the other 26 lines must be transparent.
    for (int k = 6 * 4; k < 32 * 4; k++) {
        EXPECT_EQ(p.m()[k], 0xFF) << "transparent below the shape, byte " << k;
        EXPECT_EQ(p.i()[k], 0x00) << "byte " << k;
    }
}

TEST(CursorShape, TallRecordsAreCutAtHalfTheHeight) {
    std::vector<uint16_t> many(2 * 40, 0xFFFF);
    WmCursor tall = {9, many.data(), 16, 40, 0, 0, nullptr};
    Planes p(32, 32);
    wm_cursor_planes(&tall, 32, 32, p.m(), p.i());
    EXPECT_TRUE(p.guards_intact());
    EXPECT_EQ(p.m()[31 * 4], 0x00) << "the last row is covered";
}

struct SizeCase {
    int w, h;
};

class OtherSizes : public ::testing::TestWithParam<SizeCase> {};

// A doubled row is 4 bytes wide. Widths 16 and 24 have lines of 2 and 3 bytes, so the row must be
// cut; 48 and 64 have 6 and 8, so some bytes are left over.
TEST_P(OtherSizes, StayInsideThePlanes) {
    const SizeCase &c = GetParam();
    std::vector<uint16_t> full(2 * 40, 0xFFFF);
    WmCursor big = {9, full.data(), 16, 40, 0, 0, nullptr};
    Planes p(c.w, c.h);
    wm_cursor_planes(&big, c.w, c.h, p.m(), p.i());
    EXPECT_TRUE(p.guards_intact()) << c.w << " x " << c.h;
    // Row 1 (the doubled copy of row 0) starts one row further on.
    EXPECT_EQ(p.m()[p.rowBytes], 0x00);
    if (p.rowBytes > 4) {
        EXPECT_EQ(p.m()[4], 0xFF) << "beyond the doubled word the row stays transparent";
    }
}

// Height 31 is odd: the second copy of the sixteenth row would fall just past the plane, into the
// guard bytes.
INSTANTIATE_TEST_SUITE_P(Table, OtherSizes,
                         ::testing::Values(SizeCase{16, 16}, SizeCase{24, 24}, SizeCase{48, 48},
                                           SizeCase{64, 64}, SizeCase{32, 31}));

}  // namespace
