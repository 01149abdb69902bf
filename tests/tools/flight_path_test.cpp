// The zoom flight's path: its ends are the keys exactly, the centre moves at
// a steady pace relative to the length of the moment, and frames spread over
// the legs by how far each travels on the screen.
#include <gtest/gtest.h>

#include <cmath>

#include "tools/flight_path.h"

namespace {

const FlightView kWide{-0.5, 0.0, 3.0};
const FlightView kDeep{-0.7435669, 0.1314023, 3.0e-5};

TEST(FlightPath, TheEndsOfALegAreItsFramesExactly) {
    for (const auto& [from, to] : {std::pair{kWide, kDeep}, std::pair{kDeep, kWide}, std::pair{kWide, kWide}}) {
        const FlightView start = legView(from, to, 0.0), end = legView(from, to, 1.0);
        EXPECT_EQ(start.centerX, from.centerX);
        EXPECT_EQ(start.frameLength, from.frameLength);
        EXPECT_EQ(end.centerX, to.centerX);
        EXPECT_EQ(end.centerY, to.centerY);
        EXPECT_EQ(end.frameLength, to.frameLength);
    }
}

TEST(FlightPath, TheCentreMovesTheSameShareOfTheScreenInEveryStep) {
    // Zooming in, out, and panning at one length (ratio 1).
    const FlightView pan{0.25, -0.1, 3.0};
    for (const auto& [from, to] : {std::pair{kWide, kDeep}, std::pair{kDeep, kWide}, std::pair{kWide, pan}}) {
        const int steps = 50;
        double first = 0.0;
        for (int k = 0; k < steps; ++k) {
            const FlightView a = legView(from, to, static_cast<double>(k) / steps);
            const FlightView b = legView(from, to, static_cast<double>(k + 1) / steps);
            // Motion over the step, in lengths of the frame at its midpoint.
            const double onScreen =
                std::hypot(b.centerX - a.centerX, b.centerY - a.centerY) / std::sqrt(a.frameLength * b.frameLength);
            if (k == 0) first = onScreen;
            EXPECT_NEAR(onScreen / first, 1.0, 1e-6) << "step " << k;
            // The length changes by the same ratio in every step.
            EXPECT_NEAR(b.frameLength / a.frameLength, std::pow(to.frameLength / from.frameLength, 1.0 / steps), 1e-9);
        }
    }
}

TEST(FlightPath, FramesRunFromTheFirstKeyToTheLastThroughEachKey) {
    const FlightView middle{-0.74, 0.13, 0.01};
    const std::vector<FlightView> keys = {kWide, middle, kDeep};
    const int frames = 301;
    EXPECT_EQ(flightView(keys, 0, frames).frameLength, kWide.frameLength);
    EXPECT_EQ(flightView(keys, frames - 1, frames).centerX, kDeep.centerX);
    EXPECT_EQ(flightView(keys, frames - 1, frames).frameLength, kDeep.frameLength);
    // The length falls steadily: both legs zoom in, each at its own even pace,
    // and the middle key's length is passed on the way.
    bool passedMiddle = false;
    for (int k = 1; k < frames; ++k) {
        const double before = flightView(keys, k - 1, frames).frameLength;
        const double now = flightView(keys, k, frames).frameLength;
        EXPECT_LT(now, before) << k;
        passedMiddle = passedMiddle || (before >= middle.frameLength && now <= middle.frameLength);
    }
    EXPECT_TRUE(passedMiddle);
    // A single frame is the destination; one key is a still flight.
    EXPECT_EQ(flightView(keys, 0, 1).frameLength, kDeep.frameLength);
    EXPECT_EQ(flightView({kDeep}, 5, 10).frameLength, kDeep.frameLength);
}

TEST(FlightPath, LegsThatGoNowhereShareTheFramesEvenly) {
    const std::vector<FlightView> keys = {kWide, kWide, kWide};
    for (int k = 0; k < 10; ++k) EXPECT_EQ(flightView(keys, k, 10).frameLength, kWide.frameLength);
    EXPECT_EQ(legDistance(kWide, kWide), 0.0);
    EXPECT_GT(legDistance(kWide, kDeep), std::log(kWide.frameLength / kDeep.frameLength) - 1e-9);
}

}  // namespace
