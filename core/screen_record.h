// The memory images that are also the data-file format: counted strings, the
// 6-byte DateStamp and the 45056-byte ScreenRecord. Byte for byte as on disk.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/constants.h"

static_assert(std::endian::native == std::endian::little, "the records are little-endian memory images");
static_assert(sizeof(double) == 8, "reals are IEEE 754 binary64");

constexpr std::size_t kBufferBytes = 45056;  // one ScreenRecord or DataBlock, 44 KB
constexpr int kLineageEntries = 51;
constexpr int kHistogramSize = kMaxDepthLimit + 1;  // one count for each depth

#pragma pack(push, 1)

// A length byte and Capacity characters of code page 437; only the first
// `length` characters are significant.
template <int Capacity>
struct CountedString {
    std::uint8_t length;
    char text[Capacity];

    std::string str() const { return std::string(text, length <= Capacity ? length : Capacity); }
    void assign(std::string_view s) {
        length = static_cast<std::uint8_t>(s.size() < Capacity ? s.size() : Capacity);
        for (int i = 0; i < length; ++i) text[i] = s[static_cast<std::size_t>(i)];
    }
    // Whole counted strings compare equal when their significant texts do.
    bool operator==(const CountedString& other) const { return str() == other.str(); }
};

using FileName = CountedString<8>;
using PathString = CountedString<79>;

struct DateStamp {
    std::uint8_t year;  // year - 1900
    std::uint8_t month;
    std::uint8_t day;
    std::uint8_t hour;
    std::uint8_t minute;
    std::uint8_t second;
};

struct ScreenRecord {
    FileName lineage[kLineageEntries];
    std::uint8_t blockCount;
    std::uint8_t videoMode;
    std::uint8_t computeMode;
    double centerX;
    double centerY;
    double frameLength;
    std::int16_t minDepth;
    std::int16_t maxDepth;
    DateStamp startStamp;
    DateStamp endStamp;
    std::uint8_t palette[256][3];
    std::int32_t histogram[kHistogramSize];
    std::uint8_t colorMap[kHistogramSize];
    std::uint8_t unused[2826];
};

#pragma pack(pop)

static_assert(sizeof(FileName) == 9);
static_assert(sizeof(PathString) == 80);
static_assert(sizeof(DateStamp) == 6);
static_assert(offsetof(ScreenRecord, lineage) == 0);
static_assert(offsetof(ScreenRecord, blockCount) == 459);
static_assert(offsetof(ScreenRecord, videoMode) == 460);
static_assert(offsetof(ScreenRecord, computeMode) == 461);
static_assert(offsetof(ScreenRecord, centerX) == 462);
static_assert(offsetof(ScreenRecord, centerY) == 470);
static_assert(offsetof(ScreenRecord, frameLength) == 478);
static_assert(offsetof(ScreenRecord, minDepth) == 486);
static_assert(offsetof(ScreenRecord, maxDepth) == 488);
static_assert(offsetof(ScreenRecord, startStamp) == 490);
static_assert(offsetof(ScreenRecord, endStamp) == 496);
static_assert(offsetof(ScreenRecord, palette) == 502);
static_assert(offsetof(ScreenRecord, histogram) == 1270);
static_assert(offsetof(ScreenRecord, colorMap) == 34038);
static_assert(offsetof(ScreenRecord, unused) == 42230);
static_assert(sizeof(ScreenRecord) == kBufferBytes);

// A blank lineage entry: length 8 and eight spaces.
void setBlank(FileName& name);
bool isBlank(const FileName& name);
