// The counts file of a deep picture: every pixel's depth, and the location
// beside it. The file: the 8 bytes "VRNDEEP1", width and height as
// little-endian uint32, then one little-endian uint32 per pixel, rows from
// the top, columns from the left. The location: OUT.counts.txt, one
// "key = value" a line (center-re, center-im, length, max, size), the
// strings exactly as the picture was made from.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "deep/deep_location.h"
#include "host/atomic_output.h"

constexpr char kCountsMagic[8] = {'V', 'R', 'N', 'D', 'E', 'E', 'P', '1'};
constexpr int kCountsHeaderBytes = 16;

// The location file beside a counts file.
std::string countsLocationPath(const std::string& countsPath);
std::string locationText(const DeepLocation& location);

// Writes the counts row by row as an AtomicOutput, and the location with
// them: both are in place only once commit() succeeds.
class CountsWriter {
public:
    bool open(const std::string& path, const DeepLocation& location, std::string& error);
    bool writeRow(const std::uint32_t* depths, std::string& error);
    bool commit(std::string& error);

private:
    std::string path_;
    DeepLocation location_;
    host::AtomicOutput output_;
    host::AtomicOutput text_;
    std::vector<std::uint8_t> bytes_;
};

// Reads a counts file row by row, with its location.
class CountsReader {
public:
    ~CountsReader();
    // False with `error` ("PATH: ...") for a file that is not a counts file
    // of its location, or a location file that is not one.
    bool open(const std::string& path, std::string& error);
    const DeepLocation& location() const { return location_; }
    // The next row's depths; false when the file ends early.
    bool readRow(std::uint32_t* depths);

private:
    int fd_ = -1;
    DeepLocation location_;
    std::vector<std::uint8_t> bytes_;
};

// A location file's text as a location; false with `error` set.
bool parseLocationText(const std::string& text, DeepLocation& location, std::string& error);
