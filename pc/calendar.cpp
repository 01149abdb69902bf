/*
 * Looks up a month's length and applies the Gregorian leap rule to February: 29 days in 2000, 28
 * in 1900.
 */
#include "pc/calendar.h"

namespace pc {

int daysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 31;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace pc
