// A deep picture computed on the row pool, rows handed out in order, and
// streamed as it comes into a PNG (in a picture's colours) and a counts
// file: memory holds a window of rows, whatever the picture's height. The
// engine (reference orbit and tables) is made once and may serve many
// pictures of its location, as a flight's frames.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "deep/deep_engine.h"
#include "tools/poster_colors.h"

struct DeepRenderJob {
    const DeepEngine* engine = nullptr;
    const PictureColors* colors = nullptr;  // for the PNG
    std::string pngPath;                    // empty: none
    std::string countsPath;                 // empty: none
    int threads = 0;                        // 0: all cores
};

// Rows done, rows in all; called on the writing thread.
using DeepProgress = std::function<void(int done, int total)>;

// False with `error` set when an output cannot be written (each target then
// stays as it was).
bool renderDeepPicture(const DeepRenderJob& job, const DeepProgress& progress, std::string& error);

// The colour index of a depth: above the program's depth limit d is taken
// as 1 + (d - 1) mod limit; 0 (never escaped) keeps the colour of depth 0.
int deepColorDepth(std::uint32_t depth);
