// The rows of a frame (compute/frame_coordinates.h) as a job of the row pool
// (compute/row_pool.h): the fixed-point feed, a build's row kernels row by
// row, or its plain kernels, writing each row's depths where the client says.
#pragma once

#include <cstddef>
#include <cstdint>

#include "compute/fast_kernels.h"
#include "compute/frame_coordinates.h"
#include "compute/kernels.h"
#include "compute/row_pool.h"

// Where a row's depths go: row r at base + (r % ring) * stride, so that a
// client may keep every row (ring >= rows) or a ring of the last ones.
struct DepthRows {
    std::uint16_t* base = nullptr;
    std::size_t stride = 0;  // depths from one row to the next
    int ring = 1;
    std::uint16_t* of(int r) const { return base + static_cast<std::size_t>(r % ring) * stride; }
};

// The frame's rows through the kernels of `kernels`: fixed point through the
// feed (a worker's lanes go on into its next row) when kernels.fed is set,
// otherwise row by row; a build without fast kernels (kernels.fixed or
// kernels.real missing) through its plain kernels, one pixel at a time.
class FrameRows final : public RowJob {
public:
    FrameRows(const FrameCoordinates& frame, const Build& build, std::int16_t depthLimit, const FrameKernels& kernels,
              DepthRows depths)
        : frame_(frame), build_(build), depthLimit_(depthLimit), kernels_(kernels), depths_(depths) {}
    void work(RowTaker& rows, int worker) override;

private:
    void workFed(RowTaker& rows);

    const FrameCoordinates& frame_;
    const Build& build_;
    const std::int16_t depthLimit_;
    const FrameKernels kernels_;
    const DepthRows depths_;
};

// Depths first to first + count - 1 of row r with the build's plain kernels,
// into depths[first] on.
void plainRowDepths(const FrameCoordinates& frame, const Build& build, int r, int first, int count,
                    std::int16_t depthLimit, std::uint16_t* depths);
