// One row of a frame through a build's row kernels: the row's y repeated in
// the scratch array the kernels take, as every fast engine does it.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "compute/fast_kernels.h"
#include "compute/row_engine.h"

inline void computeRowThroughKernels(const FrameCoordinates& frame, int r, FixedRowKernel fixedKernel,
                                     RealRowKernel realKernel, std::int16_t depthLimit, std::uint16_t* depths,
                                     std::array<double, kMaxFrameColumns>& rowRealY,
                                     std::array<Fixed28, kMaxFrameColumns>& rowFixedY) {
    const int columns = frame.columns;
    if (frame.fixedPoint) {
        std::fill_n(rowFixedY.begin(), columns, frame.fixedY[static_cast<std::size_t>(r)]);
        fixedKernel(frame.fixedX.data(), rowFixedY.data(), columns, depthLimit, depths);
    } else {
        std::fill_n(rowRealY.begin(), columns, frame.realY[static_cast<std::size_t>(r)]);
        realKernel(frame.realX.data(), rowRealY.data(), columns, depthLimit, depths);
    }
}
