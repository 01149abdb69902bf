/*
 * Finds out whether a file is one of the frames that a flight writes, by reading the number from
 * its name and then comparing the files themselves. flightFrameAt does this for one path, and both
 * checks build on it: one starts from the files to be kept, the other from what already lies in
 * the directory. Both give the first clash as a message, or an empty string.
 */
#include "tools/flight_frames.h"

#include <filesystem>

#include "host/host_paths.h"
#include "host/same_file.h"
#include "tools/flight_video.h"
#include "tools/poster_options.h"

int flightFrameAt(const FlightFrames& frames, const std::string& path) {
    const std::string name = std::filesystem::path(path).filename().string();
    // "frame", one digit and ".png" make ten characters.
    if (name.size() < 10 || name.rfind("frame", 0) != 0 || !host::endsWithIgnoringCase(name, ".png")) return 0;
    long index = 0;
    if (!parseWholeNumber(name.substr(5, name.size() - 9), 1, kMaxFrames, index)) return 0;
    // The name is built again from the number, so frame12.png, which also reads as 12, is turned
    // down: the flight would write frame00012.png.
    if (index < frames.first || index > frames.last || flightFrameName(static_cast<int>(index)) != name) return 0;
    const std::string frame = (std::filesystem::path(frames.directory) / name).string();
    return host::sameFile(path, frame) ? static_cast<int>(index) : 0;
}

std::string fileNamedLikeAFrame(const FlightFrames& frames, const std::vector<CommandFile>& files) {
    for (const CommandFile& file : files) {
        const int frame = flightFrameAt(frames, file.path);
        if (frame == 0) continue;
        return (std::filesystem::path(frames.directory) / flightFrameName(frame)).string() + " (frame " +
               std::to_string(frame) + ") is the same file as " + file.path + " (" + file.role +
               "): nothing is written";
    }
    return {};
}

std::string frameOverFile(const FlightFrames& frames, const std::vector<CommandFile>& files) {
    // A folder that cannot be read (or changes meanwhile) ends the look, as
    // one that is not there yet: an exception would end vorntool.
    std::error_code ec;
    for (std::filesystem::directory_iterator it(frames.directory, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string path = it->path().string();
        const int frame = flightFrameAt(frames, path);
        if (frame == 0) continue;
        for (const CommandFile& file : files) {
            if (host::sameFile(path, file.path))
                return path + " (frame " + std::to_string(frame) + ") is the same file as " + file.path + " (" +
                       file.role + "): nothing is written";
        }
    }
    return {};
}
