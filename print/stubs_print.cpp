// STUB: replaced by halftone printing.
#include "print/halftone.h"

void printHalftone() {}
void printRow(std::uint16_t&, std::uint16_t) {}
void ditherRun(std::uint16_t, std::uint16_t, std::uint8_t) {}
