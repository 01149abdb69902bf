/*
 * Turns command-line options into what the deep engine and the renderer need: a location, colours
 * and a memory estimate. takeDeepOption checks each value by itself and stores it; once the last
 * option is read, resolveDeepLocation combines them, since a file's frame can be overridden and
 * then magnified. Centres, lengths and zooms stay decimal text throughout, because a double cannot
 * hold a length such as 1e-1000. deepPictureColors may read the program's state, so the program
 * has to be started before it is called.
 */
#include "tools/deep_options.h"

#include <unistd.h>

#include <fstream>
#include <memory>

#include "core/picture_state.h"
#include "deep/decimal_text.h"
#include "deep/location_file.h"
#include "deep/mpfr_number.h"
#include "display/mode_table.h"
#include "tools/data_file_tool.h"
#include "tools/png_stream.h"
#include "tools/poster_options.h"
#include "tools/poster_source.h"

namespace {

constexpr int kMaxThreads = 1024;
// A picture of more pixels than this is not one anybody computes.
constexpr std::int64_t kMostPixels = std::int64_t{1} << 34;

// The missing x is tested first, so substr is not reached with npos. The product is taken in 64
// bits, as two large sides overflow an int. width and height are written only on success, so a
// refused size leaves the defaults.
bool parseSize(const std::string& text, int& width, int& height) {
    const std::size_t x = text.find_first_of("xX");
    long w = 0, h = 0;
    if (x == std::string::npos || !parseWholeNumber(text.substr(0, x), 1, kMaxPngSide, w) ||
        !parseWholeNumber(text.substr(x + 1), 1, kMaxPngSide, h) || std::int64_t{w} * h > kMostPixels)
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// Keeps messages short when a number has thousands of digits: a text of 41 characters or more
// becomes its first 37 and three dots, 40 in all.
std::string shown(const std::string& text) { return text.size() > 40 ? text.substr(0, 37) + "..." : text; }

}  // namespace

DeepOptionTaken takeDeepOption(host::OptionReader& reader, DeepOptions& o, std::string& error) {
    const std::string option = reader.name();
    static const char* const kOptions[] = {"--center",  "--length", "--zoom",   "--from",      "--location",
                                           "--colours", "--png",    "--counts", "--max",       "--size",
                                           "--threads", "--bla",    "--series", "--arithmetic"};
    bool ours = false;
    for (const char* name : kOptions) ours = ours || option == name;
    // Returned before a value is taken, so the caller can still handle the option and take its
    // value itself.
    if (!ours) return DeepOptionTaken::NotOurs;
    std::string value;
    // An empty value is refused because an empty string in DeepOptions means that the option was
    // not given.
    if (!reader.takeValue(value) || value.empty()) {
        error = option + " needs a value";
        return DeepOptionTaken::Bad;
    }
    long number = 0;
    if (option == "--center") {
        const std::size_t comma = value.find(',');
        if (comma == std::string::npos || !isDecimalNumber(value.substr(0, comma)) ||
            !isDecimalNumber(value.substr(comma + 1))) {
            error = "--center takes RE,IM (two decimal numbers), not '" + shown(value) + "'";
            return DeepOptionTaken::Bad;
        }
        // Stored whole; the comma checked here is what lets resolveDeepLocation split it again
        // without a test.
        o.center = value;
    } else if (option == "--length" || option == "--zoom") {
        if (!isDecimalNumber(value)) {
            error = option + " takes a decimal number, not '" + shown(value) + "'";
            return DeepOptionTaken::Bad;
        }
        // Needs a valid decimal, hence the order. A zoom between 0 and 1 is accepted and widens
        // the frame.
        if (decimalSign(value) <= 0) {
            error = option + " must be greater than 0, not '" + shown(value) + "'";
            return DeepOptionTaken::Bad;
        }
        // Only --length can be held to the limit here. What --zoom leads to depends on the frame
        // it magnifies, so that is checked at the end of resolveDeepLocation.
        if (option == "--length" && !isDeepLength(value)) {
            error = "--length must be at most " + std::string(kMostDeepLength) + ", not '" + shown(value) + "'";
            return DeepOptionTaken::Bad;
        }
        (option == "--length" ? o.length : o.zoom) = value;
    } else if (option == "--from") {
        o.fromFile = value;
    } else if (option == "--location") {
        o.locationFile = value;
    } else if (option == "--colours") {
        o.colorsFile = value;
    } else if (option == "--png") {
        o.png = value;
    } else if (option == "--counts") {
        o.counts = value;
    } else if (option == "--max") {
        // The lower bound of 1 keeps 0 free to mean that the limit comes from a file.
        if (!parseWholeNumber(value, 1, kMaxDeepDepth, number)) {
            error = "--max takes a depth limit from 1 to 2147483647, not '" + shown(value) + "'";
            return DeepOptionTaken::Bad;
        }
        o.maxDepth = static_cast<std::uint32_t>(number);
    } else if (option == "--size") {
        if (!parseSize(value, o.width, o.height)) {
            error = "--size takes WxH, each from 1 to " + std::to_string(kMaxPngSide) + " and at most " +
                    std::to_string(kMostPixels) + " pixels in all, not '" + shown(value) + "'";
            return DeepOptionTaken::Bad;
        }
    } else if (option == "--threads") {
        if (!parseWholeNumber(value, 0, kMaxThreads, number)) {
            error = "--threads takes a number from 0 (all cores) to 1024, not '" + shown(value) + "'";
            return DeepOptionTaken::Bad;
        }
        o.threads = static_cast<int>(number);
    } else if (option == "--bla") {
        if (value != "on" && value != "off") {
            error = "--bla takes on or off, not '" + shown(value) + "'";
            return DeepOptionTaken::Bad;
        }
        o.engine.bla = value == "on";
    } else if (option == "--series") {
        if (value != "on" && value != "off") {
            error = "--series takes on or off, not '" + shown(value) + "'";
            return DeepOptionTaken::Bad;
        }
        o.engine.series = value == "on";
    } else {
        // Reached for --arithmetic only because every other name in kOptions has a branch above. A
        // name added to that list without its own branch would be treated as --arithmetic.
        if (value != "auto" && value != "double" && value != "extended" && value != "mixed") {
            error = "--arithmetic takes auto, double, extended or mixed, not '" + shown(value) + "'";
            return DeepOptionTaken::Bad;
        }
        // auto stores Double as well; the automatic flag is what tells it from an explicit double.
        o.engine.automatic = value == "auto";
        o.engine.arithmetic = value == "extended" ? DeepArithmetic::Extended
                              : value == "mixed"  ? DeepArithmetic::Mixed
                                                  : DeepArithmetic::Double;
    }
    return DeepOptionTaken::Yes;
}

// Works in layers: the file's frame first, then --center and --length, each replacing its own
// part, then --zoom on the result. So --from with --center alone moves the picture and keeps its
// length.
bool resolveDeepLocation(const DeepOptions& o, DeepLocation& l, std::string& error) {
    if (!o.fromFile.empty() && !o.locationFile.empty()) {
        error = "--from and --location both give a location: take one";
        return false;
    }
    l.width = o.width;
    l.height = o.height;
    l.maxDepth = o.maxDepth;
    if (!o.fromFile.empty()) {
        PictureFrame frame;
        if (!readPictureFrame(o.fromFile, frame, error)) {
            error = "--from " + error;
            return false;
        }
        l.centerRe = exactDecimal(frame.centerX);
        l.centerIm = exactDecimal(frame.centerY);
        l.length = exactDecimal(frame.frameLength);
        // --max wins: the file's limit is used only while the limit is still 0.
        if (l.maxDepth == 0) l.maxDepth = static_cast<std::uint32_t>(frame.maxDepth);
    } else if (!o.locationFile.empty()) {
        ExchangedLocation exchanged;
        if (!readExchangedLocation(o.locationFile, exchanged, error)) {
            error = "--location " + error;
            return false;
        }
        // The length is the width that fits a height of 4 / Zoom: at 640x480 with a Zoom of 2, the
        // height is 2 and the length 4 * 640 / 480 / 2, about 2.667. Another --size with the same
        // file therefore changes the length when its proportions differ.
        l.centerRe = exchanged.re;
        l.centerIm = exchanged.im;
        // The picture's height is 4 / Zoom; the length spans its width.
        l.length = decimalQuotient("4", o.width, o.height, exchanged.zoom);
        if (l.maxDepth == 0) l.maxDepth = exchanged.iterations;
    } else if (o.center.empty() || o.length.empty()) {
        error = "a location is needed: --center RE,IM and --length L, --from FILE.vrn or --location FILE.kfr";
        return false;
    }
    if (!o.center.empty()) {
        const std::size_t comma = o.center.find(',');
        l.centerRe = o.center.substr(0, comma);
        l.centerIm = o.center.substr(comma + 1);
    }
    if (!o.length.empty()) l.length = o.length;
    if (!o.zoom.empty()) {
        if (o.fromFile.empty() && o.locationFile.empty() && o.length.empty()) {
            error = "--zoom needs a frame to magnify: --from FILE.vrn";
            return false;
        }
        // Divides, so a larger zoom gives a shorter length: length 4 with --zoom 1000 becomes
        // 0.004, with --zoom 0.5 it becomes 8.
        l.length = decimalQuotient(l.length, 1, 1, o.zoom);
    }
    // A length from --length alone was checked when it was taken, so a bad one here comes from
    // --zoom or a file. The message names the zoom first, as it is applied last.
    if (!isDeepLength(l.length)) {
        const std::string source = !o.zoom.empty()           ? "--zoom " + o.zoom
                                   : !o.locationFile.empty() ? "--location " + o.locationFile + "'s Zoom:"
                                                             : "--from " + o.fromFile;
        error = source + " gives a length of " + shown(l.length) + ": it must be greater than 0 and at most " +
                kMostDeepLength;
        return false;
    }
    if (l.maxDepth == 0) {
        error = "--max N is needed (the depth limit, 1 to 2147483647)";
        return false;
    }
    return true;
}

bool deepPictureColors(const DeepOptions& o, PictureColors& colors, std::string& error) {
    if (o.colorsFile.empty() && o.fromFile.empty()) {
        savedPictureColors(*screenRecord, *findVideoMode(screenRecord->videoMode), colors);
        return true;
    }
    // The file is read into a record of its own, and screenRecord is not the one passed. --colours
    // goes before --from when both are given.
    const auto record = std::make_unique<ScreenRecord>();
    PictureFrame frame;
    const std::string& path = o.colorsFile.empty() ? o.fromFile : o.colorsFile;
    if (!readPictureFrame(path, *record, frame, error)) {
        error = (o.colorsFile.empty() ? "--from " : "--colours ") + error;
        return false;
    }
    savedPictureColors(*record, *findVideoMode(record->videoMode), colors);
    return true;
}

DeepMemory deepMemory(const DeepLocation& location, const DeepEngineChoice& choice) {
    DeepMemory memory;
    memory.needed = deepEngineBytes(location, choice);
    std::ifstream info("/proc/meminfo");
    std::string key;
    long long kilobytes = 0;
    std::string unit;
    // Each entry is read as a name, a number and a unit, and the loop ends at the one wanted. The
    // figure is in units of 1024 bytes.
    while (info >> key >> kilobytes >> unit) {
        if (key == "MemAvailable:") {
            memory.available = kilobytes * 1024;
            break;
        }
    }
    // Without that entry, all physical memory stands in. This is more than what is free, so the
    // budget made from it is more generous.
    if (memory.available == 0)
        memory.available = static_cast<std::int64_t>(sysconf(_SC_PHYS_PAGES)) * sysconf(_SC_PAGESIZE);
    return memory;
}
