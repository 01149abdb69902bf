/*
 * Parses and checks the options shared by the picture commands and stores accepted values in
 * PosterSettings. takePosterOption() answers NotOurs before it takes a value from the reader, so
 * the caller can still try its own options; Bad comes with a message in `error`. Numbers go
 * through parseWholeNumber(), which is stricter than strtol, and sizes also through
 * checkPosterSize(), which has to run again once size and supersampling are both known.
 */
#include "tools/poster_options.h"

#include <cerrno>
#include <cstdlib>

#include "core/constants.h"
#include "tools/png_stream.h"
#include "tools/poster_render.h"

namespace {

constexpr int kMaxSupersample = 16;
constexpr int kMaxThreads = 1024;

// "WxH" with two whole numbers.
bool parseSize(const std::string& text, int& width, int& height) {
    // Splits at the first x: 800x600 gives 800 and 600, while 800x600x2 fails because 600x2 is not
    // a whole number. Each side may reach ten times the PNG limit, so that a size somewhat too
    // large gets the clearer message of checkPosterSize(); that bound, 10000000, still fits an
    // int.
    const std::size_t x = text.find_first_of("xX");
    long w = 0, h = 0;
    if (x == std::string::npos || !parseWholeNumber(text.substr(0, x), 0, kMaxPngSide * 10L, w) ||
        !parseWholeNumber(text.substr(x + 1), 0, kMaxPngSide * 10L, h))
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

}  // namespace

bool parseWholeNumber(const std::string& text, long low, long high, long& value) {
    // strtol would skip leading blanks and take a sign; asking for a digit first rules out both.
    if (text.empty() || text[0] < '0' || text[0] > '9') return false;
    errno = 0;
    char* end = nullptr;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    // errno tells of an overflow, and a character left at `end` of a tail such as the k in 12k. On
    // failure `value` keeps what it held.
    if (errno != 0 || *end != '\0' || parsed < low || parsed > high) return false;
    value = parsed;
    return true;
}

bool checkPosterSize(int width, int height, int supersample, std::string& error) {
    if (width < 1 || height < 1) {
        error = "the size must be at least 1x1, not " + std::to_string(width) + "x" + std::to_string(height);
        return false;
    }
    if (width > kMaxPngSide || height > kMaxPngSide) {
        error = "a PNG is at most " + std::to_string(kMaxPngSide) + " pixels wide and high, not " +
                std::to_string(width) + "x" + std::to_string(height);
        return false;
    }
    // The samples behind one row of pixels: a width of 10000 with N = 4 gives 10000 x 4 x 4 =
    // 160000. The renderer cannot split a pixel row between bands, so at least one must fit.
    const std::int64_t rowOfPixels = std::int64_t{width} * supersample * supersample;
    if (rowOfPixels > kBandBytes) {
        error = "a width of " + std::to_string(width) + " is too wide for --supersample " +
                std::to_string(supersample) + " (width x N x N may be at most " + std::to_string(kBandBytes) + ")";
        return false;
    }
    return true;
}

OptionTaken takePosterOption(host::OptionReader& reader, PosterSettings& s, std::string& error) {
    const std::string option = reader.name();
    if (option != "--size" && option != "--supersample" && option != "--method" && option != "--build" &&
        option != "--max" && option != "--threads")
        return OptionTaken::NotOurs;
    std::string text;
    if (!reader.takeValue(text)) {
        error = option + " needs a value";
        return OptionTaken::Bad;
    }
    long number = 0;
    if (option == "--size") {
        if (!parseSize(text, s.width, s.height)) {
            error = "--size takes WxH (two whole numbers), not '" + text + "'";
            return OptionTaken::Bad;
        }
        // A side of 0 would read as "no size given" and draw the default size.
        if (!checkPosterSize(s.width, s.height, 1, error)) return OptionTaken::Bad;
    } else if (option == "--supersample") {
        if (!parseWholeNumber(text, 1, kMaxSupersample, number)) {
            error = "--supersample takes a number from 1 to 16, not '" + text + "'";
            return OptionTaken::Bad;
        }
        s.supersample = static_cast<int>(number);
    } else if (option == "--method") {
        if (text != "real" && text != "fixed") {
            error = "--method takes real or fixed, not '" + text + "'";
            return OptionTaken::Bad;
        }
        s.computeMode = text == "real" ? 0 : 1;
    } else if (option == "--build") {
        if (text != "16" && text != "32") {
            error = "--build takes 16 or 32, not '" + text + "'";
            return OptionTaken::Bad;
        }
        s.build = text == "16" ? &kernels16::build : &kernels32::build;
    } else if (option == "--max") {
        if (!parseWholeNumber(text, 1, kMaxDepthLimit, number)) {
            error = "--max takes a depth from 1 to " + std::to_string(kMaxDepthLimit) + ", not '" + text + "'";
            return OptionTaken::Bad;
        }
        s.maxDepth = static_cast<std::int16_t>(number);
    } else {
        // Of the names tested at the top only --threads is left, so it is not compared again; an
        // option added to that test needs its own branch before this one.
        if (!parseWholeNumber(text, 0, kMaxThreads, number)) {
            error = "--threads takes a number from 0 (all cores) to 1024, not '" + text + "'";
            return OptionTaken::Bad;
        }
        s.threads = static_cast<int>(number);
    }
    return OptionTaken::Yes;
}
