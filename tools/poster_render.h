// A picture of any size, computed with the fast kernels on worker threads of
// its own, whole rows at a time, and written to a PNG band by band while the
// workers compute the next bands: memory holds four bands of rows, whatever
// the picture's height.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "compute/kernels.h"
#include "tools/poster_colors.h"

struct PosterJob {
    double centerX = 0.0;
    double centerY = 0.0;
    double frameLength = 0.0;
    int width = 0;  // pixels of the PNG
    int height = 0;
    int supersample = 1;  // samples per pixel in each direction
    bool fixedPoint = false;
    const Build* build = nullptr;
    std::int16_t maxDepth = 1;
    const PictureColors* colors = nullptr;
};

// Called on the writing thread after each band of rows: rows done, rows in all.
using PosterProgress = std::function<void(int done, int total)>;

// The step between samples in whole 2^-28 units, as the integer method takes it.
long double posterStepUnits(const PosterJob& job);

// Renders `job` into the PNG at `path`; false with `error` set when the file
// cannot be written (the target is then left as it was).
bool renderPosterPng(const PosterJob& job, const std::string& path, const PosterProgress& progress, std::string& error);

// The most samples two bands may hold (two bytes each; the four bands open at
// once take half of this each); a band is at least one row of pixels,
// `supersample` rows of samples.
constexpr std::int64_t kBandBytes = 16 << 20;
