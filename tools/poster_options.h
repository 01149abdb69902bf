// The options that `vorntool poster` and `vorntool flight` share: the size of
// a picture, its supersampling, and how its depths are computed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "compute/kernels.h"
#include "host/option_reader.h"

struct PosterSettings {
    int width = 0;  // 0: the command's default for the file's mode
    int height = 0;
    int supersample = 1;
    int computeMode = -1;                    // -1: the file's; 0 reals, 1 integers
    const Build* build = &kernels32::build;  // a data file does not say which build made it
    std::int16_t maxDepth = 0;               // 0: the file's
    int threads = 0;                         // 0: all cores
};

enum class OptionTaken { Yes, NotOurs, Bad };

// Takes the reader's option (and its value) when it is one of --size,
// --supersample, --method, --build, --max, --threads.
OptionTaken takePosterOption(host::OptionReader& reader, PosterSettings& settings, std::string& error);

// False with `error` set when width x height with this supersampling is
// outside what a PNG and the band memory hold.
bool checkPosterSize(int width, int height, int supersample, std::string& error);

// A whole decimal number from low to high taking the whole text.
bool parseWholeNumber(const std::string& text, long low, long high, long& value);
