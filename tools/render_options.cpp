/*
 * Turns the arguments of the render command into a RenderOptions, or into a message saying why
 * they cannot be used. parseRenderOptions walks the arguments once and hands each value to
 * takeValue, which checks it and stores it in its field. Checks that need the whole command line
 * wait until the loop is over: the data file's name, outputs that share a file, and options that
 * must be present. The first failure ends the work, so after a false return the options may be
 * partly filled.
 */
#include "tools/render_options.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "core/constants.h"
#include "display/mode_table.h"
#include "host/host_paths.h"
#include "host/option_reader.h"
#include "pc/cp437.h"
#include "tools/distinct_files.h"

// Built on the first call, because the mode range and depth limit are joined in at run time; the
// returned reference stays valid until the program exits.
const std::string& renderUsage() {
    static const std::string usage =
        "usage: vorntool render --mode N --method real|fixed --max D --center X,Y --length L\n"
        "                       [--build 16|32] [--runs FILE] [--summary] [--engine plain|fast]\n"
        "                       [--threads N] [--simd avx512|avx2|scalar] [-o FILE.vrn] [--png OUT.png] [--help]\n"
        "  computes one picture as \"G\" on the INFO screen of a freshly started vorn16/vorn32 would\n"
        "  --build: the kernels of VORN16 or VORN32 (default 32, as poster)\n"
        "  N: video mode " +
        videoModeRange() + "; D: maximum depth 1 to " + std::to_string(kMaxDepthLimit) +
        "; X, Y, L: decimal or C hex-float\n"
        "  numbers (L > 0); --threads N: worker threads of the fast engine (0: all cores)\n"
        "  --simd: the highest instruction set its fixed-point kernels may use (default: the CPU's best)\n"
        "  --summary: one line of JSON (blocks, used bytes, depths, pixels, iterations computed)\n"
        "  --help: print this usage and exit\n";
    return usage;
}

namespace {

// The error text for --threads spells this number out, so the two must change together.
constexpr int kMaxThreads = 1024;

// Decimal digits and nothing else: no blanks, no sign, no base prefix.
bool parseInteger(const std::string& text, long low, long high, long& value) {
    // Nine digits give at most 999999999, which fits even a 32-bit long, so the sum below cannot
    // overflow. Leading zeros count too: ten characters are refused even when their value is 1.
    if (text.empty() || text.size() > 9) return false;
    long parsed = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        parsed = parsed * 10 + (c - '0');
    }
    if (parsed < low || parsed > high) return false;
    value = parsed;
    return true;
}

// A decimal or C hexadecimal floating-point number taking the whole text.
bool parseDouble(const std::string& text, double& value) {
    // strtod would skip leading blanks and read "inf" or "nan": the text must
    // be a number from its first character.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return false;
    // strtod leaves this at the first character it did not use. "1.5x" stops at the x, and text
    // with no number stops at its start, so both fail the end test. "1e999" is read to the end but
    // overflows to infinity, which isfinite refuses.
    char* end = nullptr;
    const double parsed = std::strtod(text.c_str(), &end);
    if (*end != '\0' || !std::isfinite(parsed)) return false;
    value = parsed;
    return true;
}

bool takeValue(const std::string& option, const std::string& text, RenderOptions& o, std::string& error) {
    long number = 0;
    if (option == "--build") {
        if (text == "16") {
            // A null build means the option was not given; parseRenderOptions fills in the default
            // at its end.
            o.build = &kernels16::build;
        } else if (text == "32") {
            o.build = &kernels32::build;
        } else {
            error = "--build takes 16 or 32, not '" + text + "'";
            return false;
        }
    } else if (option == "--mode") {
        if (!parseInteger(text, 1, kVideoModeCount, number)) {
            error = "--mode takes a video mode from " + videoModeRange() + ", not '" + text + "'";
            return false;
        }
        // The cast keeps the value only while kVideoModeCount fits in eight bits.
        o.videoMode = static_cast<std::uint8_t>(number);
    } else if (option == "--method") {
        if (text == "real") {
            // renderCommand's side casts this number straight to ComputeMode, so 0 and 1 here must
            // match that type's values.
            o.computeMode = 0;
        } else if (text == "fixed") {
            o.computeMode = 1;
        } else {
            error = "--method takes real or fixed, not '" + text + "'";
            return false;
        }
    } else if (option == "--max") {
        if (!parseInteger(text, 1, kMaxDepthLimit, number)) {
            error = "--max takes a depth from 1 to " + std::to_string(kMaxDepthLimit) + ", not '" + text + "'";
            return false;
        }
        // Narrowing to 16 bits relies on kMaxDepthLimit being at most 32767.
        o.maxDepth = static_cast<std::int16_t>(number);
    } else if (option == "--center") {
        const std::size_t comma = text.find(',');
        // The split is at the first comma: "1,2,3" leaves "2,3" for Y, which parseDouble refuses.
        // The npos test must come first, and X may already be stored when Y fails.
        if (comma == std::string::npos || !parseDouble(text.substr(0, comma), o.centerX) ||
            !parseDouble(text.substr(comma + 1), o.centerY)) {
            error = "--center takes X,Y (two finite numbers), not '" + text + "'";
            return false;
        }
    } else if (option == "--length") {
        if (!parseDouble(text, o.frameLength) || !(o.frameLength > 0.0)) {
            error = "--length takes a finite number above 0, not '" + text + "'";
            return false;
        }
    } else if (option == "--engine") {
        if (text == "plain") {
            o.engine.kind = EngineKind::Plain;
        } else if (text == "fast") {
            o.engine.kind = EngineKind::Fast;
        } else {
            error = "--engine takes plain or fast, not '" + text + "'";
            return false;
        }
    } else if (option == "--threads") {
        if (!parseInteger(text, 0, kMaxThreads, number)) {
            error = "--threads takes a number from 0 (all cores) to 1024, not '" + text + "'";
            return false;
        }
        o.engine.threads = static_cast<int>(number);
    } else if (option == "--simd") {
        if (!parseSimdLevel(text.c_str(), o.simd)) {
            error = "--simd takes avx512, avx2 or scalar, not '" + text + "'";
            return false;
        }
    } else if (option == "--runs" || option == "-o" || option == "--png") {
        // An empty path stands for an output nobody asked for, so an empty name would silently
        // drop the file.
        if (text.empty()) {
            error = option + " needs a file name";
            return false;
        }
        std::string& path = option == "--runs" ? o.runsPath : option == "-o" ? o.dataFilePath : o.pngPath;
        path = text;
    } else {
        // Reached by an unknown option with an attached value, since the caller checks names only
        // when none is attached.
        error = "unknown option '" + option + "'";
        return false;
    }
    return true;
}

// Why a host name has no form in the PC's characters: its first such character.
std::string withoutPcName(std::string_view name) {
    // decodeUtf8 moves i past the character, so start is kept to cut out its bytes for the
    // message.
    for (std::size_t i = 0; i < name.size();) {
        const std::size_t start = i;
        char32_t codePoint = 0;
        std::uint8_t character = 0;
        if (!pc::decodeUtf8(name, i, codePoint)) return "the name is not UTF-8";
        if (codePoint >= 0x80 && (!pc::unicodeToCp437(codePoint, character) || character < 0x80)) {
            char number[16];
            // For the euro sign this gives U+20AC; even eight hex digits would fit the buffer.
            std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(codePoint));
            return std::string(name.substr(start, i - start)) + " (" + number +
                   ") is not in the PC's character set (code page 437)";
        }
    }
    // The caller has already seen the name refused, so a reason is due even when no single
    // character explains it.
    return "the name is not in the PC's character set";
}

}  // namespace

bool parseRenderOptions(int argc, char** argv, RenderOptions& options, std::string& error) {
    std::set<std::string> seen;
    host::OptionReader reader(argc, argv);
    while (reader.next()) {
        const std::string option = reader.name();
        const bool hasValue = reader.hasAttachedValue();
        // Repeats are refused even with equal values. The set is used again below to find missing
        // options.
        if (!seen.insert(option).second) {
            error = option + " is given more than once";
            return false;
        }
        // Help ends the parse at once, so later arguments go unread and missing options do not
        // matter; an error before it still wins.
        if (option == "--help" && !hasValue) {
            options.help = true;
            return true;
        }
        if (option == "--summary") {
            if (hasValue) {
                error = "--summary takes no value";
                return false;
            }
            options.summary = true;
            continue;
        }
        if (!hasValue) {
            // Checked before a value is fetched, so a misspelt last option is called unknown
            // instead of lacking a value. A new option with a value needs its name here and a
            // branch in takeValue.
            const bool known = option == "--build" || option == "--mode" || option == "--method" || option == "--max" ||
                               option == "--center" || option == "--length" || option == "--engine" ||
                               option == "--threads" || option == "--simd" || option == "--runs" || option == "-o" ||
                               option == "--png";
            if (!known) {
                error = "unknown option '" + option + "'";
                return false;
            }
        }
        std::string value;
        if (!reader.takeValue(value)) {
            error = option + " needs a value";
            return false;
        }
        if (!takeValue(option, value, options, error)) return false;
    }
    if (!options.dataFilePath.empty()) {
        const std::string& path = options.dataFilePath;
        const std::size_t slash = path.find_last_of('/');
        // "out/.vrn" leaves ".vrn", four characters, which is refused below; "out/a.vrn" leaves
        // five and passes.
        const std::string fileName = slash == std::string::npos ? path : path.substr(slash + 1);
        // A name of its own before the ending.
        if (fileName.size() <= 4 || !host::endsWithIgnoringCase(fileName, ".vrn")) {
            error = "-o takes a data file name ending in .vrn, not '" + path + "'";
            return false;
        }
        // The name enters the lineage in the PC's characters, as the program shows it.
        if (!pc::pcNameOfHostName(fileName)) {
            error = "-o " + path + ": " + withoutPcName(fileName) + ", so the lineage could not name the file";
            return false;
        }
    }
    const std::string shared = sharedOutput(
        {{options.runsPath, "--runs", true}, {options.dataFilePath, "-o", true}, {options.pngPath, "--png", true}});
    if (!shared.empty()) {
        error = shared;
        return false;
    }
    // Without --build, VORN32's kernels, as poster's default.
    if (options.build == nullptr) options.build = &kernels32::build;
    // Presence is judged by seen, not by field values, and the first one missing in this order is
    // reported.
    for (const char* required : {"--mode", "--method", "--max", "--center", "--length"}) {
        if (seen.count(required) == 0) {
            error = std::string("missing ") + required;
            return false;
        }
    }
    return true;
}
