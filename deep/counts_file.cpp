/*
 * Stores a deep picture as two files, binary pixel counts and a short text that tells where and
 * how large the picture is, and reads the pair back. A writer is opened, given its rows from the
 * top one at a time, then committed; a reader checks both files in full on opening and then hands
 * out rows in the same order. The size stands in both files, and the reader requires the two to
 * agree. Failures come back as false, with a message from every call but readRow.
 */
#include "deep/counts_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>

#include "deep/decimal_text.h"
#include "host/regular_input.h"

namespace {

// A location file is a few lines of decimals: anything larger is not one.
constexpr std::size_t kMostLocationBytes = 4 * kMaxDecimalCharacters;

// Shifting byte by byte fixes the file's order whatever the host's own: 640 (280h) is stored as 80
// 02 00 00.
void putLittleEndian(std::uint8_t* at, std::uint32_t value) {
    for (int b = 0; b < 4; ++b) at[b] = static_cast<std::uint8_t>(value >> (8 * b));
}
std::uint32_t getLittleEndian(const std::uint8_t* at) {
    return std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 | std::uint32_t{at[3]} << 24;
}

// Adds the output's own reason to the message only when it has one, so no message ends in a bare
// colon.
bool openOutput(host::AtomicOutput& output, const std::string& path, std::string& error) {
    if (output.open(path)) return true;
    error = "cannot write " + path + (output.error().empty() ? "" : ": " + output.error());
    return false;
}

}  // namespace

std::string countsLocationPath(const std::string& countsPath) { return countsPath + ".txt"; }

// Writes the form parseLocationText reads. The centre and length go out as the strings they are,
// never through a double, so no digit is lost.
std::string locationText(const DeepLocation& l) {
    return "center-re = " + l.centerRe + "\ncenter-im = " + l.centerIm + "\nlength = " + l.length +
           "\nmax = " + std::to_string(l.maxDepth) + "\nsize = " + std::to_string(l.width) + "x" +
           std::to_string(l.height) + "\n";
}

// Takes the keys in whatever order they come, skips blank lines and ignores keys it doesn't know.
// Fields are stored as they are met, so after a false return the location may be partly filled.
bool parseLocationText(const std::string& text, DeepLocation& l, std::string& error) {
    std::istringstream lines(text);
    std::string line;
    bool re = false, im = false, length = false, max = false, size = false;
    while (std::getline(lines, line)) {
        if (trimmedText(line).empty()) continue;
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) {
            error = "a line without '=': not a location file";
            return false;
        }
        const std::string key = trimmedText(line.substr(0, equals));
        const std::string value = trimmedText(line.substr(equals + 1));
        long long number = 0;
        // Picks the flag of this line's key, which is set once the key has been accepted; an
        // unknown key yields false and so may repeat.
        const bool taken = key == "center-re"   ? re
                           : key == "center-im" ? im
                           : key == "length"    ? length
                           : key == "max"       ? max
                                                : key == "size" && size;
        if (taken) {
            error = key + " is given twice";
            return false;
        }
        if (key == "center-re" || key == "center-im" || key == "length") {
            if (!isDecimalNumber(value)) {
                error = key + " is not a decimal number";
                return false;
            }
            (key == "center-re" ? l.centerRe : key == "center-im" ? l.centerIm : l.length) = value;
            (key == "center-re" ? re : key == "center-im" ? im : length) = true;
        } else if (key == "max") {
            if (!parseWholeDecimal(value, 1, kMaxDeepDepth, number)) {
                error = "max is not a depth limit from 1 to 2147483647";
                return false;
            }
            l.maxDepth = static_cast<std::uint32_t>(number);
            max = true;
        } else if (key == "size") {
            // Splits at the first x: "640x350" gives 640 and 350. The limit of 1000000 a side lets
            // both fit an int and keeps the file size computed from them within 64 bits.
            const std::size_t x = value.find('x');
            long long w = 0, h = 0;
            if (x == std::string::npos || !parseWholeDecimal(value.substr(0, x), 1, 1000000, w) ||
                !parseWholeDecimal(value.substr(x + 1), 1, 1000000, h)) {
                error = "size is not WxH";
                return false;
            }
            l.width = static_cast<int>(w);
            l.height = static_cast<int>(h);
            size = true;
        }
    }
    if (!re || !im || !length || !max || !size) {
        error = "center-re, center-im, length, max and size are not all there";
        return false;
    }
    // Checked last, when the length is known to be present and a decimal number.
    if (!isDeepLength(l.length)) {
        error = "the length is not above 0 and at most " + std::string(kMostDeepLength);
        return false;
    }
    return true;
}

// Opens both outputs before writing anything; if the second can't be opened, the first is
// abandoned. The row buffer gets its size here, so this must succeed before writeRow.
bool CountsWriter::open(const std::string& path, const DeepLocation& location, std::string& error) {
    path_ = path;
    location_ = location;
    if (!openOutput(output_, path, error)) return false;
    if (!openOutput(text_, countsLocationPath(path), error)) {
        output_.abandon();
        return false;
    }
    std::uint8_t header[kCountsHeaderBytes];
    std::memcpy(header, kCountsMagic, 8);
    putLittleEndian(header + 8, static_cast<std::uint32_t>(location.width));
    putLittleEndian(header + 12, static_cast<std::uint32_t>(location.height));
    const std::string text = locationText(location);
    if (!output_.write(header, sizeof header) || !text_.write(text.data(), text.size())) {
        error = "cannot write " + path;
        return false;
    }
    bytes_.resize(static_cast<std::size_t>(location.width) * 4);
    return true;
}

// Expects as many depths as the location's width. Rows carry no number in the file, so the order
// of the calls is the order of the picture.
bool CountsWriter::writeRow(const std::uint32_t* depths, std::string& error) {
    for (int i = 0; i < location_.width; ++i) putLittleEndian(bytes_.data() + 4 * i, depths[i]);
    if (output_.write(bytes_.data(), bytes_.size())) return true;
    error = "cannot write " + path_ + (errno != 0 ? std::string(": ") + std::strerror(errno) : "");
    return false;
}

// Commits the counts first; if that fails, the location text is abandoned too.
bool CountsWriter::commit(std::string& error) {
    if (!output_.commit()) {
        error = "cannot write " + path_ + (output_.error().empty() ? "" : ": " + output_.error());
        text_.abandon();
        return false;
    }
    if (!text_.commit()) {
        error = "cannot write " + countsLocationPath(path_) + (text_.error().empty() ? "" : ": " + text_.error());
        return false;
    }
    return true;
}

// The descriptor is stored before open's checks, so it is closed here after a failed open as well.
CountsReader::~CountsReader() {
    if (fd_ >= 0) close(fd_);
}

bool CountsReader::open(const std::string& path, std::string& error) {
    const host::InputFile counts = host::openRegularForReading(path);
    if (counts.fd < 0) {
        error = path + ": " + host::describeInputFailure(counts);
        return false;
    }
    fd_ = counts.fd;
    const std::string textPath = countsLocationPath(path);
    const host::InputFile text = host::openRegularForReading(textPath);
    if (text.fd < 0) {
        error = textPath + ": " + host::describeInputFailure(text);
        return false;
    }
    // Asks for one byte more than the limit, so that a file of exactly the limit can be told from
    // a longer one.
    std::string content(kMostLocationBytes + 1, '\0');
    content.resize(host::readUpTo(text.fd, content.data(), content.size()));
    close(text.fd);
    if (content.size() > kMostLocationBytes) {
        error = textPath + ": too large for a location file";
        return false;
    }
    std::string why;
    if (!parseLocationText(content, location_, why)) {
        error = textPath + ": " + why;
        return false;
    }
    std::uint8_t header[kCountsHeaderBytes];
    if (host::readUpTo(fd_, header, sizeof header) != sizeof header || std::memcmp(header, kCountsMagic, 8) != 0) {
        error = path + ": not a counts file (no VRNDEEP1 header)";
        return false;
    }
    // Catches a location text that belongs to another picture; from here on the width and height
    // of the location stand for both files.
    if (getLittleEndian(header + 8) != static_cast<std::uint32_t>(location_.width) ||
        getLittleEndian(header + 12) != static_cast<std::uint32_t>(location_.height)) {
        error = path + ": its size is not the size of " + textPath;
        return false;
    }
    // The rows of the header's size, and nothing after them: a file cut
    // short is known before any pixel is chosen.
    struct stat info {};
    // The multiplication is done in 64 bits, since the largest sides allowed give about 4 * 10^12
    // bytes. A 640x350 picture takes 16 + 4 * 640 * 350 = 896016.
    const std::int64_t bytes =
        kCountsHeaderBytes + std::int64_t{4} * location_.width * static_cast<std::int64_t>(location_.height);
    const std::int64_t rowBytes = std::int64_t{4} * location_.width;
    if (fstat(fd_, &info) == 0 && info.st_size < bytes) {
        // Names the first incomplete row, counted from 1: at width 640 a row is 2560 bytes, so a
        // file of 5136 bytes holds two rows and ends before row 3. The header has already been
        // read, so the difference isn't negative.
        error = path + ": the file ends before row " +
                std::to_string((info.st_size - kCountsHeaderBytes) / rowBytes + 1) + " of " +
                std::to_string(location_.height);
        return false;
    }
    if (info.st_size > bytes) {
        error = path + ": longer than a counts file of " + std::to_string(location_.width) + "x" +
                std::to_string(location_.height) + " (" + std::to_string(info.st_size) + " bytes, not " +
                std::to_string(bytes) + ")";
        return false;
    }
    bytes_.resize(static_cast<std::size_t>(location_.width) * 4);
    return true;
}

// Continues from where the last read stopped, the first row following the header that open
// consumed. The caller's array needs room for one width of depths, and is left untouched when the
// row is short.
bool CountsReader::readRow(std::uint32_t* depths) {
    if (host::readUpTo(fd_, bytes_.data(), bytes_.size()) != bytes_.size()) return false;
    for (int i = 0; i < location_.width; ++i) depths[i] = getLittleEndian(bytes_.data() + 4 * i);
    return true;
}
