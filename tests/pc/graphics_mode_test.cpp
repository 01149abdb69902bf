// The video BIOS's mode sets: the adapter takes the geometry and colour model
// it is given (any the pixel buffer holds), refuses the rest unchanged, and
// the frame shown follows the adapter's own state.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "pc/frame_renderer.h"
#include "pc/pc.h"
#include "pc/platform_setup.h"
#include "tests/support/fake_backend.h"
#include "tests/support/headless_run.h"

namespace {

using pc::ColorModel;

class GraphicsMode : public ::testing::Test {
protected:
    void SetUp() override { installFakeBackend(); }
};

TEST_F(GraphicsMode, TheAdapterTakesTheModeItIsGivenAndShowsItsGeometry) {
    TempDir dir;
    ASSERT_TRUE(pc::openEventLog(dir.file("log")));
    // 640 x 400 in 256 colours: a geometry of no BIOS mode the adapter knew of.
    pc::adapter().pixels[7] = 5;
    pc::adapter().xorDrawing = true;
    ASSERT_TRUE(pc::setGraphicsMode({0x5C, 640, 400, ColorModel::Dac256}));
    pc::closeEventLog();
    const pc::Adapter& a = pc::adapter();
    EXPECT_EQ(a.biosMode, 0x5C);
    EXPECT_EQ(a.colors, ColorModel::Dac256);
    EXPECT_EQ(a.width, 640);
    EXPECT_EQ(a.height, 400);
    EXPECT_EQ(a.pixels[7], 0);
    EXPECT_FALSE(a.xorDrawing);
    EXPECT_EQ(a.dac[1][2], 42);  // the 256-colour table: register 1 is blue
    EXPECT_EQ(readTextFile(dir.file("log")), "mode 5Ch\n");
    int width = 0, height = 0;
    pc::frameSize(a, width, height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 400);

    pc::setTextMode();
    EXPECT_EQ(a.biosMode, pc::kTextBiosMode);
    EXPECT_EQ(a.colors, ColorModel::Text);
    EXPECT_EQ(a.width, 0);
    pc::frameSize(a, width, height);
    EXPECT_EQ(width, 720);  // 80 x 25 cells of 9 x 16 dots
    EXPECT_EQ(height, 400);
}

TEST_F(GraphicsMode, AModeTheBufferCannotHoldIsRefusedAndChangesNothing) {
    ASSERT_TRUE(pc::setGraphicsMode({0x04, 320, 200, ColorModel::Cga4}));
    pc::adapter().pixels[3] = 2;
    const pc::GraphicsMode refused[] = {
        {0x70, pc::kMaxWidth + 1, 200, ColorModel::Dac256},
        {0x71, 640, pc::kMaxHeight + 1, ColorModel::Dac256},
        {0x72, 0, 200, ColorModel::Palette16},
        {0x73, 320, -1, ColorModel::Cga2},
        {0x03, 640, 480, ColorModel::Text},
    };
    for (const pc::GraphicsMode& mode : refused) {
        SCOPED_TRACE(int(mode.biosMode));
        EXPECT_FALSE(pc::adapterCanShow(mode));
        EXPECT_FALSE(pc::setGraphicsMode(mode));
        EXPECT_EQ(pc::adapter().biosMode, 0x04);
        EXPECT_EQ(pc::adapter().colors, ColorModel::Cga4);
        EXPECT_EQ(pc::adapter().width, 320);
        EXPECT_EQ(pc::adapter().pixels[3], 2);
    }
    // An adapter whose state was set past the buffer by hand shows nothing rather than overrunning it.
    pc::adapter().width = pc::kMaxWidth * 2;
    pc::RgbImage image;
    pc::renderFrame(pc::adapter(), true, image);
    EXPECT_EQ(image.width, 0);
    EXPECT_TRUE(image.rgb.empty());
    pc::adapter().width = 320;
}

}  // namespace
