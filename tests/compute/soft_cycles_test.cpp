// The real method with cycle detection on the software extended format (the
// web edition's row kernel) against the x87 loop the programs use: the same
// depth for every point and iteration limit, periodic interiors included.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "compute/depth_real_soft.h"
#include "compute/depth_real_soft_cycles.h"

#if defined(__x86_64__) || defined(__i386__)
#include "compute/depth_real_x87.h"
#endif

namespace {

struct Point {
    double cx, cy;
};

// A grid over the start-up frame and a magnified piece of the boundary, plus
// points that escape at once, sit on the axis, repeat at once (0, -1, -2) or
// never settle into an exact repeat.
std::vector<Point> samplePoints() {
    std::vector<Point> points;
    for (int i = 0; i < 48; ++i) {
        for (int j = 0; j < 36; ++j) points.push_back({-2.3 + i * (4.0 / 47), -1.5 + j * (3.0 / 35)});
    }
    for (int i = 0; i < 24; ++i) {
        for (int j = 0; j < 24; ++j) points.push_back({-0.7454 + i * 1.0e-5, 0.1130 + j * 1.0e-5});
    }
    for (const Point p : {Point{0, 0}, Point{-1, 0}, Point{-2, 0}, Point{0.25, 0}, Point{-0.75, 0}, Point{0.2500001, 0},
                          Point{-0.1225611668766536, 0.7448617666197442}, Point{2, 2}, Point{-1.7548776662466927, 0},
                          Point{0.3, 0.5}}) {
        points.push_back(p);
    }
    return points;
}

TEST(SoftRealCycles, EqualsThePlainSoftLoopAtEveryLimit) {
    const std::vector<Point> points = samplePoints();
    for (const int limit : {1, 2, 15, 16, 17, 50, 333, 1000, 8191}) {
        std::vector<double> cx, cy;
        for (const Point& p : points) {
            cx.push_back(p.cx);
            cy.push_back(p.cy);
        }
        std::vector<std::uint16_t> row(points.size());
        softx87::depthRealRowWithCycles(cx.data(), cy.data(), static_cast<int>(points.size()),
                                        static_cast<std::int16_t>(limit), row.data());
        for (std::size_t i = 0; i < points.size(); ++i) {
            const std::uint16_t plain =
                softx87::depthReal(points[i].cx, points[i].cy, static_cast<std::int16_t>(limit));
            ASSERT_EQ(row[i], plain) << "c = " << points[i].cx << " + " << points[i].cy << "i, limit " << limit;
#if defined(__x86_64__) || defined(__i386__)
            ASSERT_EQ(row[i], x87::depthReal(points[i].cx, points[i].cy, static_cast<std::int16_t>(limit)))
                << "c = " << points[i].cx << " + " << points[i].cy << "i, limit " << limit;
#endif
        }
    }
}

}  // namespace
