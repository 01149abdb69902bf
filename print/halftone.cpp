// Ctrl+PrtSc: the current picture as a 300-dpi PCL halftone for an HP
// LaserJet II, made from the run store and the current colours one screen row
// at a time (each pixel a square of 4 x 4 dots), then a text block and a form feed.
#include "print/halftone.h"

#include <cstddef>
#include <cstring>
#include <string_view>

#include "core/beep_stamp.h"
#include "core/color_state.h"
#include "core/display_state.h"
#include "core/picture_state.h"
#include "core/run_codec.h"
#include "pc/pc.h"
#include "print/halftone_parts.h"

namespace {

using namespace std::string_view_literals;

// Reset, 300 dpi raster, cursor to (1, 20) dots, start raster at the left edge.
constexpr std::string_view kStartSequence =
    "\x1B"
    "E"
    "\x1B"
    "*t300R"
    "\x1B"
    "*p1x20y"
    "\x1B"
    "*r0A"sv;
constexpr std::string_view kRasterHeader =
    "\x1B"
    "*b302W"sv;
// End raster graphics, cursor down to 2025 dots for the text block.
constexpr std::string_view kClosingSequence =
    "\x1B"
    "*rB"
    "\x1B"
    "*p2025Y"sv;
constexpr std::string_view kFormFeed = "\x0C"sv;
static_assert(kStartSequence.size() == 22);
static_assert(kClosingSequence.size() == 12);

// Where the sequences above place the picture and the text, in dots from the
// top, and how many bytes each raster row announces.
constexpr int kPictureTopDots = 20;
constexpr int kTextTopDots = 2025;
constexpr int kDotsPerScreenRow = 4;

// Whether `sequence` holds the decimal `number` followed by `unit`.
constexpr bool holdsNumber(std::string_view sequence, int number, char unit) {
    char digits[12]{};
    int n = 0;
    for (int rest = number; rest > 0 || n == 0; rest /= 10) digits[n++] = static_cast<char>('0' + rest % 10);
    std::string_view::size_type at = 0;
    while ((at = sequence.find(digits[n - 1], at)) != std::string_view::npos) {
        bool same = at + static_cast<std::size_t>(n) < sequence.size();
        for (int i = 0; same && i < n; ++i) same = sequence[at + static_cast<std::size_t>(i)] == digits[n - 1 - i];
        if (same && sequence[at + static_cast<std::size_t>(n)] == unit) return true;
        ++at;
    }
    return false;
}
static_assert(holdsNumber(kStartSequence, kPictureTopDots, 'y') && holdsNumber(kClosingSequence, kTextTopDots, 'Y') &&
              holdsNumber(kRasterHeader, kDotRowBytesSent, 'W'));
static_assert(kPictureTopDots + kDotsPerScreenRow * mostModeHeight() <= kTextTopDots,
              "the text block would print over the picture of the tallest mode of display/mode_table.h: move "
              "kTextTopDots (and the cursor move of kClosingSequence) in print/halftone.cpp");

// The printer channel as the print sees it: results are tested only at the
// start sequence and at each raster header. Once a write fails, nothing more
// is sent until the next test has reported the failure.
class PrintChannel {
public:
    void reset() { failed = false; }
    void send(std::string_view bytes) { send(bytes.data(), bytes.size()); }
    void send(const void* bytes, std::size_t count) {
        if (!failed && !pc::printerWrite(bytes, count)) failed = true;
    }
    // True when a write failed since the last test; the failure is then cleared.
    bool testFailed() {
        const bool result = failed;
        failed = false;
        return result;
    }

private:
    bool failed = false;
};

PrintChannel channel;

}  // namespace

// The walk is the one plotRow makes. Runs that reach past lastX (a store made
// in another mode) are cut at the screen's edge; where the chain ends before
// the row does, and beyond a narrow picture's last pixel, the dot rows are
// cleared, so that nothing of an earlier row is printed again there.
void printRow(std::uint16_t& pos, std::uint16_t row) {
    (void)row;  // the rows are sent in order; the printer needs no row number
    const int width = lastX + 1;
    int x = 0;
    int filled = 0;
    DepthRun run{};
    while (x < width && walkNextRun(currentBlock, pos, run)) {
        const int shown = run.count < width - x ? run.count : width - x;
        ditherRun(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(shown), colorMap[run.depth]);
        x += run.count;
        filled = x < width ? x : width;
    }
    const int firstClear = (filled + 1) / 2;
    if (firstClear < kDotRowBytes) {
        for (auto& dotRow : dotRows)
            std::memset(dotRow + firstClear, 0, static_cast<std::size_t>(kDotRowBytes - firstClear));
    }

    for (const auto& dotRow : dotRows) {
        channel.send(kRasterHeader);
        if (channel.testFailed()) {
            beep();
            return;
        }
        channel.send(dotRow, kDotRowBytesSent);
    }
}

void printHalftone() {
    channel.reset();
    channel.send(kStartSequence);
    if (channel.testFailed()) {
        beep();
        return;
    }

    currentBlock = firstBlock;
    std::uint16_t pos = 0;
    std::memset(dotRows, 0, sizeof dotRows);
    for (int row = 0; row <= lastY; ++row) {
        // The key is left waiting: the VIEW screen takes it as its next command.
        if (pc::keyPressed()) break;
        printRow(pos, static_cast<std::uint16_t>(row));
    }

    // From here on a failure is not reported, and none stays pending.
    channel.send(kClosingSequence);
    channel.send(halftoneTextBlock());
    channel.send(kFormFeed);
    channel.reset();
}
