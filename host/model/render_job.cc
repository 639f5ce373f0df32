// Rendering a scene's frames through its image filters.
#include "host/model/render_job.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <new>
#include <system_error>

#include "host/model/raycast.h"
#include "host/services/filter_host.h"
#include "host/services/image_files.h"
#include "host/services/image_saver.h"

namespace {

using Filters = std::vector<std::unique_ptr<FilterInstance>>;

// Counts only finished frames, as in "stopped after 1 of 10 frames"; the plural follows the
// planned number.
std::string stopped_text(const RenderSummary &summary) {
    return "stopped after " + std::to_string(summary.frames) + " of " + std::to_string(summary.planned) +
           " frame" + (summary.planned == 1 ? "" : "s");
}

// Renders, filters and writes one frame; false (with `error`) when its image
// cannot be written or the stop question said yes.
bool render_frame(int f, int first, const Scene &scene, const RenderOptions &options, Filters &filters,
                  RenderSummary &summary, std::string &error, const FrameObserver &observer) {
    auto started = std::chrono::steady_clock::now();
    RenderBuffers rendered;
    if (!raycast_frame(scene, f, rendered, options.stop)) {
        summary.stopped = true;
        error = stopped_text(summary);
        return false;
    }
    // The filters work on a copy, so that the observer gets `rendered` just as the ray caster left
    // it.
    RenderBuffers frame = rendered;
    OutputImage result;
    result.width = frame.width;
    result.height = frame.height;
    result.rgba = frame.rgba();
    // The filters run in the order of the scene's list on the same `frame` and `result`. The
    // access is open only during process and is closed before the result is applied.
    for (auto &filter : filters) {
        filter->process(frame_access_open(frame, result));
        frame_access_close();
        frame_access_apply(result, frame);
    }
    // Collected after the last filter, so that the images saved during this frame are reported
    // with it.
    std::vector<std::string> written = image_saver_take_written();
    int failed = image_saver_take_failures();
    summary.failedImages += failed;
    if (options.writeFrames) {
        std::string path = image_path_in(options.outDir, render_frame_name(f));
        // A failure returns before the count below, so summary.frames holds only frames that were
        // finished.
        if (!image_write_targa(path, result.width, result.height, 4, result.rgba.data(), error)) {
            error = "cannot write the frame " + error;
            return false;
        }
        // Puts the frame's own image ahead of those that the filters saved.
        written.insert(written.begin(), path);
    }
    // Covers rendering, filtering and writing, but not the observer.
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    if (options.progress) {
        fprintf(options.progress, "frame %d (%lld of %lld): %.1f ms", f,
                static_cast<long long>(f) - first + 1, summary.planned, ms);
        for (const std::string &w : written)
            fprintf(options.progress, ", wrote %s", w.c_str());
        if (failed) fprintf(options.progress, ", %d image%s not written", failed, failed == 1 ? "" : "s");
        fprintf(options.progress, "\n");
        fflush(options.progress);
    }
    summary.files.insert(summary.files.end(), written.begin(), written.end());
    ++summary.frames;
    if (observer) observer(f, rendered, result);
    return true;
}

// Why `dir` could not be made, in words: for a path on a drive that does not
// exist the system only says "File name too long".
std::string directory_error(const std::string &dir, const std::error_code &ec) {
    // Empty for a relative path, which then gets the system's message. The call to exists with an
    // error code does not throw when the root cannot be queried.
    std::filesystem::path root = std::filesystem::path(dir).root_path();
    std::error_code rootError;
    if (!root.empty() && !std::filesystem::exists(root, rootError))
        return "the drive " + std::filesystem::path(dir).root_name().string() + " does not exist";
    return ec.message();
}

}  // namespace

std::string render_frame_name(int frame) {
    // The sign before the four digits: frame -5 is frame_-0005.tga.
    char name[32];
    // Negating as unsigned gives the right magnitude even for the smallest int. Four digits are a
    // minimum: frame 12345 becomes frame_12345.tga.
    snprintf(name, sizeof name, "frame_%s%04u.tga", frame < 0 ? "-" : "",
             frame < 0 ? 0u - (unsigned)frame : (unsigned)frame);
    return name;
}

bool render_make_output_dir(const std::string &dir, std::string &error) {
    if (dir.empty()) return true;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // Tests the code and not the return value, because create_directories also returns false for a
    // directory that exists already.
    if (!ec) return true;
    error = "cannot create the output directory " + dir + ": " + directory_error(dir, ec);
    return false;
}

// Checks the range, makes the directory and binds every filter before the first frame. When one of
// these fails, no frame is rendered and `summary` and the filter settings stay as they were.
bool render_run(Scene &scene, const RenderOptions &options, RenderSummary &summary, std::string &error,
                const FrameObserver &observer) {
    int first = options.first, last = options.last;
    if (first > last) first = scene.firstFrame, last = scene.lastFrame;
    // A range must lie wholly inside the scene's: with a scene of 0 to 100, asking for 90 to 110
    // is refused, not shortened.
    if (first < scene.firstFrame || last > scene.lastFrame) {
        error = "frames " + std::to_string(first) + "-" + std::to_string(last) +
                " lie outside the scene's range " + std::to_string(scene.firstFrame) + "-" +
                std::to_string(scene.lastFrame);
        return false;
    }
    if (!render_make_output_dir(options.outDir, error)) return false;
    Filters filters;
    for (const SceneFilter &f : scene.filters) {
        std::unique_ptr<FilterInstance> instance = FilterInstance::create(f.server, error);
        // The instances made so far are released by their unique_ptr.
        if (!instance) return false;
        instance->load(f.settings);
        filters.push_back(std::move(instance));
    }
    image_saver_set_directory(options.outDir);
    // Both results are thrown away here, so that images from before this run are not counted for
    // its first frame.
    image_saver_take_written();
    image_saver_take_failures();
    summary = RenderSummary{};
    // Both ends count: -5 to 4 is 10 frames. The wider type keeps the difference from overflowing.
    summary.planned = static_cast<long long>(last) - first + 1;
    auto started = std::chrono::steady_clock::now();
    bool ok = true;
    try {
        // The counter is wider than int because it must step past `last`, which may be the largest
        // int.
        for (long long f = first; f <= last && ok; ++f) {
            if (options.stop && options.stop()) {
                summary.stopped = true;
                error = stopped_text(summary);
                ok = false;
                break;
            }
            ok = render_frame(static_cast<int>(f), first, scene, options, filters, summary, error, observer);
        }
    } catch (const std::bad_alloc &) {
        // Running out of memory during process skips the close that follows it, so the access is
        // closed here.
        frame_access_close();
        error = "not enough memory to render frames of " + std::to_string(scene.width) + " x " +
                std::to_string(scene.height) + " pixels";
        ok = false;
    }
    summary.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // Also reached after a stop or a failed frame. filters[i] belongs to scene.filters[i] because
    // exactly one instance was added per entry, so the list must not change during the run.
    for (size_t i = 0; i < filters.size(); ++i)
        scene.filters[i].settings = filters[i]->save();
    image_saver_set_directory("");
    return ok;
}
