// The DepthRun byte forms and the walking rule along the DataBlock chain,
// inline so that the writers and the walkers on the hot paths share one
// definition of the format.
//
//   short (count 1 to 4):    0cc ddddd  dddddddd
//   long  (count 1 to 1024): 1nnnnnnn  nnn ddddd  dddddddd
// cc / nnnnnnnnnn hold count - 1, ddddddddddddd the 13-bit depth.
#pragma once

#include <cstdint>

#include "core/constants.h"
#include "core/data_block.h"

constexpr std::uint16_t kDepthMask = 0x1FFF;  // depths are 13 bits: 0 to 8191
static_assert(kDepthMask == kMaxDepthLimit, "a run's 13-bit depth field holds every depth up to the limit");

// Writes one run at `out` (room for 3 bytes); returns its length, 2 or 3.
// The writer's choice: the short form exactly when count <= 4. Preconditions:
// depth <= kMaxDepthLimit and 1 <= count <= 1024.
inline int encodeRun(std::uint8_t* out, std::uint16_t depth, std::uint16_t count) {
    const int countLess = static_cast<int>(count) - 1;
    if (countLess > 3) {
        out[0] = static_cast<std::uint8_t>(0x80 | ((countLess >> 3) & 0xFF));
        out[1] = static_cast<std::uint8_t>(((countLess & 7) << 5) | (depth >> 8));
        out[2] = static_cast<std::uint8_t>(depth & 0xFF);
        return 3;
    }
    out[0] = static_cast<std::uint8_t>(((countLess & 3) << 5) | (depth >> 8));
    out[1] = static_cast<std::uint8_t>(depth & 0xFF);
    return 2;
}

// The used count of a block as walkers may trust it: a block read from a
// file can claim more run bytes than its run area holds.
inline std::uint16_t trustedUsed(const DataBlock& block) {
    const std::uint16_t used = block.image.used;
    return used > kRunAreaBytes ? static_cast<std::uint16_t>(kRunAreaBytes) : used;
}

// Reads the next run at (block, pos) and advances both. When pos has reached
// the block's used count the walk moves on through the next link first (over
// empty blocks too). Returns false, reading nothing and leaving the position
// as it was, at the end of the chain: a nil link, or a run that the used
// count cuts short.
inline bool walkNextRun(DataBlock*& block, std::uint16_t& pos, DepthRun& run) {
    if (block == nullptr) return false;
    DataBlock* at = block;
    std::uint16_t offset = pos;
    std::uint16_t used = trustedUsed(*at);
    while (offset >= used) {
        if (at->next == nullptr) return false;
        at = at->next;
        offset = 0;
        used = trustedUsed(*at);
    }
    const std::uint8_t* bytes = at->image.runs + offset;
    const unsigned left = static_cast<unsigned>(used - offset);
    if ((bytes[0] & 0x80) != 0) {
        if (left < 3) return false;
        run.count = static_cast<std::uint16_t>((((bytes[0] & 0x7F) << 3) | (bytes[1] >> 5)) + 1);
        run.depth = static_cast<std::uint16_t>(((bytes[1] & 0x1F) << 8) | bytes[2]);
        offset = static_cast<std::uint16_t>(offset + 3);
    } else {
        if (left < 2) return false;
        run.count = static_cast<std::uint16_t>(((bytes[0] >> 5) & 3) + 1);
        run.depth = static_cast<std::uint16_t>(((bytes[0] & 0x1F) << 8) | bytes[1]);
        offset = static_cast<std::uint16_t>(offset + 2);
    }
    block = at;
    pos = offset;
    return true;
}
