// The check of a counts file: pixels recomputed directly in MPFR at the
// picture's precision P and at P + 64 bits. Where those two disagree the
// pixel is unstable and left out; every other pixel must equal the file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct DeepCheckResult {
    int checked = 0;
    int differ = 0;
    int unstable = 0;
    // The first few differing pixels, described.
    std::vector<std::string> differences;
};

struct DeepCheckSettings {
    int samples = 200;
    std::uint64_t seed = 1;
    int threads = 0;  // 0: all cores
};

// Which pixels of a width x height picture to check, from its depths read
// row by row (`readRow` fills a row, false when the file ends): half at
// random, half among the largest depths below `maxDepth` and the pixels next
// to a change of depth; every pixel when there are no more than `samples`.
// Indices j * width + i, sorted; empty with `error` set when a row is missing.
std::vector<std::int64_t> chooseCheckPixels(int width, int height, std::uint32_t maxDepth, int samples,
                                            std::uint64_t seed, const std::function<bool(std::uint32_t*)>& readRow,
                                            std::vector<std::uint32_t>& depthsOfChosen, std::string& error);

// Checks the counts file at `path` (with its location beside it); false with
// `error` set when it cannot be read. `progress` gets pixels done and in all.
bool checkCountsFile(const std::string& path, const DeepCheckSettings& settings,
                     const std::function<void(int done, int total)>& progress, DeepCheckResult& result,
                     std::string& error);
