/*
 * Reads a location from a text file in two stages. readExchangedLocation takes the bytes in,
 * refusing a file that is too large or binary, and parseExchangedLocation goes through the lines,
 * checking each value it takes before storing it. The parser's errors name the key, and the reader
 * puts the path in front. After a failure the location may be partly filled.
 */
#include "deep/location_file.h"

#include <unistd.h>

#include <sstream>

#include "deep/decimal_text.h"
#include "deep/deep_location.h"
#include "host/regular_input.h"

// The location must come in empty: a field that already holds text counts as given, and its key is
// then refused as a repeat. An empty value cannot slip by, since isDecimalNumber refuses it.
bool parseExchangedLocation(const std::string& text, ExchangedLocation& l, std::string& error) {
    std::istringstream lines(text);
    std::string line;
    bool iterations = false;
    while (std::getline(lines, line)) {
        const std::size_t colon = line.find(':');
        // Lines without a colon and unknown keys are passed over; keys match by exact case, so
        // "zoom" is not taken.
        if (colon == std::string::npos) continue;
        const std::string key = trimmedText(line.substr(0, colon));
        const std::string value = trimmedText(line.substr(colon + 1));
        // Two places in one file: which one was meant is not known.
        const bool taken = key == "Re"     ? !l.re.empty()
                           : key == "Im"   ? !l.im.empty()
                           : key == "Zoom" ? !l.zoom.empty()
                                           : key == "Iterations" && iterations;
        if (taken) {
            error = key + ": is given twice";
            return false;
        }
        if (key == "Re" || key == "Im" || key == "Zoom") {
            if (!isDecimalNumber(value)) {
                error = key + ": is not a decimal number";
                return false;
            }
            (key == "Re" ? l.re : key == "Im" ? l.im : l.zoom) = value;
        } else if (key == "Iterations") {
            long long depth = 0;
            if (!parseWholeDecimal(value, 1, kMaxDeepDepth, depth)) {
                error = "Iterations: is not a depth limit from 1 to 2147483647";
                return false;
            }
            l.iterations = static_cast<std::uint32_t>(depth);
            iterations = true;
        }
    }
    if (l.re.empty() || l.im.empty() || l.zoom.empty()) {
        error = "not a location file: Re:, Im: and Zoom: are not all there";
        return false;
    }
    // Waits until here because decimalSign needs a checked decimal, which Zoom now is.
    if (decimalSign(l.zoom) <= 0) {
        error = "Zoom: is not a positive magnification";
        return false;
    }
    return true;
}

bool readExchangedLocation(const std::string& path, ExchangedLocation& l, std::string& error) {
    const host::InputFile file = host::openRegularForReading(path);
    if (file.fd < 0) {
        error = path + ": " + host::describeInputFailure(file);
        return false;
    }
    // One byte more than allowed, so that a file of exactly 1048576 bytes passes and a longer one
    // shows itself by filling the buffer.
    std::string text(kMostLocationFileBytes + 1, '\0');
    // Cut to what was read; otherwise the zero fill would be taken for binary bytes below.
    text.resize(host::readUpTo(file.fd, text.data(), text.size()));
    close(file.fd);
    if (text.size() > kMostLocationFileBytes) {
        error = path + ": too large for a location file (more than 1 MB)";
        return false;
    }
    if (text.find('\0') != std::string::npos) {
        error = path + ": not a location file (it holds binary bytes)";
        return false;
    }
    std::string why;
    if (!parseExchangedLocation(text, l, why)) {
        error = path + ": " + why;
        return false;
    }
    return true;
}
