// The FilterAccess of the frame being filtered.
#include "host/model/frame_access.h"

namespace {

// Both pointers are borrowed: the caller keeps the buffers and the image alive until
// frame_access_close.
struct OpenFrame {
    const RenderBuffers *input = nullptr;
    OutputImage *output = nullptr;
    FilterAccess access{};
};

OpenFrame current;

// Reads come from the input and writes go to the output, so a filter sees unfiltered neighbours
// even after writing pixels.
const uint8_t *QV_CALL get_line(int32_t code, int32_t y) {
    return current.input ? current.input->byteRow(code, y) : nullptr;
}

const float *QV_CALL get_float_line(int32_t code, int32_t y) {
    return current.input ? current.input->floatRow(code, y) : nullptr;
}

// Gives the four bytes of a pixel, or null when no frame is open or the position is outside. In an
// image 10 wide, x 3 and y 2 give (2 * 10 + 3) * 4 = 92. The casts make the product in size_t, not
// int.
uint8_t *pixel(int32_t x, int32_t y) {
    OutputImage *out = current.output;
    if (!out || x < 0 || y < 0 || x >= out->width || y >= out->height) return nullptr;
    return &out->rgba[(static_cast<size_t>(y) * static_cast<size_t>(out->width) + static_cast<size_t>(x)) *
                      4];
}

// Leaves the alpha byte alone; set_alpha is its counterpart.
void QV_CALL set_rgb(int32_t x, int32_t y, const uint8_t *rgb) {
    uint8_t *p = pixel(x, y);
    if (!p || !rgb) return;
    p[0] = rgb[0];
    p[1] = rgb[1];
    p[2] = rgb[2];
}

void QV_CALL set_alpha(int32_t x, int32_t y, uint8_t alpha) {
    if (uint8_t *p = pixel(x, y)) p[3] = alpha;
}

}  // namespace

const FilterAccess *frame_access_open(const RenderBuffers &input, OutputImage &output) {
    output.width = input.width;
    output.height = input.height;
    output.rgba = input.rgba();
    current.input = &input;
    current.output = &output;
    // Starting from an empty record leaves nothing over from the previous frame.
    current.access = FilterAccess{};
    current.access.width = input.width;
    current.access.height = input.height;
    current.access.getLine = get_line;
    current.access.getFloatLine = get_float_line;
    current.access.setRGB = set_rgb;
    current.access.setAlpha = set_alpha;
    return &current.access;
}

// The record keeps its functions: a filter calling them late gets no rows
// and writes nothing.
void frame_access_close() {
    // The returned record is this same static object, so a filter that kept the pointer sees a
    // size of 0 by 0.
    current.input = nullptr;
    current.output = nullptr;
    current.access.width = 0;
    current.access.height = 0;
}

void frame_access_apply(const OutputImage &output, RenderBuffers &frame) {
    size_t n = static_cast<size_t>(output.width) * static_cast<size_t>(output.height);
    // An output whose size or byte count does not match is ignored and the frame stays as it was,
    // which also keeps the loop within rgba.
    if (output.width != frame.width || output.height != frame.height || output.rgba.size() != n * 4) return;
    // Splits the interleaved bytes into planes: pixel 2 takes bytes 8 to 11 as red, green, blue
    // and alpha.
    for (size_t i = 0; i < n; ++i) {
        frame.red[i] = output.rgba[i * 4];
        frame.green[i] = output.rgba[i * 4 + 1];
        frame.blue[i] = output.rgba[i * 4 + 2];
        frame.alpha[i] = output.rgba[i * 4 + 3];
    }
}
