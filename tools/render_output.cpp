/*
 * Turns the held picture into a render's outputs, reading the shared block chain from firstBlock
 * and the shared screenRecord. The summary dereferences screenRecord unchecked, so a picture must
 * be held first. Both file writers return false with the reason worded by cannotWrite.
 */
#include "tools/render_output.h"

#include <cstdint>

#include "core/picture_state.h"
#include "files/data_file.h"
#include "files/data_file_check.h"
#include "host/atomic_output.h"
#include "pc/frame_renderer.h"
#include "pc/pc.h"
#include "tools/tool_output.h"

namespace render {

std::string summaryJson() {
    std::string used;
    for (const DataBlock* block = firstBlock; block != nullptr; block = block->next) {
        // Blocks using 10 and 20 bytes give "10,20"; an empty chain gives "used":[].
        if (!used.empty()) used += ',';
        used += std::to_string(block->image.used);
    }
    std::int64_t pixels = 0;
    // What the plain kernels iterate: each escaping pixel its depth, each
    // pixel that never escapes (depth 0) the whole maximum depth.
    std::int64_t iterations = 0;
    for (int depth = 0; depth < kHistogramSize; ++depth) {
        const std::int64_t count = screenRecord->histogram[depth];
        pixels += count;
        // With maxDepth 100, 10 pixels at depth 0 and 4 at depth 5 make 10*100 + 4*5 = 1020; the
        // 64-bit count widens the product.
        iterations += count * (depth == 0 ? screenRecord->maxDepth : depth);
    }
    return "{\"blockCount\":" + std::to_string(screenRecord->blockCount) + ",\"used\":[" + used +
           "],\"minDepth\":" + std::to_string(screenRecord->minDepth) + ",\"pixels\":" + std::to_string(pixels) +
           ",\"maxDepth\":" + std::to_string(screenRecord->maxDepth) + ",\"iterations\":" + std::to_string(iterations) +
           "}";
}

bool writeRunBytes(const std::string& path, std::string& error) {
    host::AtomicOutput file;
    if (!openToolOutput(file, path, error)) return false;
    bool written = true;
    for (const DataBlock* block = firstBlock; written && block != nullptr; block = block->next) {
        // Blocks follow each other without lengths or separators; the summary's used list, in the
        // same order, tells where each ends.
        written = file.write(block->image.runs, block->image.used);
    }
    // A failed write skips the commit, so error() still describes that write.
    if (!written || !file.commit()) {
        error = cannotWrite(path, file.error());
        return false;
    }
    return true;
}

bool writeDataFileAt(const std::string& path, std::string& error) {
    if (!writeDataFileToPath(path)) {
        const std::string refused = heldPictureFault();
        const std::string reason = pc::dataFileWriteError();
        // A fault in the picture itself takes precedence over the write error.
        error = cannotWrite(path, !refused.empty() ? "the picture would be refused on reading: " + refused : reason);
        return false;
    }
    return true;
}

host::RgbImage screenImage() {
    host::RgbImage image;
    pc::renderFrame(pc::adapter(), true, image);
    return image;
}

}  // namespace render
