// vorntool render: computes a picture with the program's own generation
// driver and kernels on the headless adapter, as "G" on the INFO screen of a
// freshly started program would with these settings, and writes what was
// asked for: the run bytes, a summary, a data file, a PNG.
#include <cstdio>
#include <string>

#include "app/compute_settings.h"
#include "app/generation.h"
#include "core/color_state.h"
#include "core/display_state.h"
#include "core/frame_state.h"
#include "core/picture_state.h"
#include "core/settings.h"
#include "display/video_modes.h"
#include "host/png_writer.h"
#include "pc/pc.h"
#include "tools/commands.h"
#include "tools/data_file_tool.h"
#include "tools/render_options.h"
#include "tools/render_output.h"
#include "tools/render_progress.h"
#include "tools/tool_output.h"

namespace {

int fail(const std::string& error) {
    std::fprintf(stderr, "vorntool render: %s\n", error.c_str());
    return 1;
}

// The settings the INFO screen would hold, then the VIEW screen's entry with
// "generate": set the mode, generate the current frame.
void generate(const RenderOptions& o) {
    pc::Backend& headless = pc::backend();
    render::ProgressBackend progress(headless);
    pc::installBackend(progress);
    videoMode = o.videoMode;
    computeMode = static_cast<ComputeMode>(o.computeMode);
    maxDepth = o.maxDepth;
    centerX = o.centerX;
    centerY = o.centerY;
    frameLength = o.frameLength;
    setVideoMode(videoMode);
    colorBarsShown = false;
    progress.follow(lastY + 1);
    generatePicture();
    progress.follow(0);
    pc::installBackend(headless);
}

}  // namespace

int renderCommand(int argc, char** argv) {
    RenderOptions options;
    std::string error;
    if (!parseRenderOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "vorntool render: %s\n%s", error.c_str(), renderUsage().c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(renderUsage().c_str(), stdout);
        return 0;
    }
    currentBuild = options.build;
    engineSettings = options.engine;
    limitSimdLevel(options.simd);
    if (!startBatchProgram(error)) return fail(error);

    generate(options);
    if (!pictureValid) return fail("the picture could not be completed: no memory left for its blocks");

    if (options.summary) std::printf("%s\n", render::summaryJson().c_str());
    if (!options.runsPath.empty() && !render::writeRunBytes(options.runsPath, error)) return fail(error);
    if (!options.dataFilePath.empty() && !render::writeDataFileAt(options.dataFilePath, error)) return fail(error);
    std::string reason;
    if (!options.pngPath.empty() &&
        !host::writePng(options.pngPath, render::screenImage(), options.engine.threads, &reason))
        return fail(cannotWrite(options.pngPath, reason));
    return 0;
}
