// One rendered frame: the colour and alpha planes and the auxiliary buffers
// that filters read, one plane a buffer, rows top first.  No Win32.
#ifndef QV_HOST_RENDER_BUFFERS_H
#define QV_HOST_RENDER_BUFFERS_H

#include <cstdint>
#include <vector>

// Depth of pixels that show the background.
constexpr float RENDER_BACKGROUND_DEPTH = 1.0e6f;

struct RenderBuffers {
    int width = 0, height = 0;
    std::vector<uint8_t> red, green, blue, alpha;
    std::vector<uint8_t> special, shading, shadow, geometry;
    std::vector<float> depth;

    void resize(int width, int height);
    // A row of a byte buffer by its buffer code (BUF_*), or null for another
    // code or a row outside the frame.
    const uint8_t *byteRow(int32_t code, int32_t y) const;
    // A row of the depth buffer (BUF_DEPTH only), or null.
    const float *floatRow(int32_t code, int32_t y) const;
    // The colour and alpha as interleaved RGBA, rows top first.
    std::vector<uint8_t> rgba() const;
};

#endif
