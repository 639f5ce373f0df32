// qvhost demo: renders a scene for a few frames through "SpecialBuffer" in
// each of its destinations and writes a contact sheet of the host's
// auxiliary buffers and of what the filter made of them.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "host/app/cli.h"
#include "host/app/interruption.h"
#include "host/app/session.h"
#include "host/model/render_job.h"
#include "host/model/scene_file.h"
#include "host/services/contact_sheet.h"
#include "host/services/image_files.h"
#include "host/services/servers.h"

namespace {

namespace fs = std::filesystem;

// Runs the same scene three times through one filter, each time with the settings of one kVariants
// entry and into that entry's own folder under --out. run_demo checks the arguments, loads the
// scene, opens a session and narrows the frame range before any rendering. The callback given to
// render_run gathers tiles for four sheet rows as frames finish. The sheet is written after the
// session has ended, and only if no variant failed.
const char *const kFilter = "SpecialBuffer";

// The contact sheet shows the alpha destination of at most this many
// frames, spread evenly over a longer range, so that its size does not grow
// with the range.
const int kSheetFrames = 12;

// Whether `frame` is one of the kSheetFrames frames shown of first-last:
// the first, the last and evenly spaced ones between.
bool shown_on_sheet(int frame, int first, int last) {
    // The wider type keeps the difference of two ints from overflowing at the ends of the int
    // range. For 1-24, count is 24 and frame 3 has at 2.
    long long count = static_cast<long long>(last) - first + 1, at = static_cast<long long>(frame) - first;
    if (count <= kSheetFrames) return true;
    // at is shown when some k in 0..kSheetFrames-1 has k * (count - 1) / (kSheetFrames - 1) == at.
    long long k = (at * (kSheetFrames - 1) + count - 2) / (count - 1);
    // k was rounded up, so it is the smallest step that reaches at. With count 24, at 2 gives k =
    // 44 / 23 = 1 and 1 * 23 / 11 = 2, so it is shown; at 1 also gives k 1, whose place is 2, so
    // it is not. With more than twelve frames the places are distinct, so exactly kSheetFrames
    // frames pass.
    return k * (count - 1) / (kSheetFrames - 1) == at;
}

std::string sheet_frames_title(int first, int last) {
    long long count = static_cast<long long>(last) - first + 1;
    std::string range = std::to_string(first) + "-" + std::to_string(last);
    if (count <= kSheetFrames) return "ALPHA DESTINATION OVER CHECKS, FRAMES " + range;
    return "ALPHA DESTINATION OVER CHECKS, " + std::to_string(kSheetFrames) + " OF FRAMES " + range;
}

// One run of the filter: where it sends which buffer.
struct Variant {
    // Subfolder of --out, and also the key by which run_demo tells the variants apart: it compares
    // with "file" and "alpha" and takes the remaining one as colour.
    const char *folder;
    const char *label;
    std::vector<std::string> settings;
};

const Variant kVariants[] = {
    {"file",
     "FILE: DEPTH",
     {"Buffer 12", "Destination 0", "File depth.tga", "Invert 0", "Special Buffer End"}},
    {"alpha",
     "ALPHA: SHADING",
     {"Buffer 9", "Destination 1", "File Spec000.tga", "Invert 0", "Special Buffer End"}},
    {"colour",
     "RGB: GEOMETRY INVERTED",
     {"Buffer 11", "Destination 2", "File Spec000.tga", "Invert 1", "Special Buffer End"}},
};

// The depth buffer scaled for the eye: near black, far and background white.
std::vector<uint8_t> depth_view(const RenderBuffers &b) {
    // The greatest depth short of the background sets the scale. It stays 0 when nothing is in
    // view, which leaves the whole picture at 255. With a ceiling of 10, a depth of 5 becomes 127.
    float ceiling = 0;
    for (float d : b.depth)
        if (d < RENDER_BACKGROUND_DEPTH && d > ceiling) ceiling = d;
    std::vector<uint8_t> out(b.depth.size(), 255);
    for (size_t i = 0; i < b.depth.size(); ++i)
        if (b.depth[i] < RENDER_BACKGROUND_DEPTH && ceiling > 0)
            out[i] = static_cast<uint8_t>(std::min(255.0f, b.depth[i] / ceiling * 255.0f));
    return out;
}

int run_demo(const CliContext &cli, int argc, char **argv) {
    const char *scenePath = nullptr, *outDir = nullptr;
    int first = 1, last = 3;
    for (int i = 1; i < argc; ++i) {
        bool known = !strcmp(argv[i], "--scene") || !strcmp(argv[i], "--out") || !strcmp(argv[i], "--frames");
        if (!known) return cli_usage_error("demo", std::string("unknown argument ") + argv[i]);
        // Moves i on to the value, which is why the tests below look for the option at argv[i -
        // 1].
        const char *value = cli_option_value("demo", argc, argv, i);
        if (!value) return CLI_USAGE;
        if (!strcmp(argv[i - 1], "--scene"))
            scenePath = value;
        else if (!strcmp(argv[i - 1], "--out"))
            outDir = value;
        else if (!cli_parse_range(value, first, last))
            return cli_usage_error("demo", cli_range_error(value));
    }
    if (!scenePath || !outDir) return cli_usage_error("demo", "--scene FILE and --out DIR are required");
    Scene scene;
    std::string error;
    if (!scene_load(scenePath, scene, error)) {
        fprintf(stderr, "qvhost demo: %s\n", error.c_str());
        return CLI_FAILED;
    }
    if (!session_begin_for(cli, "demo")) return CLI_FAILED;
    // The lookup needs the modules of the session begun above. From here on, each early return
    // must call session_end first.
    if (!servers_find("ImageFilterHandler", kFilter)) {
        session_end();
        fprintf(stderr, "qvhost demo: no loaded module offers the image filter \"%s\"\n", kFilter);
        return CLI_FAILED;
    }
    // Clamps the range to the scene's: with a scene of 2-10 the default 1-3 becomes 2-3, while
    // 20-30 becomes 20-10 and is refused below. The sheet titles use the clamped range, so they
    // are made after this.
    first = std::max(first, scene.firstFrame);
    last = std::min(last, scene.lastFrame);
    if (first > last) {
        session_end();
        fprintf(stderr, "qvhost demo: the frames asked for lie outside the scene's range %d-%d\n",
                scene.firstFrame, scene.lastFrame);
        return CLI_FAILED;
    }

    std::vector<SheetRow> sheet(4);
    sheet[0].title = "HOST BUFFERS, FRAME " + std::to_string(first);
    sheet[1].title = "MORE HOST BUFFERS, FRAME " + std::to_string(first);
    sheet[2].title = "SPECIALBUFFER OUTPUT, FRAME " + std::to_string(first);
    sheet[3].title = sheet_frames_title(first, last);
    std::vector<std::string> written;
    bool ok = true;
    for (const Variant &v : kVariants) {
        // Each variant works on its own copy holding just the demo's filter, so the loaded scene
        // stays as it was for the next one.
        Scene run = scene;
        run.filters.clear();
        scene_add_filter(run, kFilter, v.settings);
        RenderOptions options;
        options.first = first;
        options.last = last;
        options.outDir = (fs::path(outDir) / v.folder).string();
        options.stop = interruption_requested;
        RenderSummary summary;
        printf("%s:\n", v.label);
        bool isFile = !strcmp(v.folder, "file");
        ok = render_run(
            run, options, summary, error, [&](int frame, const RenderBuffers &b, const OutputImage &out) {
                int w = b.width, h = b.height;
                // The host's own buffers are shown from one frame of the file variant alone, so
                // rows 0 and 1 are filled once and not again for each variant.
                if (frame == first && isFile) {
                    std::vector<uint8_t> rgba = b.rgba();
                    sheet[0].tiles.push_back(sheet_tile_rgb("RENDERED RGB", w, h, rgba.data()));
                    sheet[0].tiles.push_back(sheet_tile_grey("ALPHA", w, h, b.alpha.data()));
                    sheet[0].tiles.push_back(sheet_tile_grey("SPECIAL", w, h, b.special.data()));
                    sheet[0].tiles.push_back(sheet_tile_grey("SHADING", w, h, b.shading.data()));
                    sheet[1].tiles.push_back(sheet_tile_grey("SHADOW", w, h, b.shadow.data()));
                    sheet[1].tiles.push_back(sheet_tile_grey("GEOMETRY", w, h, b.geometry.data()));
                    sheet[1].tiles.push_back(sheet_tile_grey("DEPTH (SCALED)", w, h, depth_view(b).data()));
                }
                if (isFile) {
                    // The filter writes the same file every frame: keep a copy per frame.
                    fs::path saved = fs::path(options.outDir) / "depth.tga";
                    char name[32];
                    snprintf(name, sizeof name, "depth_%04d.tga", frame);
                    std::error_code ec;
                    fs::copy_file(saved, fs::path(options.outDir) / name,
                                  fs::copy_options::overwrite_existing, ec);
                    // Read back from the saved file, so the tile shows what the filter wrote, at
                    // the file's own size.
                    LoadedImage image;
                    std::string readError;
                    if (frame == first && image_read(saved.string(), image, readError, 1))
                        sheet[2].tiles.push_back(
                            sheet_tile_grey(v.label, image.width, image.height, image.pixels.data()));
                } else if (!strcmp(v.folder, "alpha")) {
                    // This variant's result is in the frame's alpha, so it is shown both as the
                    // bare channel and laid over checks.
                    if (frame == first) {
                        sheet[2].tiles.push_back(
                            sheet_tile_channel("ALPHA: SHADING (ALPHA)", w, h, out.rgba.data(), 3));
                        sheet[2].tiles.push_back(
                            sheet_tile_over_checks("ALPHA: OVER CHECKS", w, h, out.rgba.data()));
                    }
                    if (shown_on_sheet(frame, first, last))
                        sheet[3].tiles.push_back(
                            sheet_tile_over_checks("FRAME " + std::to_string(frame), w, h, out.rgba.data()));
                } else if (frame == first) {
                    sheet[2].tiles.push_back(sheet_tile_rgb(v.label, w, h, out.rgba.data()));
                }
            });
        if (!ok) break;
        // render_run can succeed although images saved by the filter itself were not written;
        // their count turns the run into a failure here.
        if (summary.failedImages) {
            error = std::to_string(summary.failedImages) + " image" + (summary.failedImages == 1 ? "" : "s") +
                    " that the filter saved in " + options.outDir + " could not be written (see the " +
                    "ImageSaver errors above)";
            ok = false;
            break;
        }
        std::string scenePathOut = (fs::path(options.outDir) / "scene.qvscene").string();
        if (!scene_save(scenePathOut, run, error)) {
            ok = false;
            break;
        }
        written.push_back(options.outDir + " (frame_NNNN.tga, scene.qvscene" +
                          (isFile ? ", depth_NNNN.tga)" : ")"));
    }
    // Reached after the last variant and from each break, so one call ends the session in either
    // case.
    session_end();
    // An interruption that comes too late to stop a variant leaves ok true: the sheet is still
    // written, and cli_main turns the CLI_OK into an interrupted status.
    if (!ok && interruption_requested()) {
        fflush(stdout);
        fprintf(stderr, "qvhost demo: interrupted, %s; the contact sheet was not written\n", error.c_str());
        return CLI_INTERRUPTED;
    }
    if (!ok) {
        fprintf(stderr, "qvhost demo: %s\n", error.c_str());
        return CLI_FAILED;
    }
    std::string sheetPath = (fs::path(outDir) / "contact_sheet.png").string();
    if (!contact_sheet_write(sheetPath, sheet, error)) {
        fprintf(stderr, "qvhost demo: %s\n", error.c_str());
        return CLI_FAILED;
    }
    printf("\noutputs:\n");
    for (const std::string &w : written)
        printf("  %s\n", w.c_str());
    printf("  %s (contact sheet)\n", sheetPath.c_str());
    return CLI_OK;
}

}  // namespace

QV_HOST_SUBCOMMAND(
    demo, "demo", "--scene FILE --out DIR [--frames A-B]",
    "render the scene (frames 1-3 by default) through SpecialBuffer to a file, the alpha and the "
    "colour, and write DIR/contact_sheet.png",
    run_demo);
