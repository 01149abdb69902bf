// The seam between the generation driver and the arithmetic: the driver walks
// the frame row by row; an engine hands it the depths of each row. The plain
// engine computes a row when asked; the fast engine computes rows ahead on
// worker threads with vectorised kernels. Both give identical depths.
#pragma once

#include <array>
#include <cstdint>

#include "compute/kernels.h"

// The largest frame the engines take. The layer that hands frames to them
// checks these against the mode table when the program is built
// (app/generation.cpp).
constexpr int kMaxFrameColumns = 640;
constexpr int kMaxFrameRows = 480;

// The coordinates of every column and row exactly as the driver accumulates
// them (repeated additions), for one method.
struct FrameCoordinates {
    bool fixedPoint = false;
    int columns = 0;
    int rows = 0;
    std::array<double, kMaxFrameColumns> realX{};
    std::array<double, kMaxFrameRows> realY{};
    std::array<Fixed28, kMaxFrameColumns> fixedX{};
    std::array<Fixed28, kMaxFrameRows> fixedY{};
};

class RowEngine {
public:
    virtual ~RowEngine() = default;
    // Begins a generation; `build` and `depthLimit` stay fixed until stop().
    virtual void start(const FrameCoordinates& frame, const Build& build, std::int16_t depthLimit) = 0;
    // The depths of row r (rows are asked for in order 0, 1, ...); valid until the next call.
    virtual const std::uint16_t* row(int r) = 0;
    // Ends the generation (complete or aborted); no work continues after it returns.
    virtual void stop() = 0;
};

enum class EngineKind { Plain, Fast };

struct EngineSettings {
    EngineKind kind = EngineKind::Fast;
    int threads = 0;  // 0: all cores
};

// The engine of `settings`, set up for its next generation.
RowEngine& rowEngineFor(const EngineSettings& settings);
