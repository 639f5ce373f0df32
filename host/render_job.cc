// Rendering a scene's frames through its image filters.
#include "host/render_job.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <system_error>

#include "host/filter_host.h"
#include "host/image_files.h"
#include "host/image_saver.h"
#include "host/raycast.h"

// Pads to at least four digits: 7 gives frame_0007.tga, while 12345 widens to frame_12345.tga and
// so no longer sorts by name.
std::string render_frame_name(int frame) {
    char name[32];
    snprintf(name, sizeof name, "frame_%04d.tga", frame);
    return name;
}

// Returns false with `error` set. A refusal before the first frame leaves `summary` and the
// scene's settings as they were; a failed frame write still fills in both.
bool render_run(Scene &scene, const RenderOptions &options, RenderSummary &summary, std::string &error,
                const FrameObserver &observer) {
    int first = options.first, last = options.last;
    // A first frame above the last one asks for the scene's whole range.
    if (first > last) first = scene.firstFrame, last = scene.lastFrame;
    if (first < scene.firstFrame || last > scene.lastFrame) {
        error = "frames " + std::to_string(first) + "-" + std::to_string(last) + " lie outside the scene's range " +
                std::to_string(scene.firstFrame) + "-" + std::to_string(scene.lastFrame);
        return false;
    }
    if (!options.outDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(options.outDir, ec);
        if (ec) {
            error = "cannot create the output directory " + options.outDir + ": " + ec.message();
            return false;
        }
    }
    // All filters are created before any frame is rendered, so a server that cannot start fails
    // the run early. They stay in the scene's order, which the saving of settings by index below
    // relies on.
    std::vector<std::unique_ptr<FilterInstance>> filters;
    for (const SceneFilter &f : scene.filters) {
        std::unique_ptr<FilterInstance> instance = FilterInstance::create(f.server, error);
        if (!instance) return false;
        instance->load(f.settings);
        filters.push_back(std::move(instance));
    }
    image_saver_set_directory(options.outDir);
    // The result is dropped so that files noted before this run are not counted to its first
    // frame.
    image_saver_take_written();
    summary = RenderSummary{};
    auto started = std::chrono::steady_clock::now();
    RenderBuffers rendered, frame;
    OutputImage result;
    bool ok = true;
    for (int f = first; f <= last && ok; ++f) {
        auto frameStart = std::chrono::steady_clock::now();
        raycast_frame(scene, f, rendered);
        // The filters change this copy; `rendered` stays unfiltered for the observer.
        frame = rendered;
        result.width = frame.width;
        result.height = frame.height;
        result.rgba = frame.rgba();
        // Each filter's result is applied to `frame` before the next one opens it, so the filters
        // work as a chain.
        for (auto &filter : filters) {
            filter->process(frame_access_open(frame, result));
            frame_access_close();
            frame_access_apply(result, frame);
        }
        std::vector<std::string> written = image_saver_take_written();
        if (options.writeFrames) {
            std::string path = image_path_in(options.outDir, render_frame_name(f));
            if (image_write_targa(path, result.width, result.height, 4, result.rgba.data(), error))
                written.insert(written.begin(), path);
            else
                ok = false;
        }
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - frameStart).count();
        if (options.progress && ok) {
            fprintf(options.progress, "frame %d (%d of %d): %.1f ms", f, f - first + 1, last - first + 1, ms);
            for (const std::string &w : written) fprintf(options.progress, ", wrote %s", w.c_str());
            fprintf(options.progress, "\n");
            fflush(options.progress);
        }
        // Also reached when the frame's own write failed, so files the image saver reported are
        // still listed.
        for (const std::string &w : written) summary.files.push_back(w);
        if (ok) ++summary.frames;
        if (observer && ok) observer(f, rendered, result);
    }
    summary.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // Hands back what the filters hold after the last frame, as processing may have changed it.
    for (size_t i = 0; i < filters.size(); ++i) scene.filters[i].settings = filters[i]->save();
    image_saver_set_directory("");
    return ok;
}
