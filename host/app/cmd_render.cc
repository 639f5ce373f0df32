// qvhost render: renders a scene's frames through its filters into files.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <system_error>

#include "host/app/cli.h"
#include "host/app/interruption.h"
#include "host/app/output_file.h"
#include "host/app/session.h"
#include "host/model/render_job.h"
#include "host/model/scene_file.h"
#include "host/services/image_files.h"

namespace {

// The outermost folder of `dir` that does not exist yet ("" when it exists).
std::string first_missing_folder(const std::string &dir) {
    std::error_code ec;
    std::filesystem::path path = std::filesystem::absolute(dir, ec), missing;
    if (dir.empty() || ec) return "";
    // Climbs until a folder exists, keeping the last one that did not: for /a/b/c where just /a
    // exists, missing goes from /a/b/c to /a/b.
    while (!path.empty() && !std::filesystem::exists(path, ec)) {
        missing = path;
        // A root is its own parent, so without this a drive that does not exist would keep the
        // loop going for ever.
        if (path.parent_path() == path) break;
        path = path.parent_path();
    }
    return missing.string();
}

// The cheap checks come first: the arguments, the scene, the output folder and a trial of both
// destinations, and only then the session and the rendering. The scene is saved last, after a run
// without failures.
int run_render(const CliContext &cli, int argc, char **argv) {
    const char *scenePath = nullptr, *outDir = "", *savePath = nullptr;
    // The range starts as RenderOptions sets it. Since cli_parse_range refuses A after B, a first
    // after last can only be that default, and the trial below then uses the scene's first frame.
    RenderOptions options;
    for (int i = 1; i < argc; ++i) {
        const char *value = nullptr;
        if (!strcmp(argv[i], "--scene") || !strcmp(argv[i], "--frames") || !strcmp(argv[i], "--out") ||
            !strcmp(argv[i], "--save")) {
            // Leaves i on the value, so the option's name is at argv[i - 1] below.
            if (!(value = cli_option_value("render", argc, argv, i))) return CLI_USAGE;
        } else {
            return cli_usage_error("render", std::string("unknown argument ") + argv[i]);
        }
        const char *option = argv[i - 1];
        if (!strcmp(option, "--scene"))
            scenePath = value;
        else if (!strcmp(option, "--out"))
            outDir = value;
        else if (!strcmp(option, "--save"))
            savePath = value;
        else if (!cli_parse_range(value, options.first, options.last))
            return cli_usage_error("render", cli_range_error(value));
    }
    if (!scenePath) return cli_usage_error("render", "--scene FILE is required");
    Scene scene;
    std::string error;
    if (!scene_load(scenePath, scene, error)) {
        fprintf(stderr, "qvhost render: %s\n", error.c_str());
        return CLI_FAILED;
    }
    // Found out now, not after every frame has been rendered.  The output
    // folder comes first, since the scene may be meant to go into it; when
    // the check fails, what was made for it goes again.
    std::string madeFolder = first_missing_folder(outDir);
    if (!render_make_output_dir(outDir, error)) {
        fprintf(stderr, "qvhost render: %s\n", error.c_str());
        return CLI_FAILED;
    }
    // The frames go into the output folder, which may be there and take no
    // files; the scene goes where --save says.
    int firstFrame = options.first <= options.last ? options.first : scene.firstFrame;
    std::string framePath = image_path_in(outDir, render_frame_name(firstFrame)), failure;
    if (!output_file_writable(framePath, error))
        failure = std::string("cannot write the frames to ") + (*outDir ? outDir : ".") + ": " + error;
    else if (savePath && !output_file_writable(savePath, error))
        failure = std::string("cannot write the scene to ") + savePath + ": " + error;
    // Removing madeFolder takes away what was made for this run: it is the outermost folder that
    // was missing, and is empty when the output folder was already there or no --out was given.
    if (!failure.empty()) {
        fprintf(stderr, "qvhost render: %s\n", failure.c_str());
        std::error_code ec;
        if (!madeFolder.empty()) std::filesystem::remove_all(madeFolder, ec);
        return CLI_FAILED;
    }
    if (!session_begin_for(cli, "render")) return CLI_FAILED;
    options.outDir = outDir;
    options.stop = interruption_requested;
    RenderSummary summary;
    bool ok = render_run(scene, options, summary, error);
    session_end();
    // Both are needed: an interruption that did not cut the rendering short leaves stopped false,
    // so the results are still reported and saved, and cli_main then makes the status an
    // interrupted one.
    if (summary.stopped && interruption_requested()) {
        fflush(stdout);
        fprintf(stderr, "qvhost render: interrupted, %s; the files written are whole%s\n", error.c_str(),
                savePath ? ", the scene was not saved" : "");
        return CLI_INTERRUPTED;
    }
    if (!ok) {
        fprintf(stderr, "qvhost render: %s\n", error.c_str());
        return CLI_FAILED;
    }
    // A path written for several frames may be listed more than once, so the set counts files, not
    // writes: three entries of one name add 1.
    std::set<std::string> distinct(summary.files.begin(), summary.files.end());
    // No newline yet, as the line is ended below, with or without the count of failed images. Zero
    // frames give 0.0 ms instead of a division by zero.
    printf("rendered %d frame%s in %.2f s (%.1f ms per frame); %zu file%s written", summary.frames,
           summary.frames == 1 ? "" : "s", summary.seconds,
           summary.frames ? summary.seconds * 1000 / summary.frames : 0.0, distinct.size(),
           distinct.size() == 1 ? "" : "s");
    // A true from render_run does not cover images the filters saved themselves, so these are
    // checked apart, before the scene is saved.
    if (summary.failedImages) {
        printf("; %d filter image%s not written\n", summary.failedImages,
               summary.failedImages == 1 ? "" : "s");
        fflush(stdout);
        fprintf(stderr,
                "qvhost render: failed: %d image%s that the filters saved could not be written (see the "
                "ImageSaver errors above)%s\n",
                summary.failedImages, summary.failedImages == 1 ? "" : "s",
                savePath ? "; the scene was not saved" : "");
        return CLI_FAILED;
    }
    printf("\n");
    if (savePath) {
        if (!scene_save(savePath, scene, error)) {
            fprintf(stderr, "qvhost render: %s\n", error.c_str());
            return CLI_FAILED;
        }
        printf("saved the scene to %s\n", savePath);
    }
    return CLI_OK;
}

}  // namespace

QV_HOST_SUBCOMMAND(render, "render", "--scene FILE [--frames A-B] [--out DIR] [--save FILE]",
                   "render the scene's frames (or A to B) through its image filters; write frame_NNNN.tga "
                   "files to DIR and the scene with the filters' settings to FILE",
                   run_render);
