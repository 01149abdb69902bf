// The backends the programs can run on, in the order they are considered:
// the first entry that serves the command line is made. A new backend is its
// folder under pc/backends/ plus one entry in backend_list.cpp.
#pragma once

#include <memory>
#include <span>
#include <string>

#include "pc/backend.h"
#include "programs/launch_options.h"

struct BackendEntry {
    // Whether this backend is the one the command line asks for.
    bool (*serves)(const LaunchOptions& options);
    // Makes the backend; nullptr with `error` set when it cannot be made.
    std::unique_ptr<pc::Backend> (*make)(const LaunchOptions& options, const std::string& title, std::string& error);
    // A window backend: its failure is told as a window that cannot be opened
    // (exit code 1), any other's as a usage error (exit code 2).
    bool window;
};

std::span<const BackendEntry> backendList();
