// The PC speaker, the delay and the DOS clock.
#include <cstdio>

#include "pc/pc.h"
#include "pc/platform_setup.h"
#include "pc/services_internal.h"

namespace pc {

void tone(int hertz, int milliseconds) {
    if (hertz == 880 && milliseconds == 400) {
        logEvent("beep");
    } else {
        char line[40];
        std::snprintf(line, sizeof line, "tone %d %d", hertz, milliseconds);
        logEvent(line);
    }
    detail::presentIfChanged(false);
    backend().tone(hertz, milliseconds < 0 ? 0 : milliseconds);
    detail::markActivity();
}

void delay(int milliseconds) {
    // What was drawn before the pause is what the user looks at during it.
    detail::presentIfChanged(false);
    if (milliseconds > 0) backend().sleepMicros(static_cast<std::uint64_t>(milliseconds) * 1000);
}

DosTime getTime() {
    const WallTime t = backend().localTime();
    return DosTime{static_cast<std::uint8_t>(t.hour), static_cast<std::uint8_t>(t.minute),
                   static_cast<std::uint8_t>(t.second), static_cast<std::uint8_t>(t.hundredths)};
}

DosDate getDate() {
    const WallTime t = backend().localTime();
    return DosDate{static_cast<std::uint16_t>(t.year), static_cast<std::uint8_t>(t.month),
                   static_cast<std::uint8_t>(t.day)};
}

}  // namespace pc
