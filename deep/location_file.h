// The location files that deep-zoom explorers exchange (.kfr): lines
// "Key: value"; of them Re: and Im: (the centre), Zoom: (the magnification:
// the picture's height is 4 / Zoom) and Iterations: (the depth limit) are
// taken, the rest is left.
#pragma once

#include <cstdint>
#include <string>

struct ExchangedLocation {
    std::string re, im, zoom;      // decimal numbers
    std::uint32_t iterations = 0;  // 0: not given
};

// The most bytes such a file may have.
constexpr std::size_t kMostLocationFileBytes = 1 << 20;

// Reads the file at `path`; false with `error` set ("PATH: ...") when it
// cannot be read or is not such a file.
bool readExchangedLocation(const std::string& path, ExchangedLocation& location, std::string& error);
bool parseExchangedLocation(const std::string& text, ExchangedLocation& location, std::string& error);
