// Writing to a file descriptor until every byte is taken.
#pragma once

#include <cstddef>

namespace host {

// Writes all `count` bytes, retrying after interrupted or partial writes;
// false when the descriptor stops taking them.
bool writeAll(int fd, const void* bytes, std::size_t count);

}  // namespace host
