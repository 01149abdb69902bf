// The Gregorian calendar the clock keeps its dates in.
#pragma once

namespace pc {

// The days of `month` (1 to 12) of `year`; 31 for a month outside 1 to 12,
// such as one of a damaged stamp, so that nothing reads past the table.
int daysInMonth(int year, int month);

}  // namespace pc
