// The FilterAccess the host hands an image filter for one frame.  Its
// functions take no context argument, so the frame being filtered is module
// state: open binds it, close releases it, and only one is open at a time.
#ifndef QV_HOST_FRAME_ACCESS_H
#define QV_HOST_FRAME_ACCESS_H

#include <cstdint>
#include <vector>

#include "host/model/render_buffers.h"
#include "sdk/qv_host_services.h"
#include "sdk/qv_image_filter.h"

// The image a filter writes with setRGB and setAlpha: interleaved RGBA,
// rows top first.
struct OutputImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

// Binds `input` (read through getLine/getFloatLine) and `output`, which
// starts as a copy of the input's colour and alpha, so that whatever the
// filter does not write stays as rendered.  Writes outside the image are
// dropped.  The returned record stays valid until frame_access_close.
const FilterAccess *frame_access_open(const RenderBuffers &input, OutputImage &output);
void frame_access_close();

// Puts a filter's output back into the colour and alpha planes, so that the
// next filter in the list reads it as the rendered image.
void frame_access_apply(const OutputImage &output, RenderBuffers &frame);

#endif
