// Opening a host file for reading. Only a regular file is opened: a FIFO, a
// device or a directory in its place is refused at once, never by blocking
// in the open or in a read.
#pragma once

#include <cstddef>
#include <string>

namespace host {

struct InputFile {
    int fd = -1;             // open for reading (close-on-exec, blocking) when >= 0
    int error = 0;           // errno of the failed open, when fd < 0 and regular
    bool regular = true;     // false: something other than a regular file is there
    bool directory = false;  // ... and it is a directory
};

InputFile openRegularForReading(const std::string& path);
// Reads until `count` bytes are in or the file ends (or fails); the number read.
std::size_t readUpTo(int fd, void* bytes, std::size_t count);
// "is a directory", "is not a regular file", or the system's words for `file.error`.
std::string describeInputFailure(const InputFile& file);

}  // namespace host
