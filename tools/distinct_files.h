// An output of a command must never replace one of its inputs, nor another
// of its outputs: such a command line is refused before anything is written.
#pragma once

#include <string>
#include <vector>

struct CommandFile {
    std::string path;
    std::string role;  // how the usage names it: "the input", "--png", ...
    bool output = false;
};

// Empty when every output is a file of its own; else the usage error naming
// both: "OUT (--png) is the same file as IN (the input): nothing is written".
std::string sharedOutput(const std::vector<CommandFile>& files);
