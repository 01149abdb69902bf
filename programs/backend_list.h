// The backends the programs can run on. A new backend is its folder under
// pc/backends/ plus one entry in backend_list.cpp: the entry says how the
// command line chooses it, which options of its own it takes and what they
// must hold, and makes it; the launcher learns all of that from here
// (programs/backend_choice.h).
#pragma once

#include <memory>
#include <span>
#include <string>

#include "pc/backend.h"
#include "programs/launch_options.h"

// An option of a backend's own; each takes a value.
struct BackendOption {
    const char* name;       // "--script"
    const char* valueName;  // "FILE", as the usage shows it
    bool required;          // the backend cannot run without it
    bool namesInput;        // a file the run reads: no file the run writes may be it
    const char* whenEmpty;  // the problem an empty value is told as
};

struct BackendEntry {
    // The option that chooses this backend ("--headless"); nullptr for the
    // one chosen when no such option is given.
    const char* option;
    // The usage text's lines of `option` and `options`.
    const char* usage;
    // Its own options (only a backend chosen by an option has them).
    std::span<const BackendOption> options;
    // Makes the backend; nullptr with `error` set when it cannot be made.
    std::unique_ptr<pc::Backend> (*make)(const LaunchOptions& options, const std::string& title, std::string& error);
    // A window backend: its failure is told as a window that cannot be opened
    // (exit code 1), any other's as a usage error (exit code 2).
    bool window;
    // Its input is a script: the printer's outcomes are settled at polls the
    // script can count on.
    bool scripted;
};

std::span<const BackendEntry> backendList();
