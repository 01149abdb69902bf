// Temporary files that an interrupt (Ctrl-C, a hang-up, a kill) removes on
// its way out, so that a stopped command leaves nothing half-made. Only a
// process that asks for it gets the signal handlers: vorntool and a headless
// run of the programs (a window takes the interrupts as a close instead).
#pragma once

#include <sys/types.h>

#include <string>

namespace host {

// From now on every temporary file of an AtomicOutput is removed when the
// process is interrupted (SIGINT, SIGTERM, SIGHUP); the signal then ends the
// process as it would have.
void removeTemporariesOnInterrupt();
bool temporariesRemovedOnInterrupt();

// Creates a temporary file from `pattern` (ending in XXXXXX, replaced by the
// name made) as mkostemp does; after removeTemporariesOnInterrupt() it is
// removed on an interrupt from the moment it exists. The descriptor, or -1.
int makeTemporaryFile(std::string& pattern);

// Removes `path` if the process is interrupted before forgetOnInterrupt(path).
void removeOnInterrupt(const std::string& path);
void forgetOnInterrupt(const std::string& path);

// A child process writing into such a file (ffmpeg) is killed and waited for
// on an interrupt before the files are removed, so that nothing reappears.
// A negative number is a child's process group (a print command and what it
// started), killed as a whole.
void endOnInterrupt(pid_t child);
void forgetChildOnInterrupt(pid_t child);

}  // namespace host
