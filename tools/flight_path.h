// The path of a zoom flight through a list of frames: between two frames the
// length changes geometrically and the centre moves at a steady pace on the
// screen, so the flight looks straight and even; the frames of the flight are
// spread over the legs by how far each leg travels on the screen.
#pragma once

#include <vector>

struct FlightView {
    double centerX = 0.0;
    double centerY = 0.0;
    double frameLength = 0.0;
};

// The view at parameter t (0 to 1) of the leg from `from` to `to`: length
// L0 * r^t with r = L1 / L0, centre c0 + (c1 - c0) * (1 - r^t) / (1 - r)
// (c0 + (c1 - c0) * t when r = 1). t = 0 and t = 1 give the ends exactly.
FlightView legView(const FlightView& from, const FlightView& to, double t);

// How far a leg travels as seen on the screen: the zoom in e-folds and the
// centre's motion in frame lengths, combined.
double legDistance(const FlightView& from, const FlightView& to);

// The view of frame `index` (0 to frames - 1) of a flight of `frames` frames
// through `keys` (at least one); frame 0 is the first key, the last frame the
// last key. The same arguments give the same view in every process.
FlightView flightView(const std::vector<FlightView>& keys, int index, int frames);
