// State the PC service files share; not for the program.
#pragma once

#include <string>

#include "pc/backend.h"

namespace pc::detail {

// Something was drawn, played or printed: the next poll is a busy one.
void markActivity();
// Presents the frame when it changed since the last present; with `rateLimited`
// at most once per retrace period of monotonic time.
void presentIfChanged(bool rateLimited);
// Takes over one backend event (key into the queue, mouse into the counters, quit).
void takeEvent(const InputEvent& event);
// Beeps once for every page a print command did not take since the last
// call; true while pages are still being handed over (a blocking wait for a
// key should then poll, so that a later failure is heard at once).
bool reportPrinterFailures();
// A mode set gives the console the whole screen again.
void resetConsoleWindow();
// False when the host directory ("" the current one, else ending in '/') lies
// outside the bounds confineDirectoriesTo set (always true without bounds):
// a data file there is on a path that does not exist.
bool directoryInBounds(const std::string& hostDirectory);

}  // namespace pc::detail
