// Number formats of the runtime's text output, shared by the console and the
// printer's text block.
#pragma once

#include <string>

// The integer right-aligned in `width` columns; a wider number takes more.
std::string formatInt(long value, int width);
// Fixed point with `decimals` digits after the point (rounded), right-aligned
// in `width` columns, like Pascal's Write(x:width:decimals); a wider number
// takes more columns. Zero is shown without a sign.
std::string formatReal(double value, int width, int decimals);
