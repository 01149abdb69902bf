/*
 * Sets a process-wide signal disposition, which programs started through exec inherit.
 */
#include "host/file_size_limit.h"

#include <csignal>

namespace host {

void failWritesPastFileSizeLimit() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace host
