/*
 * Runs vorntool as a separate process and takes apart what it leaves behind, so that tests can
 * compare pictures, runs and logs. A test builds the arguments, runs the tool, then reads its PNG
 * or passes on the bytes of a data file, whose run bytes are first gathered from the records and
 * then decoded into counts and depths. The functions share no state but the two capture files in
 * the working directory, which the next run there overwrites.
 */
#include "tests/support/render_support.h"

#include <png.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "tests/support/headless_run.h"

namespace {

// Nothing can be escaped inside single quotes, so a quote in the text closes the string, adds an
// escaped quote and opens it again: it's becomes 'it'\''s'.
std::string quoted(const std::string& text) {
    std::string q = "'";
    for (const char c : text) {
        if (c == '\'') {
            q += "'\\''";
        } else {
            q += c;
        }
    }
    return q + "'";
}

constexpr std::size_t kRecordBytes = 45056;
constexpr std::size_t kHistogramOffset = 1270;

// Works down from the highest byte, so the bytes 34 12 (hex) give 0x1234. The caller keeps at +
// size within the bytes.
std::uint32_t little(const std::vector<unsigned char>& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
    return value;
}

}  // namespace

ToolRun runVorntool(const std::vector<std::string>& args, const std::string& workDir) {
    const std::string out = workDir + "/.vorntool.out", err = workDir + "/.vorntool.err";
    // The redirections are opened after the cd, but the files are read back from this process's
    // own directory, so workDir has to be absolute.
    std::string command = "cd " + quoted(workDir) + " && " + quoted(VORNTOOL_PATH);
    for (const std::string& a : args) {
        command += ' ';
        command += quoted(a);
    }
    command += " </dev/null >" + quoted(out) + " 2>" + quoted(err);
    const int status = std::system(command.c_str());
    ToolRun run;
    // Without a normal exit, exitCode stays at -1.
    if (status != -1 && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    run.out = readTextFile(out);
    run.err = readTextFile(err);
    return run;
}

std::vector<std::string> startUpFrameRender(int bits, int mode, const char* method, int maxDepth,
                                            const std::vector<std::string>& extra) {
    std::vector<std::string> args = {"render",
                                     "--build",
                                     std::to_string(bits),
                                     "--mode",
                                     std::to_string(mode),
                                     "--method",
                                     method,
                                     "--max",
                                     std::to_string(maxDepth),
                                     "--center",
                                     "-0.3,0",
                                     "--length",
                                     "4"};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

bool RgbPicture::sameRow(const RgbPicture& other, int y) const {
    return width == other.width &&
           std::memcmp(pixel(0, y), other.pixel(0, y), static_cast<std::size_t>(width) * 3) == 0;
}

bool readPngFile(const std::string& path, RgbPicture& picture) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return false;
    image.format = PNG_FORMAT_RGB;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    // The size depends on the format, which is therefore set first. The zeros matter too: with no
    // background colour given, libpng blends transparent pixels onto what the buffer holds.
    picture.rgb.assign(PNG_IMAGE_SIZE(image), 0);
    const bool read = png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return read;
}

bool decodeRunBytes(const std::vector<unsigned char>& bytes, std::vector<DecodedRun>& runs) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        const unsigned b0 = bytes[at];
        if ((b0 & 0x80) != 0) {
            if (at + 3 > bytes.size()) return false;
            const unsigned b1 = bytes[at + 1], b2 = bytes[at + 2];
            // Long form, 10 bits of count less one and 13 of depth: A7 E0 0A (hex) is 312 + 7 + 1
            // = 320 pixels of depth 10.
            runs.push_back({static_cast<std::uint16_t>((((b0 & 0x7F) << 3) | (b1 >> 5)) + 1),
                            static_cast<std::uint16_t>(((b1 & 0x1F) << 8) | b2)});
            at += 3;
        } else {
            if (at + 2 > bytes.size()) return false;
            // Short form, for counts of 1 to 4: 45 10 (hex) is 3 pixels of depth 0x510 = 1296.
            runs.push_back({static_cast<std::uint16_t>(((b0 >> 5) & 3) + 1),
                            static_cast<std::uint16_t>(((b0 & 0x1F) << 8) | bytes[at + 1])});
            at += 2;
        }
    }
    return true;
}

std::vector<unsigned char> runBytesOfDataFile(const std::vector<unsigned char>& file) {
    std::vector<unsigned char> runs;
    // Record 0 holds no runs, and an incomplete record at the end is ignored. The runs start 6
    // bytes into a record.
    for (std::size_t record = kRecordBytes; record + kRecordBytes <= file.size(); record += kRecordBytes) {
        const std::size_t used = little(file, record, 2);
        runs.insert(runs.end(), file.begin() + static_cast<std::ptrdiff_t>(record + 6),
                    file.begin() + static_cast<std::ptrdiff_t>(record + 6 + used));
    }
    return runs;
}

std::int64_t histogramSumOfDataFile(const std::vector<unsigned char>& file) {
    std::int64_t sum = 0;
    // One whole record covers every read below, as the counts end at 1270 + 8192 * 4 = 34038.
    if (file.size() < kRecordBytes) return -1;
    for (std::size_t d = 0; d < 8192; ++d) sum += static_cast<std::int32_t>(little(file, kHistogramOffset + d * 4, 4));
    return sum;
}

std::string logAfter(const std::string& log, const std::string& line) {
    std::istringstream in(log);
    std::string rest;
    bool found = false;
    for (std::string l; std::getline(in, l);) {
        // Appending before comparing keeps the matching line itself out of the result.
        if (found) rest += l + "\n";
        if (l == line) found = true;
    }
    return rest;
}
