/*
 * Reads the host's clock and splits it into local calendar fields, undoing the offsets of std::tm
 * (years from 1900, months from 0) and cutting microseconds to hundredths.
 */
#include "pc/host_clock.h"

#include <sys/time.h>

#include <ctime>

namespace pc {

WallTime hostLocalTime() {
    timeval now{};
    gettimeofday(&now, nullptr);
    std::tm local{};
    const std::time_t seconds = now.tv_sec;
    localtime_r(&seconds, &local);
    return WallTime{local.tm_year + 1900,
                    local.tm_mon + 1,
                    local.tm_mday,
                    local.tm_hour,
                    local.tm_min,
                    local.tm_sec,
                    static_cast<int>(now.tv_usec / 10000)};
}

}  // namespace pc
