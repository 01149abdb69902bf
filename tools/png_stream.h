// A PNG written row by row as the rows are made, so that a picture of any
// size needs memory for one row only. The file is written as an AtomicOutput:
// until it is complete (and after a failure) the target stays as it was.
#pragma once

#include <cstdint>
#include <string>

#include "host/atomic_output.h"

class PngStream {
public:
    PngStream() = default;
    ~PngStream();  // an unfinished file is removed
    PngStream(const PngStream&) = delete;
    PngStream& operator=(const PngStream&) = delete;

    // Starts an 8-bit RGB picture of width x height pixels.
    bool open(const std::string& path, int width, int height, std::string& error);
    // The next row: 3 bytes per pixel.
    bool writeRow(const std::uint8_t* rgb, std::string& error);
    // Completes the file and moves it to the target path.
    bool finish(std::string& error);

private:
    void abandon();

    std::string path_;
    host::AtomicOutput output_;
    void* png_ = nullptr;   // png_structp
    void* info_ = nullptr;  // png_infop
};

// The largest width and height libpng writes by default.
constexpr int kMaxPngSide = 1000000;
