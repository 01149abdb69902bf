// The coordinates of every column and row of a frame, for one method, in the
// caller's storage: a frame of any width and height. The engines and the
// row pool read them through a reference kept for the run, so the caller
// keeps the frame alive and unchanged until the run is over.
#pragma once

#include <vector>

#include "compute/kernels.h"

struct FrameCoordinates {
    bool fixedPoint = false;
    int columns = 0;
    int rows = 0;
    // `columns` and `rows` values of the method in use (the other pair may be empty).
    std::vector<double> realX;
    std::vector<double> realY;
    std::vector<Fixed28> fixedX;
    std::vector<Fixed28> fixedY;
};
