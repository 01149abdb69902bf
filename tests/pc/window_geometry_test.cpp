// Where the display sits in the window, how it is enlarged, and how window
// motion becomes mickeys.
#ifdef VORNAX_HAVE_SDL
#include <gtest/gtest.h>

#include "pc/backends/sdl/scaling.h"

namespace {

using pc::sdl::Rect;

TEST(WindowGeometry, TheDisplayIsTheLargestCentred4To3Box) {
    struct Case {
        int width, height;
        Rect box;
    };
    const Case cases[] = {
        {640, 480, {0, 0, 640, 480}},   {1280, 960, {0, 0, 1280, 960}}, {1920, 1080, {240, 0, 1440, 1080}},
        {800, 400, {133, 0, 533, 400}}, {640, 600, {0, 60, 640, 480}},  {641, 480, {0, 0, 640, 480}},
        {1, 1, {0, 0, 1, 0}},           {0, 480, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const Rect r = pc::sdl::letterbox(c.width, c.height);
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        EXPECT_EQ(r.x, c.box.x);
        EXPECT_EQ(r.y, c.box.y);
        EXPECT_EQ(r.width, c.box.width);
        EXPECT_EQ(r.height, c.box.height);
    }
}

// With square pixels the box takes the frame's own proportions.
TEST(WindowGeometry, SquarePixelsGiveTheFramesOwnProportions) {
    struct Case {
        int frameWidth, frameHeight, outWidth, outHeight;
        Rect box;
    };
    const Case cases[] = {
        {640, 350, 960, 720, {0, 97, 960, 525}}, {640, 200, 960, 720, {0, 210, 960, 300}},
        {320, 200, 960, 720, {0, 60, 960, 600}}, {640, 480, 960, 720, {0, 0, 960, 720}},
        {720, 400, 960, 720, {0, 93, 960, 533}}, {640, 200, 1000, 200, {180, 0, 640, 200}},
        {0, 350, 960, 720, {0, 0, 960, 720}},  // no frame yet: 4:3
    };
    for (const Case& c : cases) {
        const Rect r = pc::sdl::letterbox(c.outWidth, c.outHeight, c.frameWidth, c.frameHeight);
        SCOPED_TRACE(std::to_string(c.frameWidth) + " x " + std::to_string(c.frameHeight));
        EXPECT_EQ(r.x, c.box.x);
        EXPECT_EQ(r.y, c.box.y);
        EXPECT_EQ(r.width, c.box.width);
        EXPECT_EQ(r.height, c.box.height);
    }
}

TEST(WindowGeometry, FramesAreEnlargedByTheSmallestWholeFactorsThatReachTheBox) {
    struct Case {
        int frameWidth, frameHeight;
        Rect box;
        int x, y;
    };
    const Case cases[] = {
        {640, 480, {0, 0, 640, 480}, 1, 1},   // shown at its size
        {640, 480, {0, 0, 1280, 960}, 2, 2},  // exactly twice
        {640, 350, {0, 0, 960, 720}, 2, 3},   // 1.5 and about 2.06: then smoothed down
        {640, 200, {0, 0, 1440, 1080}, 3, 6}, {720, 400, {0, 0, 960, 720}, 2, 2},  // the text screen
        {320, 200, {0, 0, 320, 240}, 1, 2},   {640, 480, {0, 0, 320, 240}, 1, 1},  // a small window only shrinks
    };
    for (const Case& c : cases) {
        const pc::sdl::Prescale p = pc::sdl::prescaleFor(c.frameWidth, c.frameHeight, c.box);
        EXPECT_EQ(p.x, c.x) << c.frameWidth << " x " << c.frameHeight << " in " << c.box.width;
        EXPECT_EQ(p.y, c.y) << c.frameWidth << " x " << c.frameHeight << " in " << c.box.height;
    }
}

TEST(WindowGeometry, MickeysAreEmulatedPixelsAndKeepTheirFractions) {
    pc::sdl::MickeyCounter counter;
    // 640 pixels shown across 1280 window pixels: two window pixels make one mickey.
    EXPECT_EQ(counter.take(10, 640, 1280), 5);
    EXPECT_EQ(counter.take(1, 640, 1280), 0);
    EXPECT_EQ(counter.take(1, 640, 1280), 1);
    EXPECT_EQ(counter.take(-3, 640, 1280), -1);  // the half left over goes the other way
    EXPECT_EQ(counter.take(-1, 640, 1280), -1);
    // 320 pixels across 1000 window pixels: 0.32 mickey per window pixel, none lost.
    counter.reset();
    int total = 0;
    for (int i = 0; i < 100; ++i) total += counter.take(1, 320, 1000);
    EXPECT_EQ(total, 32);
    EXPECT_EQ(counter.take(5, 640, 0), 0);  // a window without size moves nothing
}

}  // namespace
#endif
