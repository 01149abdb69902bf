// Where the page keeps the program's files: the directory it mounts from the
// browser's storage before main runs, and the program's current directory.
#pragma once

namespace web {
constexpr const char* kDataDirectory = "/vornax";
}  // namespace web
