/*
 * Decides whether the records of a data file, or the picture held in memory, contain only values
 * the reader takes. The functions ending in Fault return the first fault as text and an empty
 * string when there is none, so callers test empty(). The loader applies headerFault and
 * blockFault to its staged records before the held picture is touched. heldPictureFault runs the
 * same two checks over the live record and chain before a file is created, which keeps writer and
 * reader in agreement.
 */
#include "files/data_file_check.h"

#include <cmath>
#include <cstdint>

#include "core/constants.h"
#include "core/picture_state.h"
#include "display/mode_table.h"

std::string headerFault(const ScreenRecord& record) {
    // Packed fields are copied out, never referenced.
    const int mode = record.videoMode;
    const int method = record.computeMode;
    const int depthLimit = record.maxDepth;
    const int smallestDepth = record.minDepth;
    const double x = record.centerX, y = record.centerY, length = record.frameLength;
    if (findVideoMode(mode) == nullptr) return "video mode " + std::to_string(mode) + " is not " + videoModeRange();
    if (method != 0 && method != 1) return "compute mode " + std::to_string(method) + " is not 0 or 1";
    const std::string deepest = std::to_string(kMaxDepthLimit);
    if (depthLimit < 1 || depthLimit > kMaxDepthLimit)
        return "maximum depth " + std::to_string(depthLimit) + " is not 1 to " + deepest;
    if (smallestDepth < 0 || smallestDepth > kMaxDepthLimit)
        return "minimum depth " + std::to_string(smallestDepth) + " is not 0 to " + deepest;
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(length)) return "the frame is not a finite number";
    // A histogram counts the pixels of one picture, of the largest mode at most.
    long long counted = 0;
    // Negative counts are refused one by one, since they could otherwise offset oversized ones in
    // the sum. The sum is 64 bits wide because added 32-bit counts can pass the range of one.
    for (int d = 0; d < kHistogramSize; ++d) {
        const std::int32_t count = record.histogram[d];
        if (count < 0) return "the histogram count of depth " + std::to_string(d) + " is negative";
        counted += count;
    }
    if (counted > mostModePixels())
        return "the histogram counts " + std::to_string(counted) + " pixels, more than a picture has";
    for (int k = 0; k < kLineageEntries; ++k) {
        const int nameLength = record.lineage[k].length;
        if (nameLength > 8) return "lineage entry " + std::to_string(k) + " has length " + std::to_string(nameLength);
    }
    return {};
}

std::string blockFault(const DataBlockImage& block) {
    const std::size_t used = block.used;
    if (used > kRunAreaBytes)
        return "a block uses " + std::to_string(used) + " bytes of a " + std::to_string(kRunAreaBytes) +
               "-byte run area";
    return {};
}

// The bytes are joined with OR, so a link of 0, 0, 1, 0 announces a block just as the 1, 0, 0, 0
// of setLink does.
bool linkAnnouncesBlock(const DataBlockImage& block) {
    return (block.nextLink[0] | block.nextLink[1] | block.nextLink[2] | block.nextLink[3]) != 0;
}

std::string heldPictureFault() {
    if (std::string fault = headerFault(*screenRecord); !fault.empty()) return fault;
    int number = 1;
    for (const DataBlock* block = firstBlock; block != nullptr; block = block->next, ++number) {
        // number is 1 at firstBlock, so 255 blocks pass and a 256th is refused. This also ends the
        // walk if the chain ever loops.
        if (number > kMaxChainBlocks) return "the chain has more than " + std::to_string(kMaxChainBlocks) + " blocks";
        if (std::string fault = blockFault(block->image); !fault.empty())
            return "block " + std::to_string(number) + ": " + fault;
    }
    return {};
}
