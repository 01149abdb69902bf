// What the render and generation end-to-end tests share: running vorntool,
// reading PNG files and splitting run bytes into the rows of a picture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ToolRun {
    int exitCode = -1;
    std::string out, err;
};

// Runs vorntool with `args` in `workDir`.
ToolRun runVorntool(const std::vector<std::string>& args, const std::string& workDir);

// `vorntool render` of the start-up frame (centre -0.3 + 0i, length 4) with
// the given build, mode, method and depth, followed by `extra`.
std::vector<std::string> startUpFrameRender(int bits, int mode, const char* method, int maxDepth,
                                            const std::vector<std::string>& extra);

struct RgbPicture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;  // 3 bytes per pixel
    const std::uint8_t* pixel(int x, int y) const { return &rgb[(static_cast<std::size_t>(y) * width + x) * 3]; }
    bool sameRow(const RgbPicture& other, int y) const;
};
bool readPngFile(const std::string& path, RgbPicture& picture);

struct DecodedRun {
    std::uint16_t count, depth;
};
// Decodes run bytes; false when they end inside a run.
bool decodeRunBytes(const std::vector<unsigned char>& bytes, std::vector<DecodedRun>& runs);

// The run bytes of a data file's blocks, concatenated in chain order (the
// used count of each 45056-byte record after the first).
std::vector<unsigned char> runBytesOfDataFile(const std::vector<unsigned char>& file);
// Sum of the 8192 histogram counts of a data file's record 1.
std::int64_t histogramSumOfDataFile(const std::vector<unsigned char>& file);

// The part of a log after the first line equal to `line`.
std::string logAfter(const std::string& log, const std::string& line);
