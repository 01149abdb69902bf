// vorntool flight: a zoom flight from one picture's frame to another's, or
// along a picture's lineage, as numbered PNG frames and, if asked, a video.
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/compute_settings.h"
#include "display/mode_table.h"
#include "files/lineage.h"
#include "host/host_paths.h"
#include "host/same_file.h"
#include "pc/cp437.h"
#include "tools/commands.h"
#include "tools/data_file_tool.h"
#include "tools/distinct_files.h"
#include "tools/flight_path.h"
#include "tools/flight_video.h"
#include "tools/poster_progress.h"
#include "tools/poster_source.h"

namespace {

constexpr const char* kFlightUsage =
    "usage: vorntool flight FROM.vrn TO.vrn -o DIR [--frames N] [--size WxH] [--range K:M]\n"
    "                       [--video OUT.mp4] [--fps F] [poster options] [--help]\n"
    "       vorntool flight FILE.vrn -o DIR ...   (along FILE's lineage: its parent files beside it)\n"
    "  writes DIR/frame00001.png ... in the colours of the last file; --frames N: frames in all\n"
    "  (default 300); --size: default the last file's mode size; --range K:M: only frames K to M;\n"
    "  --video: also encode the frames with ffmpeg, --fps F frames a second (default 30);\n"
    "  poster options: --supersample N, --method real|fixed, --build 16|32, --max D, --threads N\n"
    "  --help: print this usage and exit\n";

// Numbers past five digits widen the frame's name: the last one possible is frame9999999.png, 16
// characters, well within the 32 of frameName's buffer.
constexpr int kMaxFrames = 9999999;

// What the command line asked for. Once parseFlightOptions has returned 0, there are one or two
// files, the directory is named and 1 <= first <= last <= frames holds; the render loop counts on
// that range.
struct FlightOptions {
    PosterSettings poster;
    std::vector<std::string> files;
    std::string directory;
    int frames = 300;
    int first = 0;  // 1-based range, 0: all
    int last = 0;
    std::string videoPath;
    double fps = 30.0;
};

int usageError(const std::string& error) {
    std::fprintf(stderr, "vorntool flight: %s\n%s", error.c_str(), kFlightUsage);
    return 2;
}

int fail(const std::string& error) {
    std::fprintf(stderr, "vorntool flight: %s\n", error.c_str());
    return 1;
}

// Leaves first and last alone unless the whole text is good. "5:5" is a range of one frame and
// "7:3" is refused. The upper end is held against kMaxFrames only, as --frames may still follow on
// the command line.
bool parseRange(const std::string& text, int& first, int& last) {
    const std::size_t colon = text.find(':');
    long k = 0, m = 0;
    if (colon == std::string::npos || !parseWholeNumber(text.substr(0, colon), 1, kMaxFrames, k) ||
        !parseWholeNumber(text.substr(colon + 1), 1, kMaxFrames, m) || k > m)
        return false;
    first = static_cast<int>(k);
    last = static_cast<int>(m);
    return true;
}

std::string frameName(int index) {
    char name[32];
    std::snprintf(name, sizeof name, "frame%05d.png", index);
    return name;
}

// The frame of the range that `path` is (a frame file in the output
// directory), or 0 when it is none of them.
int frameAt(const FlightOptions& o, const std::string& path) {
    const std::string name = std::filesystem::path(path).filename().string();
    if (name.size() < 10 || name.rfind("frame", 0) != 0 || !host::endsWithIgnoringCase(name, ".png")) return 0;
    long index = 0;
    // Nine characters are not digits, five in front and four behind: frame00012.png has 14, so the
    // five from position 5 on are read, "00012".
    if (!parseWholeNumber(name.substr(5, name.size() - 9), 1, kMaxFrames, index)) return 0;
    // Building the name again from the number drops other spellings: frame12.png and
    // frame00012.PNG both read as 12, but the flight writes neither.
    if (index < o.first || index > o.last || frameName(static_cast<int>(index)) != name) return 0;
    const std::string frame = (std::filesystem::path(o.directory) / name).string();
    return host::sameFile(path, frame) ? static_cast<int>(index) : 0;
}

// --fps: digits and a decimal point, as a number is written (not " 5", "0x10" or "1e1").
bool parseFramesPerSecond(const std::string& text, double& fps) {
    if (text.find_first_not_of("0123456789.") != std::string::npos) return false;
    if (text.find_first_of("0123456789") == std::string::npos || text.find('.') != text.rfind('.')) return false;
    // The checks above leave only digits with at most one point, so no sign, blank or exponent
    // gets here: 29.97 passes, while .5 is read but falls below the range. fps is overwritten even
    // when the result is false.
    fps = std::strtod(text.c_str(), nullptr);
    return fps >= 1.0 && fps <= 1000.0;
}

// A usage error when an output of the flight would replace one of its data
// files or another output (the video over a frame, say); else empty.
std::string sharedFlightOutput(const FlightOptions& o) {
    std::vector<CommandFile> files;
    for (const std::string& file : o.files) files.push_back({file, "a data file"});
    if (!o.videoPath.empty()) files.push_back({o.videoPath, "--video", true});
    const std::string shared = sharedOutput(files);
    if (!shared.empty()) return shared;
    for (const CommandFile& file : files) {
        const int frame = frameAt(o, file.path);
        if (frame == 0) continue;
        return (std::filesystem::path(o.directory) / frameName(frame)).string() + " (frame " + std::to_string(frame) +
               ") is the same file as " + file.path + " (" + file.role + "): nothing is written";
    }
    return {};
}

// A usage error when a frame of the range is already there as a link (or a
// hard link) to one of `files`, which writing the frame would replace; else
// empty. Only the directory's entries are looked at, however long the range.
std::string frameOverFile(const FlightOptions& o, const std::vector<CommandFile>& files) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(o.directory, ec)) {
        const std::string path = entry.path().string();
        const int frame = frameAt(o, path);
        if (frame == 0) continue;
        for (const CommandFile& file : files) {
            if (host::sameFile(path, file.path))
                return path + " (frame " + std::to_string(frame) + ") is the same file as " + file.path + " (" +
                       file.role + "): nothing is written";
        }
    }
    return {};
}

// 0 when parsed, else the exit code of the usage error already reported.
int parseFlightOptions(int argc, char** argv, FlightOptions& o) {
    std::string error;
    host::OptionReader reader(argc, argv);
    while (reader.next()) {
        const std::string arg = reader.name();
        if (arg == "--help" || arg == "-h") {
            std::fputs(kFlightUsage, stdout);
            // Not an exit code: flightCommand turns it into 0, so that help is told apart from a
            // parse that should go on.
            return -1;
        }
        const OptionTaken taken = takePosterOption(reader, o.poster, error);
        if (taken == OptionTaken::Bad) return usageError(error);
        if (taken == OptionTaken::Yes) continue;
        const bool valued = arg == "-o" || arg == "--frames" || arg == "--range" || arg == "--video" || arg == "--fps";
        std::string value;
        // One place fetches the value for all five options. An empty one is refused here, which
        // matters for --video and -o, where an empty string later means that the option was not
        // given.
        if (valued && (!reader.takeValue(value) || value.empty())) return usageError(arg + " needs a value");
        if (arg == "-o") {
            o.directory = value;
        } else if (arg == "--frames") {
            long n = 0;
            if (!parseWholeNumber(value, 1, kMaxFrames, n))
                return usageError("--frames takes a number from 1 to " + std::to_string(kMaxFrames) + ", not '" +
                                  value + "'");
            o.frames = static_cast<int>(n);
        } else if (arg == "--range") {
            if (!parseRange(value, o.first, o.last))
                return usageError("--range takes K:M with 1 <= K <= M, not '" + value + "'");
        } else if (arg == "--video") {
            o.videoPath = value;
        } else if (arg == "--fps") {
            if (!parseFramesPerSecond(value, o.fps))
                return usageError("--fps takes a number from 1 to 1000, not '" + value + "'");
        } else if (reader.isOption()) {
            return usageError("unknown option '" + arg + "'");
        } else {
            o.files.push_back(arg);
        }
    }
    if (o.files.empty()) return usageError("no data file given");
    if (o.files.size() > 2) return usageError("one or two data files, not " + std::to_string(o.files.size()));
    if (o.directory.empty()) return usageError("no output directory given (-o DIR)");
    // parseRange takes no number below 1, so 0 still means that no --range was given and the whole
    // flight is wanted.
    if (o.first == 0) {
        o.first = 1;
        o.last = o.frames;
    } else if (o.last > o.frames) {
        // Judged after the loop so that the order of the options does not matter: --range 1:400 is
        // refused with the default 300 frames, but allowed with --frames 500 before or behind it.
        return usageError("--range " + std::to_string(o.first) + ":" + std::to_string(o.last) +
                          " reaches past the last of " + std::to_string(o.frames) + " frames");
    }
    // Needs the directory and the settled range, which frameAt compares with, so it comes last.
    const std::string shared = sharedFlightOutput(o);
    if (!shared.empty()) return usageError(shared);
    return 0;
}

FlightView viewOf(const PictureFrame& frame) { return {frame.centerX, frame.centerY, frame.frameLength}; }

// The parents of the held picture found beside `path`, oldest first, as the
// FILE screen's "P" would find them there: entry 1, 2, ... of the lineage up
// to the first blank one, each the file NAME.vrn in any case of letters.
std::vector<std::string> lineageFiles(const std::string& path, const ScreenRecord& record) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    const std::string directory = parent.empty() ? "" : parent.string() + "/";
    std::vector<std::string> found;
    for (int k = 1; k < kLineageEntries; ++k) {
        const FileName entry = record.lineage[k];
        // A blank entry ends the lineage, while an unusable name or a missing file below only
        // skips its entry: with parents 1 and 3 on disk and 2 gone, the flight goes from 3 by way
        // of 1.
        if (!namesAFile(entry)) break;
        // Only the names P on the FILE screen reads: a name holding a path,
        // a drive, a dot, a blank or a NUL is no parent's.
        if (!isDosFileName(entry)) continue;
        const auto onDisk =
            host::findEntry(directory.empty() ? "" : directory, pc::hostNameOfPcName(dataFileNameOnDisk(entry)));
        if (!onDisk) continue;
        const std::string file = directory + *onDisk;
        struct stat info {};
        if (stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        // The entries lead back to older parents, so each is put in front: 1, 2, 3 come out as 3,
        // 2, 1.
        found.insert(found.begin(), file);
    }
    return found;
}

}  // namespace

// Refusals come before any output is opened: options, ffmpeg, the files read, clashes and the size
// are all checked before the directory is made and the encoder started. The frames are then
// rendered one by one in order, each written as a PNG and, for a video, handed to ffmpeg from that
// file.
int flightCommand(int argc, char** argv) {
    FlightOptions o;
    const int parsed = parseFlightOptions(argc, argv, o);
    if (parsed != 0) return parsed < 0 ? 0 : parsed;
    if (!o.videoPath.empty() && !ffmpegAvailable())
        return fail("--video needs the ffmpeg program, which is not installed (e.g. apt-get install ffmpeg)");

    std::string error;
    if (!startBatchProgram(error)) return fail(error);
    // The last file first: the flight takes its colours and settings.
    const auto record = std::make_unique<ScreenRecord>();
    PictureFrame destination;
    // Fills record as well as destination, and both the colours and the lineage are read from that
    // record below. With a single file, back and front are the same file.
    if (!readPictureFrame(o.files.back(), *record, destination, error)) return fail(error);
    const auto colors = std::make_unique<PictureColors>();  // large: kept out of the stack
    savedPictureColors(*record, *findVideoMode(destination.videoMode), *colors);
    std::vector<std::string> sources;
    if (o.files.size() == 2) {
        sources.push_back(o.files.front());
    } else {
        sources = lineageFiles(o.files.front(), *record);
        if (sources.empty()) return fail(o.files.front() + ": none of the parent files of its lineage is beside it");
        // These paths are known only now that the record is read, so the check in
        // parseFlightOptions could not cover them.
        for (const std::string& source : sources) {
            if (!o.videoPath.empty() && host::sameFile(o.videoPath, source))
                return usageError(o.videoPath + " (--video) is the same file as " + source +
                                  " (a parent file of the lineage): nothing is written");
        }
    }
    std::vector<CommandFile> kept;
    for (const std::string& file : o.files) kept.push_back({file, "a data file"});
    if (o.files.size() == 1)
        for (const std::string& source : sources) kept.push_back({source, "a parent file of the lineage"});
    // The video is among them because an old one may be linked to a frame's name in the directory.
    if (!o.videoPath.empty()) kept.push_back({o.videoPath, "--video", true});
    const std::string overFrame = frameOverFile(o, kept);
    if (!overFrame.empty()) return usageError(overFrame);
    std::vector<FlightView> keys;
    for (const std::string& source : sources) {
        PictureFrame frame;
        if (!readPictureFrame(source, frame, error)) return fail(error);
        keys.push_back(viewOf(frame));
    }
    keys.push_back(viewOf(destination));

    // Width and height are taken as a pair: as soon as one of them is set in the poster options,
    // neither falls back to the mode's size.
    const int width = o.poster.width > 0 || o.poster.height > 0 ? o.poster.width : destination.modeWidth;
    const int height = o.poster.width > 0 || o.poster.height > 0 ? o.poster.height : destination.modeHeight;
    if (!checkPosterSize(width, height, o.poster.supersample, error)) return usageError(error);
    std::error_code ec;
    std::filesystem::create_directories(o.directory, ec);
    // This decides, not ec from the line above: a directory that was there already is as good as a
    // new one.
    if (!std::filesystem::is_directory(o.directory, ec)) return fail("cannot make the directory " + o.directory);
    engineSettings.threads = o.poster.threads;

    // Every early return below runs its destructor, which drops an unfinished video. It starts
    // after the directory is made, so the video may lie inside it.
    VideoEncoder video;
    if (!o.videoPath.empty() && !video.start(o.videoPath, o.fps, error)) return fail(error);

    TerminalProgress progress("flight");
    const int count = o.last - o.first + 1;
    bool warned = false;
    for (int index = o.first; index <= o.last; ++index) {
        // flightView counts from 0 and is given the frames of the whole flight, not of the range.
        // So --range 101:200 gets the same views as a full run, and parts of a flight can be made
        // separately.
        const FlightView view = flightView(keys, index - 1, o.frames);
        PictureFrame frame = destination;
        frame.centerX = view.centerX;
        frame.centerY = view.centerY;
        frame.frameLength = view.frameLength;
        const PosterJob job = posterJob(frame, o.poster, width, height, *colors);
        const std::string warning = fixedPointWarning(job);
        if (!warning.empty() && !warned) {
            std::fprintf(stderr, "vorntool flight: frame %d: %s\n", index, warning.c_str());
            warned = true;
        }
        const int done = index - o.first;
        // Finished frames and the share of the current one make the fraction: with 100 frames in
        // the range, 25 done and row 240 of 480, it is 25.5 / 100 = 0.255.
        const PosterProgress onRow = [&](int row, int rows) {
            progress.show((done + static_cast<double>(row) / rows) / count,
                          "frame " + std::to_string(index) + " of " + std::to_string(o.last) + ", row " +
                              std::to_string(row) + " of " + std::to_string(rows));
        };
        const std::string path = (std::filesystem::path(o.directory) / frameName(index)).string();
        if (!renderPosterPng(job, path, onRow, error)) return fail(error);
        if (!o.videoPath.empty() && !video.addFrame(path, error)) return fail(error);
    }
    // Without this call the destructor would throw the video away.
    if (!o.videoPath.empty() && !video.finish(error)) return fail(error);
    return 0;
}
