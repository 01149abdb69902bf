// The frame's geometry in the complex plane for the current mode, and the
// coordinates of every column and row exactly as the generation driver
// accumulates them.
#pragma once

#include "compute/frame_coordinates.h"
#include "compute/kernels.h"

struct FrameGeometry {
    // Real method: the step and the first column's and row's coordinates,
    // each evaluated in extended precision and stored as a double.
    double step = 0.0;
    double x0 = 0.0;
    double y0 = 0.0;
    // Integer method: the same three in Fixed28.
    Fixed28 stepF = 0;
    Fixed28 x0F = 0;
    Fixed28 y0F = 0;
    // The same three in whole 2^-28 units without the Fixed28 range, for
    // frames that reach outside it (exact integers below 2^63).
    long double stepUnits = 0;
    long double x0Units = 0;
    long double y0Units = 0;
};

// The frame centred on (centerX, centerY), frameLength wide, over a screen of
// `columns` x `rows` square pixels.
FrameGeometry frameGeometry(double centerX, double centerY, double frameLength, int columns, int rows);

// value * 2^28 rounded to the nearest integer, ties to even. Values outside
// the Fixed28 range saturate to its ends; a NaN gives 80000000h (-8.0).
Fixed28 toFixed28(long double value);

// Fills `frame` (the method's two axes sized to columns and rows): in the real
// method x = (double)((long double)x + step) column by column from x0, and y
// likewise row by row from y0; in the integer method x0F plus stepF once per
// column (y0F plus stepF once per row). Those integer sums are exact (in
// extended precision, which holds every integer below 2^64); where
// one leaves the Fixed28 range (only in frames that reach a magnitude of 8)
// it is held at the range's nearest end instead of wrapping around, so such
// a pixel gets the depth 1 that its true point has, while every pixel inside
// the range keeps the coordinate the repeated additions give it.
void accumulateCoordinates(const FrameGeometry& geometry, bool fixedPoint, int columns, int rows,
                           FrameCoordinates& frame);

// One axis of a frame of any size, by the same repeated additions as
// accumulateCoordinates: `count` values from `start` on, and the value that
// would follow them, so that a long axis can be produced in pieces.
double accumulateRealAxis(double start, double step, int count, double* out);
long double accumulateFixedAxis(long double startUnits, long double stepUnits, int count, Fixed28* out);
