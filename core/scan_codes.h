// BIOS scan codes of the extended keys the screens take: readKey gives 0 and
// then one of these.
#pragma once

#include <cstdint>

constexpr std::uint8_t kScanF1 = 0x3B;
constexpr std::uint8_t kScanUp = 0x48;
constexpr std::uint8_t kScanPgUp = 0x49;
constexpr std::uint8_t kScanLeft = 0x4B;
constexpr std::uint8_t kScanRight = 0x4D;
constexpr std::uint8_t kScanDown = 0x50;
constexpr std::uint8_t kScanPgDn = 0x51;
constexpr std::uint8_t kScanCtrlPrtSc = 0x72;

// The characters of the keys without a letter that the screens and the line
// entry take.
constexpr std::uint8_t kCharBackspace = 8;
constexpr std::uint8_t kCharEnter = 13;
constexpr std::uint8_t kCharEscape = 27;
