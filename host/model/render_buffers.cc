// One rendered frame's planes.
#include "host/model/render_buffers.h"

#include "sdk/qv_host_services.h"
#include "sdk/qv_image_filter.h"

// Uses assign, so a buffer that is used again loses its old frame. raycast_frame needs this,
// because it writes only the colour of background pixels.
void RenderBuffers::resize(int w, int h) {
    width = w;
    height = h;
    // Both factors are widened before the product, so a large frame does not overflow int.
    size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
    for (std::vector<uint8_t> *plane : {&red, &green, &blue, &alpha, &special, &shading, &shadow, &geometry})
        plane->assign(n, 0);
    depth.assign(n, RENDER_BACKGROUND_DEPTH);
}

// Returns a pointer into the plane itself, `width` bytes long and valid until the planes are
// resized. With a width of 640, row 2 starts at byte 1280.
const uint8_t *RenderBuffers::byteRow(int32_t code, int32_t y) const {
    if (y < 0 || y >= height || width <= 0) return nullptr;
    const std::vector<uint8_t> *plane = nullptr;
    switch (code) {
    case BUF_SPECIAL:
        plane = &special;
        break;
    case BUF_SHADING:
        plane = &shading;
        break;
    case BUF_SHADOW:
        plane = &shadow;
        break;
    case BUF_GEOMETRY:
        plane = &geometry;
        break;
    case BUF_RED:
        plane = &red;
        break;
    case BUF_GREEN:
        plane = &green;
        break;
    case BUF_BLUE:
        plane = &blue;
        break;
    case BUF_ALPHA:
        plane = &alpha;
        break;
    default:
        return nullptr;
    }
    return plane->data() + static_cast<size_t>(y) * static_cast<size_t>(width);
}

// Counts in floats, not bytes; the pointer lives as long as one from byteRow.
const float *RenderBuffers::floatRow(int32_t code, int32_t y) const {
    if (code != BUF_DEPTH || y < 0 || y >= height || width <= 0) return nullptr;
    return depth.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
}

// Makes a separate copy: pixel i fills bytes 4i to 4i + 3.
std::vector<uint8_t> RenderBuffers::rgba() const {
    size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::vector<uint8_t> out(n * 4);
    for (size_t i = 0; i < n; ++i) {
        out[i * 4] = red[i];
        out[i * 4 + 1] = green[i];
        out[i * 4 + 2] = blue[i];
        out[i * 4 + 3] = alpha[i];
    }
    return out;
}
