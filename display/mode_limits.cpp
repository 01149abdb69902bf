// The limits of the layers below that follow from the modes, checked against
// the mode table when the program is built: pc/ and core/ cannot see the
// table, so they keep constants of their own, and a mode they cannot serve
// fails here with the name of the constant to change.
#include <cstddef>

#include "core/data_block.h"
#include "core/screen_record.h"
#include "core/start_settings.h"
#include "display/mode_table.h"
#include "pc/adapter.h"
#include "pc/pc.h"

namespace {

static_assert(mostModeWidth() <= pc::kMaxWidth,
              "a mode of display/mode_table.h is wider than the adapter's pixel buffer: raise pc::kMaxWidth in "
              "pc/adapter.h");
static_assert(mostModeHeight() <= pc::kMaxHeight,
              "a mode of display/mode_table.h is taller than the adapter's pixel buffer: raise pc::kMaxHeight in "
              "pc/adapter.h");

// The blocks of the largest picture at its worst: every pixel a run of its
// own, 2 bytes each. A block takes another run while it holds no more than
// blockFillLimit bytes.
constexpr long long kShortRunBytes = 2;
constexpr long long kWorstRunsPerBlock = blockFillLimit / kShortRunBytes + 1;
constexpr long long kWorstPictureBlocks = (mostModePixels() + kWorstRunsPerBlock - 1) / kWorstRunsPerBlock;

// What the heap charges for an allocation: its size rounded up to 16 bytes.
constexpr std::size_t charged(std::size_t bytes) { return (bytes + 15) / 16 * 16; }

static_assert(charged(sizeof(ScreenRecord)) + kWorstPictureBlocks * charged(sizeof(DataBlock)) <= pc::kHeapBudget,
              "the heap cannot hold the record and the blocks of the largest mode's picture: raise pc::kHeapBuffers "
              "in pc/pc.h");
static_assert(kWorstPictureBlocks <= 0xFF,
              "a data file counts a picture's blocks in one byte: the largest mode's picture needs more");

static_assert(kStartVideoMode >= 1 && kStartVideoMode <= kVideoModeCount,
              "kStartVideoMode in core/start_settings.h names no mode of the table");
constexpr const VideoMode* kStartMode = &kVideoModes[kStartVideoMode - 1];
static_assert(kStartMode->graphics.width - 1 == kStartLastX && kStartMode->graphics.height - 1 == kStartLastY &&
                  kStartMode->colorMask == kStartColorMask,
              "the start-up geometry in core/start_settings.h (kStartLastX, kStartLastY, kStartColorMask) is not "
              "that of the row of kStartVideoMode in display/mode_table.h");

}  // namespace
