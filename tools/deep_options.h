// The command line of `vorntool deep` (and the location part that
// `vorntool deep-flight` shares): every refusal is made here, before
// anything is computed or written.
#pragma once

#include <string>

#include "deep/deep_engine.h"
#include "deep/deep_location.h"
#include "host/option_reader.h"
#include "tools/poster_colors.h"

struct DeepOptions {
    std::string center;  // "RE,IM" as given
    std::string length;
    std::string zoom;
    std::string fromFile;
    std::string locationFile;
    std::string colorsFile;
    std::string png;
    std::string counts;
    std::uint32_t maxDepth = 0;  // 0: that of --from or --location
    int width = 640;
    int height = 480;
    int threads = 0;
    DeepEngineChoice engine;
};

enum class DeepOptionTaken { Yes, NotOurs, Bad };

// Takes the reader's option when it is one of the location, size, colour,
// thread and engine options; `error` says why a value is refused.
DeepOptionTaken takeDeepOption(host::OptionReader& reader, DeepOptions& options, std::string& error);

// The location the options give, with --from's or --location's frame where
// they name one; false with `error` (a usage error, also for a file that
// is not one) set.
bool resolveDeepLocation(const DeepOptions& options, DeepLocation& location, std::string& error);

// The colours of the picture: the palette and colour map of --colours, else
// of --from, else the program's start-up ones (the program must be started);
// false with `error` (a usage error naming the option) set.
bool deepPictureColors(const DeepOptions& options, PictureColors& colors, std::string& error);

// Whether the reference orbit and tables of `location` fit in memory: the
// bytes they may take, the bytes there are, and the budget the engine may
// use for a reference that escapes early.
struct DeepMemory {
    std::int64_t needed = 0;
    std::int64_t available = 0;
};
DeepMemory deepMemory(const DeepLocation& location, const DeepEngineChoice& choice);
