// The run store's block: a 45056-byte memory image (used count, next link, run
// bytes) that is written to and read from data files whole, with the chain
// pointer kept beside the image.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/screen_record.h"

constexpr std::uint16_t blockFillLimit = 45046;  // AFF6h
constexpr std::size_t kRunAreaBytes = 45050;

#pragma pack(push, 1)
struct DataBlockImage {
    std::uint16_t used;        // run bytes stored, counted from offset 6
    std::uint8_t nextLink[4];  // in a file: all zero in the last block only
    std::uint8_t runs[kRunAreaBytes];
};
#pragma pack(pop)

static_assert(offsetof(DataBlockImage, used) == 0);
static_assert(offsetof(DataBlockImage, nextLink) == 2);
static_assert(offsetof(DataBlockImage, runs) == 6);
static_assert(sizeof(DataBlockImage) == kBufferBytes);

struct DataBlock {
    DataBlockImage image;
    DataBlock* next = nullptr;  // the chain link in memory; nil at the end
};

// One decoded DepthRun.
struct DepthRun {
    std::uint16_t count;  // 1 to 1024
    std::uint16_t depth;  // 0 to kMaxDepthLimit
};
