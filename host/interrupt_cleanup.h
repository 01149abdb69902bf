// Temporary files that an interrupt (Ctrl-C, a hang-up, a kill) removes on
// its way out, so that a stopped command leaves nothing half-made. Only a
// process that asks for it gets the signal handlers: the programs take their
// interrupts through their backend.
#pragma once

#include <string>

namespace host {

// From now on every temporary file of an AtomicOutput is removed when the
// process is interrupted (SIGINT, SIGTERM, SIGHUP); the signal then ends the
// process as it would have.
void removeTemporariesOnInterrupt();
bool temporariesRemovedOnInterrupt();

// Removes `path` if the process is interrupted before forgetOnInterrupt(path).
void removeOnInterrupt(const std::string& path);
void forgetOnInterrupt(const std::string& path);

}  // namespace host
