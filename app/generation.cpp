// The generation driver: walks the frame row by row, collapses each row's
// depths into runs for the run store, draws the finished row, and looks at
// the keyboard once per row. The depths come from the selected row engine.
#include "app/generation.h"

#include "app/compute_settings.h"
#include "compute/frame_geometry.h"
#include "compute/row_engine.h"
#include "core/beep_stamp.h"
#include "core/constants.h"
#include "core/display_state.h"
#include "core/frame_state.h"
#include "core/picture_state.h"
#include "core/run_store.h"
#include "core/screen_flow.h"
#include "core/settings.h"
#include "display/row_renderer.h"
#include "display/video_modes.h"
#include "pc/adapter.h"
#include "pc/pc.h"

namespace {

FrameCoordinates frame;  // one generation at a time

constexpr std::uint8_t kEscape = 27;

// Reads at most one waiting character; true for Escape, "x" or "X". Any
// other character (also the 0 before a scan code) is dropped.
bool abortKeyWaiting() {
    if (!pc::keyPressed()) return false;
    const std::uint8_t character = pc::readKey();
    lastKey = character;
    return character == kEscape || character == 'x' || character == 'X';
}

// Ends an aborted generation: also the one that ran out of memory for a block.
void abortGeneration(RowEngine& engine) {
    engine.stop();
    beep();
    pictureValid = false;
}

// Appends every run of the row but the last, which is left open in `open`.
// False when the store could not take a run.
bool appendClosedRuns(const std::uint16_t* depths, int columns, DepthRun& open) {
    open.depth = depths[0];
    open.count = 1;
    for (int j = 1; j < columns; ++j) {
        if (depths[j] == open.depth) {
            ++open.count;
            continue;
        }
        if (!appendRun(open.depth, open.count)) return false;
        open.depth = depths[j];
        open.count = 1;
    }
    return true;
}

// Both row loops: the integer method (fixedPoint) differs only in its
// coordinates and in the order at the end of a row.
void generateRows(bool fixedPoint) {
    resetRunStore();
    drawRuler();
    const int columns = lastX + 1;
    const int rows = lastY + 1;
    const FrameGeometry geometry = frameGeometry(centerX, centerY, frameLength, columns, rows);
    accumulateCoordinates(geometry, fixedPoint, columns, rows, frame);

    RowEngine& engine = selectedRowEngine();
    engine.start(frame, *currentBuild, maxDepth);
    // A quit unwinding out of the loop stops the engine's workers on its way.
    struct StopAtExit {
        RowEngine& engine;
        ~StopAtExit() { engine.stop(); }
    } stopAtExit{engine};
    for (int r = 0; r < rows; ++r) {
        currentBlock = appendBlock;
        std::uint16_t rowPos = appendBlock->image.used;
        DepthRun open{};
        if (!appendClosedRuns(engine.row(r), columns, open)) return abortGeneration(engine);
        if (fixedPoint) {
            // The integer method looks at the keyboard before it closes the row.
            if (abortKeyWaiting()) return abortGeneration(engine);
            if (!appendRun(open.depth, open.count)) return abortGeneration(engine);
            plotRow(rowPos, static_cast<std::uint16_t>(r));
        } else {
            if (!appendRun(open.depth, open.count)) return abortGeneration(engine);
            plotRow(rowPos, static_cast<std::uint16_t>(r));
            if (abortKeyWaiting()) return abortGeneration(engine);
        }
    }
    engine.stop();
    beep();
}

}  // namespace

void generateReals() { generateRows(false); }

void generateIntegers() { generateRows(true); }

void generatePicture() {
    if (screenRecord->videoMode != videoMode) setVideoMode(videoMode);
    screenRecord->videoMode = videoMode;
    screenRecord->maxDepth = maxDepth;
    screenRecord->computeMode = computeMode;
    takeStamp(screenRecord->startStamp);
    pictureValid = true;
    if (screenRecord->computeMode != 0) {
        generateIntegers();
    } else {
        generateReals();
    }
    if (!pictureValid) return;
    takeStamp(screenRecord->endStamp);
    std::int16_t depth = 1;
    while (screenRecord->histogram[depth] == 0 && depth < kMaxDepthLimit) ++depth;
    screenRecord->minDepth = depth;
}
