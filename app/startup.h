// Start-up, the screen dispatcher and the shutdown.
#pragma once

// Allocates the two start-up buffers and sets every global to its start-up
// value. Returns false when the heap cannot supply the buffers.
bool startUp();
// The whole main sequence after the platform is set up: startUp, read temp,
// dispatcher, shutdown. Returns the process exit code.
int runMainSequence();
