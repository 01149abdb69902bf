// The seam between the generation driver and the arithmetic: the driver walks
// the frame row by row; an engine hands it the depths of each row. The plain
// engine computes a row when asked; the fast engine computes rows ahead on
// worker threads with vectorised kernels. Both give identical depths.
#pragma once

#include <cstdint>

#include "compute/frame_coordinates.h"
#include "compute/kernels.h"

class RowEngine {
public:
    virtual ~RowEngine() = default;
    // Begins a generation of a frame of any size; `frame`, `build` and
    // `depthLimit` stay as they are until stop().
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

// The engine of a choice is rowEngineFor (compute/engine_choice.h).
