// qvhost render: renders a scene's frames through its filters into files.
#include <cstdio>
#include <cstring>
#include <set>

#include "host/app/cli.h"
#include "host/app/output_file.h"
#include "host/app/session.h"
#include "host/model/render_job.h"
#include "host/model/scene_file.h"

namespace {

int run_render(const CliContext &cli, int argc, char **argv) {
    const char *scenePath = nullptr, *outDir = "", *savePath = nullptr;
    RenderOptions options;
    for (int i = 1; i < argc; ++i) {
        const char *value = nullptr;
        if (!strcmp(argv[i], "--scene") || !strcmp(argv[i], "--frames") || !strcmp(argv[i], "--out") ||
            !strcmp(argv[i], "--save")) {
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
    // Found out now, not after every frame has been rendered.
    if (savePath && !output_file_writable(savePath, error)) {
        fprintf(stderr, "qvhost render: cannot write the scene to %s: %s\n", savePath, error.c_str());
        return CLI_FAILED;
    }
    session_begin(cli);
    options.outDir = outDir;
    RenderSummary summary;
    bool ok = render_run(scene, options, summary, error);
    session_end();
    if (!ok) {
        fprintf(stderr, "qvhost render: %s\n", error.c_str());
        return CLI_FAILED;
    }
    std::set<std::string> distinct(summary.files.begin(), summary.files.end());
    printf("rendered %d frame%s in %.2f s (%.1f ms per frame); %zu file%s written\n", summary.frames,
           summary.frames == 1 ? "" : "s", summary.seconds,
           summary.frames ? summary.seconds * 1000 / summary.frames : 0.0, distinct.size(),
           distinct.size() == 1 ? "" : "s");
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
