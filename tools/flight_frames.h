// The frames a flight writes (DIR/frame00001.png ...) against the files it
// reads and its other outputs: a frame must never replace one of them.
#pragma once

#include <string>
#include <vector>

#include "tools/distinct_files.h"

struct FlightFrames {
    std::string directory;
    int first = 1;
    int last = 1;
};

// The frame of the range that `path` is (a frame file in the output
// directory), or 0 when it is none of them.
int flightFrameAt(const FlightFrames& frames, const std::string& path);

// A usage error when one of `files` is a frame of the range by its name
// (the video written over a frame, say); else empty.
std::string fileNamedLikeAFrame(const FlightFrames& frames, const std::vector<CommandFile>& files);

// A usage error when a frame of the range is already there as a link (or a
// hard link) to one of `files`, which writing the frame would replace; else
// empty. Only the directory's entries are looked at, however long the range.
std::string frameOverFile(const FlightFrames& frames, const std::vector<CommandFile>& files);
