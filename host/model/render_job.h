// Rendering a scene's frames through its image filters into files.  No
// Win32: the filters come from whatever modules are loaded.
#ifndef QV_HOST_RENDER_JOB_H
#define QV_HOST_RENDER_JOB_H

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "host/model/frame_access.h"
#include "host/model/raycast.h"
#include "host/model/render_buffers.h"
#include "host/model/scene.h"

struct RenderOptions {
    int first = 0, last = -1;  // the scene's range when first > last
    std::string outDir;        // "" for the working directory; created when missing
    bool writeFrames = true;   // frame_NNNN.tga (RGBA) per frame
    FILE *progress = stdout;   // one line per frame, or null
    StopQuestion stop;         // asked between frames and between rows; none: never stops
};

struct RenderSummary {
    int frames = 0;         // frames rendered and written
    long long planned = 0;  // frames of the range
    bool stopped = false;   // the stop question said yes before the range's end
    int failedImages = 0;   // images the filters asked the "ImageSaver" for that were not written
    double seconds = 0;
    std::vector<std::string> files;  // frame images and what the filters saved
};

// Called after each frame with the rendered buffers and the final image.
using FrameObserver =
    std::function<void(int frame, const RenderBuffers &rendered, const OutputImage &result)>;

// Binds the scene's filters (their settings loaded through loadInstance),
// renders and filters each frame and writes it.  Afterwards each filter's
// settings in the scene are what its instance saves.  False, with `error`,
// when a filter cannot be bound, the range lies outside the scene's, an
// output cannot be written, or the stop question said yes (then
// `summary.stopped`; the frame under way is dropped, every file written is
// whole).  A filter's image that the "ImageSaver" could not write is
// counted in `summary.failedImages` and the range goes on; the caller
// reports it as a failure.
bool render_run(Scene &scene, const RenderOptions &options, RenderSummary &summary, std::string &error,
                const FrameObserver &observer = {});

// Makes the output directory (and its parents) when missing; "" is the
// working directory.  False, with `error`, when it cannot be made.
bool render_make_output_dir(const std::string &dir, std::string &error);

// The name of a frame's output file: frame_0007.tga.
std::string render_frame_name(int frame);

#endif
