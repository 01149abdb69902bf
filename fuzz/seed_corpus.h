// The few sound data files a fuzz target puts into an empty corpus
// directory, so that its run starts from pictures rather than from nothing.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/picture_state.h"
#include "core/run_store.h"
#include "files/data_file_store.h"
#include "files/record_stream.h"
#include "tests/support/pattern_picture.h"

// A picture of `columns` x `rows` in video mode `mode`, made of runs of 1 to
// `runLength` pixels from a pattern started at `seed`, as a data file's
// bytes; its lineage is "SEED" and, when given, `parent`. The run store is
// left empty. Empty when the picture does not fit or cannot be stored.
inline std::vector<std::uint8_t> seedPictureFile(std::uint8_t mode, int columns, int rows, int runLength,
                                                 std::uint32_t seed, const char* parent = nullptr) {
    resetRunStore();
    if (!appendPatternPicture(columns, rows, runLength, seed)) {
        resetRunStore();
        return {};
    }
    screenRecord->videoMode = mode;
    screenRecord->computeMode = 1;
    screenRecord->maxDepth = 60;
    screenRecord->minDepth = 1;
    screenRecord->lineage[0].assign("SEED");
    if (parent != nullptr) screenRecord->lineage[1].assign(parent);
    MemoryRecordSink sink;
    const bool stored = storeDataFile(sink);
    resetRunStore();
    return stored ? sink.bytes : std::vector<std::uint8_t>{};
}

// Writes the seed pictures into `directory`: one block of long runs, three
// blocks of short ones, and fewer rows than the mode has. False when one
// could not be made or written.
inline bool writeSeedCorpus(const std::filesystem::path& directory, std::uint32_t seed, const char* parent = nullptr) {
    struct Seed {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    const Seed seeds[] = {
        {"cga_long_runs.vrn", seedPictureFile(5, 320, 200, 40, seed, parent)},
        {"vga256_short_runs.vrn", seedPictureFile(3, 320, 200, 2, seed, parent)},
        {"ega_aborted.vrn", seedPictureFile(4, 640, 57, 9, seed, parent)},
    };
    bool all = true;
    for (const Seed& s : seeds) {
        std::FILE* file = s.bytes.empty() ? nullptr : std::fopen((directory / s.name).c_str(), "wb");
        all = file != nullptr && std::fwrite(s.bytes.data(), 1, s.bytes.size(), file) == s.bytes.size() && all;
        if (file != nullptr) all = std::fclose(file) == 0 && all;
    }
    return all;
}
