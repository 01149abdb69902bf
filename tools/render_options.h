// The command line of `vorntool render`: which build, mode, method, depth
// limit and frame to compute, with which engine, and where the results go.
#pragma once

#include <cstdint>
#include <string>

#include "compute/fast_kernels.h"
#include "compute/kernels.h"
#include "compute/row_engine.h"

struct RenderOptions {
    const Build* build = nullptr;
    std::uint8_t videoMode = 0;    // a mode number of the mode table
    std::uint8_t computeMode = 0;  // 0 reals, 1 integers
    std::int16_t maxDepth = 0;     // 1 to kMaxDepthLimit
    double centerX = 0.0;
    double centerY = 0.0;
    double frameLength = 0.0;
    EngineSettings engine;               // --engine plain|fast, --threads N
    SimdLevel simd = SimdLevel::Avx512;  // --simd: the highest level the fast engine may use
    bool summary = false;
    bool help = false;         // --help: print the usage, compute nothing
    std::string runsPath;      // --runs: the used run bytes of every block
    std::string dataFilePath;  // -o: a data file as the program writes it
    std::string pngPath;       // --png: the picture as the program shows it
};

const std::string& renderUsage();

// Reads the arguments after "render". False with `error` set for a missing,
// repeated, unknown or malformed option; true with `help` at "--help".
bool parseRenderOptions(int argc, char** argv, RenderOptions& options, std::string& error);
