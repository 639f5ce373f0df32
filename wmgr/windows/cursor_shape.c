/* The planes of a native cursor built from a cursor record: each source
 * pixel becomes a 2 x 2 block.  Kept free of Win32 so that it is tested
 * natively too. */
#include <string.h>

#include "wmgr/windows/cursor.h"

/* A 4-bit group with every bit doubled. */
static const uint8_t wm_double_nibble[16] = {0x00, 0x03, 0x0C, 0x0F, 0x30, 0x33, 0x3C, 0x3F,
                                             0xC0, 0xC3, 0xCC, 0xCF, 0xF0, 0xF3, 0xFC, 0xFF};

static void wm_double_word(uint16_t word, uint8_t out[4]) {
    for (int i = 0; i < 4; i++)
        out[i] = wm_double_nibble[(word >> (12 - 4 * i)) & 0xF];
}

void wm_cursor_planes(const WmCursor *cursor, int32_t width, int32_t height, uint8_t *mask, uint8_t *image) {
    int32_t rowBytes = (width + 7) / 8;
    memset(mask, 0xFF, (size_t)(rowBytes * height));
    memset(image, 0, (size_t)(rowBytes * height));

    /* A doubled 16-pixel word is 4 bytes; a narrower system cursor keeps
     * only the part that fits its row, a wider one leaves the rest clear. */
    int32_t bytes = rowBytes < 4 ? rowBytes : 4;
    int32_t rows = cursor->height < height / 2 ? cursor->height : height / 2;
    for (int32_t r = 0; r < rows; r++) {
        uint16_t shape = cursor->rows[2 * r];
        uint16_t colour = cursor->rows[2 * r + 1];
        uint8_t s[4], c[4];
        wm_double_word(shape, s);
        wm_double_word(colour, c);
        for (int copy = 0; copy < 2; copy++) {
            int32_t at = (2 * r + copy) * rowBytes;
            for (int32_t i = 0; i < bytes; i++) {
                mask[at + i] = (uint8_t)~s[i];
                image[at + i] = (uint8_t)(c[i] ^ s[i]);
            }
        }
    }
}
