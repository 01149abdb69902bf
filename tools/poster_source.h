// Data files as the sources of posters and flights: a file's frame and
// settings, checked, and the poster job that computes its frame at any size.
#pragma once

#include <cstdint>
#include <string>

#include "core/screen_record.h"
#include "tools/poster_options.h"
#include "tools/poster_render.h"

struct PictureFrame {
    double centerX = 0.0;
    double centerY = 0.0;
    double frameLength = 0.0;
    std::uint8_t videoMode = 1;
    std::uint8_t computeMode = 0;
    std::int16_t maxDepth = 1;
    int modeWidth = 0;  // the mode's pixels
    int modeHeight = 0;
};

// Reads the data file at `path` into `record` (a value: the held picture and
// the program's state are not touched) and takes its frame and settings;
// false with `error` set ("PATH: ...") for a file that cannot be read or
// holds a frame or settings no picture has.
bool readPictureFrame(const std::string& path, ScreenRecord& record, PictureFrame& frame, std::string& error);
// The same for a file of which only the frame and settings are wanted.
bool readPictureFrame(const std::string& path, PictureFrame& frame, std::string& error);

// The job for `frame` at width x height with `settings`' method, build and
// depth where they are given, and the file's otherwise.
PosterJob posterJob(const PictureFrame& frame, const PosterSettings& settings, int width, int height,
                    const PictureColors& colors);

// A warning when the integer method cannot resolve the job's frame: its step
// rounds to no or very few units of 2^-28. Empty when it can.
std::string fixedPointWarning(const PosterJob& job);
