/*
 * Reads the clock's start time from text and computes the wall time a given number of microseconds
 * later. The time of day is counted in microseconds and the date in days since 1970, so whole days
 * carry over into months and years without loops over the calendar.
 */
#include "pc/backends/headless/virtual_clock.h"

#include <charconv>

#include "pc/calendar.h"

namespace pc {

namespace {
// Days since 1970-01-01 of a proleptic Gregorian date, and back.
std::int64_t daysFromCivil(std::int64_t y, int m, int d) {
    // The year is counted from March, which puts the leap day at its end; January and February
    // belong to the year before.
    y -= m <= 2;
    // Rounds down for negative years too. An era is 400 years, always 146097 days.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    // Days since 1 March: for 1 January, (153 * 10 + 2) / 5 = 306.
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civilFromDays(std::int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    // Takes out the leap days before dividing. On the era's last day, 146096, this gives 145999 /
    // 365 = 399, where a plain division would give 400.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

bool number(std::string_view text, std::size_t at, std::size_t digits, int& value) {
    if (at + digits > text.size()) return false;
    for (std::size_t i = at; i < at + digits; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    // The result needs no check: only digits are left, and the callers ask for four at most.
    std::from_chars(text.data() + at, text.data() + at + digits, value);
    return true;
}
}  // namespace

std::optional<WallTime> parseClockStart(std::string_view text) {
    WallTime t{};
    if (text.size() != 22 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':' || text[19] != '.') {
        return std::nullopt;
    }
    if (!number(text, 0, 4, t.year) || !number(text, 5, 2, t.month) || !number(text, 8, 2, t.day) ||
        !number(text, 11, 2, t.hour) || !number(text, 14, 2, t.minute) || !number(text, 17, 2, t.second) ||
        !number(text, 20, 2, t.hundredths)) {
        return std::nullopt;
    }
    // The month is tested first because daysInMonth is then called with it.
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > daysInMonth(t.year, t.month) || t.hour > 23 ||
        t.minute > 59 || t.second > 59) {
        return std::nullopt;
    }
    return t;
}

// Fractions below a hundredth are dropped, so pass the whole time since `start` rather than
// advancing an earlier result. For example, 23:59:59.50 plus 1,000,000 gives 00:00:00.50 on the
// next day.
WallTime advanceWallTime(const WallTime& start, std::uint64_t micros) {
    constexpr std::uint64_t kMicrosPerDay = 86400ull * 1000000;
    const std::uint64_t startOfDay =
        ((static_cast<std::uint64_t>(start.hour) * 60 + start.minute) * 60 + start.second) * 1000000 +
        static_cast<std::uint64_t>(start.hundredths) * 10000;
    const std::uint64_t total = startOfDay + micros;
    const std::int64_t days =
        daysFromCivil(start.year, start.month, start.day) + static_cast<std::int64_t>(total / kMicrosPerDay);
    const std::uint64_t ofDay = total % kMicrosPerDay;
    WallTime t{};
    civilFromDays(days, t.year, t.month, t.day);
    t.hour = static_cast<int>(ofDay / 3600000000ull);
    t.minute = static_cast<int>(ofDay / 60000000ull % 60);
    t.second = static_cast<int>(ofDay / 1000000 % 60);
    t.hundredths = static_cast<int>(ofDay / 10000 % 100);
    return t;
}

}  // namespace pc
