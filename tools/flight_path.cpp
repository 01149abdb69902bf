/*
 * Turns a list of key views and a frame number into the view of that frame. flightView measures
 * the legs with legDistance, finds the one on which the frame falls and has legView work out the
 * view there. Nothing is kept between calls, so frames can be asked for in any order. Frame
 * lengths must be above zero, as the logarithm of their ratio is taken.
 */
#include "tools/flight_path.h"

#include <cmath>

FlightView legView(const FlightView& from, const FlightView& to, double t) {
    if (t <= 0.0) return from;
    if (t >= 1.0) return to;
    // From length 4 to length 1, t = 0.5 gives length 2 and a share of (0.5 - 1) / (0.25 - 1) =
    // 2/3: the centre moves further while the view is wide.
    const double logRatio = std::log(to.frameLength / from.frameLength);
    // (1 - r^t) / (1 - r) without cancellation when r is close to 1.
    const double share = logRatio == 0.0 ? t : std::expm1(t * logRatio) / std::expm1(logRatio);
    FlightView view;
    view.frameLength = from.frameLength * std::exp(t * logRatio);
    view.centerX = from.centerX + (to.centerX - from.centerX) * share;
    view.centerY = from.centerY + (to.centerY - from.centerY) * share;
    return view;
}

double legDistance(const FlightView& from, const FlightView& to) {
    const double logRatio = std::log(to.frameLength / from.frameLength);
    const double moved = std::hypot(to.centerX - from.centerX, to.centerY - from.centerY);
    // The centre's motion summed in units of the length of the moment.
    const double screen = logRatio == 0.0 ? moved / from.frameLength
                                          : moved * std::fabs(logRatio) / std::fabs(to.frameLength - from.frameLength);
    const double distance = std::hypot(logRatio, screen);
    // A leg that cannot be measured counts as 0, so that it does not spoil the total.
    return std::isfinite(distance) ? distance : 0.0;
}

FlightView flightView(const std::vector<FlightView>& keys, int index, int frames) {
    if (keys.size() == 1 || frames <= 1 || index >= frames - 1) return keys.back();
    if (index <= 0) return keys.front();
    const std::size_t legs = keys.size() - 1;
    std::vector<double> distance(legs);
    double total = 0.0;
    for (std::size_t i = 0; i < legs; ++i) total += distance[i] = legDistance(keys[i], keys[i + 1]);
    // Legs that go nowhere on the screen share the frames evenly.
    if (!(total > 0.0)) {
        for (double& d : distance) d = 1.0;
        total = static_cast<double>(legs);
    }
    // With legs of 1 and 3 and 5 frames, index 3 lies at 4 * 3 / 4 = 3, which is t = 2/3 of the
    // second leg.
    double along = total * index / (frames - 1);
    for (std::size_t i = 0; i < legs; ++i) {
        // The last leg also takes what rounding leaves over; legView holds t at 1.
        if (along <= distance[i] || i + 1 == legs) {
            const double t = distance[i] > 0.0 ? along / distance[i] : 1.0;
            return legView(keys[i], keys[i + 1], t);
        }
        along -= distance[i];
    }
    return keys.back();
}
