// The PCL halftone of the current picture.
#pragma once

#include <cstdint>

void printHalftone();
void printRow(std::uint16_t& pos, std::uint16_t row);
void ditherRun(std::uint16_t x, std::uint16_t count, std::uint8_t color);
