// Start-up, the screen dispatcher and the shutdown.
#pragma once

#include <cstdint>

// Allocates the two start-up buffers and sets every global to its start-up
// value. Returns false when the heap cannot supply the buffers.
bool startUp();
// The whole main sequence after the platform is set up: startUp, read temp,
// dispatcher, shutdown. Returns the process exit code. A closed window or
// ended input leaves it as pc::RunEnds (the caller then runs the shutdown).
int runMainSequence();
// The shutdown after the window was closed (pc::RunEnds, HostQuit): ends as
// "Q" does, whatever key came last (an "x" of the VIEW or FILE screen is no
// INFO "X"). Returns the process exit code: 1 when the picture could not be kept.
int shutDownAtHostQuit();
// Whether a quit with `key` (the last key read) keeps the held picture in
// temp.vrn: every quit but one with "X".
bool quitKeepsPicture(std::uint8_t key);
