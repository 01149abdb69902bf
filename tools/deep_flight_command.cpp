// vorntool deep-flight: a zoom flight's frames from length 4 (or a picture's
// frame) down to a deep location at its centre, every frame computed by the
// deep engine about one reference orbit.
#include <cstdio>
#include <filesystem>
#include <string>

#include "deep/deep_engine.h"
#include "deep/mpfr_number.h"
#include "tools/commands.h"
#include "tools/data_file_tool.h"
#include "tools/deep_options.h"
#include "tools/deep_render.h"
#include "tools/distinct_files.h"
#include "tools/flight_frames.h"
#include "tools/flight_video.h"
#include "tools/poster_options.h"
#include "tools/poster_progress.h"
#include "tools/poster_source.h"

namespace {

constexpr const char* kDeepFlightUsage =
    "usage: vorntool deep-flight --center RE,IM --length L --max N -o DIR [--frames N] [--range A:B]\n"
    "                            [--size WxH] [--video OUT.mp4] [--fps F] [--colours FILE.vrn]\n"
    "                            [--threads N] [--bla on|off] [--series on|off]\n"
    "                            [--arithmetic auto|double|extended|mixed] [--help]\n"
    "       vorntool deep-flight --location FILE.kfr -o DIR ...\n"
    "       vorntool deep-flight --from FILE.vrn --center RE,IM --length L -o DIR ...\n"
    "  writes DIR/frame00001.png ...: the first frame of length 4 at the destination's centre (or\n"
    "  --from's frame, in its colours), the last the deep location, the length changing by one ratio\n"
    "  a frame and the centre by one share of the screen;\n"
    "  --frames: default 300; --range A:B: only frames A to B (a flight made in parts is byte for byte\n"
    "  the flight made at once); --video: also encode the frames with ffmpeg, --fps F frames a\n"
    "  second (default 30); the other options as for vorntool deep\n"
    "  --help: print this usage and exit\n";

int usageError(const std::string& error) {
    std::fprintf(stderr, "vorntool deep-flight: %s\n%s", error.c_str(), kDeepFlightUsage);
    return 2;
}

int fail(const std::string& error) {
    std::fprintf(stderr, "vorntool deep-flight: %s\n", error.c_str());
    return 1;
}

// Lets through only digits and at most one point, so signs, exponents and words such as inf never
// reach strtod. Without a point, find and rfind both return npos and compare equal. "29.97"
// passes, "." has no digit, and "0.5" is parsed but lies below 1. In that last case fps has
// already been overwritten, so a caller must not use it after false.
bool parseFramesPerSecond(const std::string& text, double& fps) {
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos || text.find('.') != text.rfind('.'))
        return false;
    if (text.find_first_of("0123456789") == std::string::npos) return false;
    fps = std::strtod(text.c_str(), nullptr);
    return fps >= 1.0 && fps <= 1000.0;
}

}  // namespace

int deepFlightCommand(int argc, char** argv) {
    DeepOptions o;
    std::string directory, videoPath, error;
    // first stays 0 until --range sets it, and a range starts at 1 or later, so 0 means that no
    // range was given.
    int frames = 300, first = 0, last = 0;
    double fps = 30.0;
    host::OptionReader reader(argc, argv);
    while (reader.next()) {
        const std::string arg = reader.name();
        if (arg == "--help" || arg == "-h") {
            std::fputs(kDeepFlightUsage, stdout);
            return 0;
        }
        // Has to come before takeDeepOption, which would accept these three and leave them without
        // effect here.
        if (arg == "--png" || arg == "--counts" || arg == "--zoom")
            return usageError(arg + " is not an option of deep-flight");
        const DeepOptionTaken taken = takeDeepOption(reader, o, error);
        if (taken == DeepOptionTaken::Bad) return usageError(error);
        if (taken == DeepOptionTaken::Yes) continue;
        // Settled before a value is taken, so that an unknown option is reported as unknown and
        // not as lacking a value.
        const bool valued = arg == "-o" || arg == "--frames" || arg == "--range" || arg == "--video" || arg == "--fps";
        if (!valued)
            return usageError(reader.isOption() ? "unknown option '" + arg + "'"
                                                : "no operands are taken, not '" + arg + "'");
        std::string value;
        if (!reader.takeValue(value) || value.empty()) return usageError(arg + " needs a value");
        long n = 0;
        if (arg == "-o") {
            directory = value;
        } else if (arg == "--frames") {
            if (!parseWholeNumber(value, 1, kMaxFrames, n))
                return usageError("--frames takes a number from 1 to " + std::to_string(kMaxFrames) + ", not '" +
                                  value + "'");
            frames = static_cast<int>(n);
        } else if (arg == "--range") {
            if (!parseFlightRange(value, first, last))
                return usageError("--range takes A:B with 1 <= A <= B, not '" + value + "'");
        } else if (arg == "--video") {
            videoPath = value;
        } else if (!parseFramesPerSecond(value, fps)) {
            return usageError("--fps takes a number from 1 to 1000, not '" + value + "'");
        }
    }
    if (directory.empty()) return usageError("no output directory given (-o DIR)");
    // Checked after the loop because --frames may follow --range: --range 10:20 with --frames 15
    // is refused in either order.
    if (first == 0) {
        first = 1;
        last = frames;
    } else if (last > frames) {
        return usageError("--range " + std::to_string(first) + ":" + std::to_string(last) +
                          " reaches past the last of " + std::to_string(frames) + " frames");
    }
    // The destination: --center and --length or --location; --from gives the start.
    DeepOptions destination = o;
    // The copy drops --from, because resolveDeepLocation refuses --from together with --location
    // and would otherwise fill gaps in the destination from the start's frame. It also means that
    // --from's depth limit is not used: the limit comes from --max or from --location's file.
    destination.fromFile.clear();
    if (!o.fromFile.empty() && o.locationFile.empty() && (o.center.empty() || o.length.empty()))
        return usageError("--from gives the start: the destination is --center and --length, or --location");
    // The frames are not in this list, as their names are made from the directory and the range;
    // the two checks below cover them.
    const std::string shared = sharedOutput({{o.fromFile, "--from"},
                                             {o.locationFile, "--location"},
                                             {o.colorsFile, "--colours"},
                                             {videoPath, "--video", true}});
    if (!shared.empty()) return usageError(shared);
    // No frame may be written over an input or the video, by its name or
    // through a link already in the directory.
    const FlightFrames written{directory, first, last};
    std::vector<CommandFile> kept;
    for (const CommandFile& file : std::vector<CommandFile>{{o.fromFile, "--from"},
                                                            {o.locationFile, "--location"},
                                                            {o.colorsFile, "--colours"},
                                                            {videoPath, "--video", true}})
        if (!file.path.empty()) kept.push_back(file);
    // The second check runs only when the first found nothing, so one message is reported. Both
    // run before the directory is made or a frame is written.
    std::string overFrame = fileNamedLikeAFrame(written, kept);
    if (overFrame.empty()) overFrame = frameOverFile(written, kept);
    if (!overFrame.empty()) return usageError(overFrame);
    if (!startBatchProgram(error)) return fail(error);
    DeepLocation location;
    if (!resolveDeepLocation(destination, location, error)) return usageError(error);
    // Without --from the flight starts at length 4. The start's centre is left empty as a mark
    // that it is still to be taken from the destination, once that is known.
    std::string startLength = "4";
    std::string startRe, startIm;
    static PictureColors colors;
    if (!o.fromFile.empty()) {
        PictureFrame frame;
        // The frame's numbers become decimal text, the form in which the start is handed to
        // geometricLength and flightCentre along with the destination.
        if (!readPictureFrame(o.fromFile, frame, error)) return usageError("--from " + error);
        startLength = exactDecimal(frame.frameLength);
        startRe = exactDecimal(frame.centerX);
        startIm = exactDecimal(frame.centerY);
    }
    // Given o and not destination: the copy has lost --from, whose colours are wanted when
    // --colours is absent.
    if (!deepPictureColors(o, colors, error)) return usageError(error);
    // Asked before the reference orbit and the frames, so that a missing encoder is not discovered
    // after long work.
    if (!videoPath.empty() && !ffmpegAvailable())
        return fail("--video needs the ffmpeg program, which is not installed (e.g. apt-get install ffmpeg)");

    // One reference for every frame: at the deepest of them. From --from's
    // frame the centre moves by the same share of the screen each frame.
    if (startRe.empty()) {
        startRe = location.centerRe;
        startIm = location.centerIm;
    }
    // Taken from the destination, the deepest view, and used for the centres of all frames, so a
    // frame's centre does not depend on the range asked for.
    const long precision = referencePrecision(location);
    std::vector<DeepLocation> views;
    // Steps are counted over the whole flight and not over the range. With 300 frames, frame 1 is
    // step 0 of 299, the start, and frame 300 is step 299, the destination; --range 100:200 gives
    // frame 100 step 99, just as the full flight does.
    for (int index = first; index <= last; ++index) {
        DeepLocation view = location;
        view.length = geometricLength(startLength, location.length, index - 1, frames - 1);
        flightCentre(startRe, startIm, location.centerRe, location.centerIm, startLength, location.length, index - 1,
                     frames - 1, precision, view.centerRe, view.centerIm);
        views.push_back(view);
    }
    // Estimated for the destination, since one reference serves every frame; the budget is not
    // divided among the frames.
    const DeepMemory memory = deepMemory(location, o.engine);
    // Half of what is free: the picture, the encoder and the rest of the machine keep the other half.
    const std::int64_t budget = memory.available / 2;
    std::error_code ec;
    std::filesystem::create_directories(directory, ec);
    // The directory itself is tested, and not the result of create_directories, which is false
    // also when the directory was there already.
    if (!std::filesystem::is_directory(directory, ec)) return fail("cannot make the directory " + directory);
    TerminalProgress progress("deep-flight");
    DeepEngine engine;
    const ReferenceOrbit::Progress onOrbit = [&](std::int64_t done, std::int64_t total) {
        progress.show(0.0, "reference orbit, iteration " + std::to_string(done) + " of " + std::to_string(total));
    };
    // The reference of the destination's frame, whatever the range, so that
    // every part of a flight computes its frames alike.
    if (!engine.prepare(location, o.engine, budget, onOrbit, error)) return fail(error);
    // Started after the reference is ready, so a failed prepare leaves no encoder running.
    VideoEncoder video;
    if (!videoPath.empty() && !video.start(videoPath, fps, error)) return fail(error);
    const int count = last - first + 1;
    for (int index = first; index <= last; ++index) {
        // Changes only the view; the reference made by prepare stays. It must come before the
        // render, which takes the frame from the engine's kernel. views begins at frame first,
        // hence the subtraction: with --range 100:200, frame 100 is views[0].
        engine.setFrame(views[static_cast<std::size_t>(index - first)]);
        // countsPath stays empty, so a flight writes no counts files.
        DeepRenderJob job;
        job.engine = &engine;
        job.colors = &colors;
        job.pngPath = (std::filesystem::path(directory) / flightFrameName(index)).string();
        job.threads = o.threads;
        const int done = index - first;
        const DeepProgress onRow = [&](int row, int rows) {
            // The share runs over the frames of the range and moves within each frame: for --range
            // 11:20, half way through frame 13, done is 2 and the share is (2 + 0.5) / 10 = 0.25.
            progress.show((done + static_cast<double>(row) / rows) / count,
                          "frame " + std::to_string(index) + " of " + std::to_string(last) + ", row " +
                              std::to_string(row) + " of " + std::to_string(rows));
        };
        if (!renderDeepPicture(job, onRow, error)) return fail(error);
        // The encoder is given the path only after the render has returned, when the PNG is
        // finished. Frames are added in rising order, which is their order in the video.
        if (!videoPath.empty() && !video.addFrame(job.pngPath, error)) return fail(error);
    }
    // A failure here still gives status 1, although all the frames are in the directory by then.
    if (!videoPath.empty() && !video.finish(error)) return fail(error);
    return 0;
}
