// A saved palette's colours, worked out from values, against what the VIEW
// screen shows after its mode set and applyPalette; and the held picture
// shown through its saved colours, the live ones kept.
#include "display/saved_colors.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/color_state.h"
#include "core/picture_state.h"
#include "display/palette.h"
#include "display/video_modes.h"
#include "pc/frame_renderer.h"
#include "pc/pc.h"
#include "tests/support/compute_support.h"
#include "tests/support/fake_backend.h"

namespace {

class SavedColors : public ::testing::Test {
protected:
    void SetUp() override {
        installFakeBackend();
        setUpRunStore();
    }
};

// Values above 63 too: the registers keep their low six bits.
void fillSaved(std::uint8_t (&colors)[256][3], int seed) {
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) colors[i][c] = static_cast<std::uint8_t>((i * 7 + c * 29 + seed * 13) & 0xFF);
}

TEST_F(SavedColors, ThePaletteShowsInEveryModeWhatTheAdapterShowsAfterTheModeSet) {
    for (const VideoMode& mode : kVideoModes) {
        SCOPED_TRACE(int(mode.number));
        static std::uint8_t saved[256][3];
        fillSaved(saved, mode.number);
        const std::uint32_t serial = pc::adapter().frameSerial;
        const std::array<std::uint32_t, 256> fromValues = savedPaletteColors(mode, saved);
        EXPECT_EQ(pc::adapter().frameSerial, serial);  // the adapter was not touched

        setVideoMode(mode.number);
        std::memcpy(palette, saved, sizeof palette);
        applyPalette();
        EXPECT_EQ(fromValues, pc::graphicsColors(pc::adapter()));
    }
}

TEST_F(SavedColors, TheHeldPictureIsShownThroughItsSavedColoursAndTheLiveOnesAreKept) {
    screenRecord->videoMode = 3;  // 256 colours: the DAC shows the saved palette
    fillSaved(screenRecord->palette, 1);
    for (int d = 0; d < kHistogramSize; ++d) screenRecord->colorMap[d] = static_cast<std::uint8_t>(d * 3);
    fillSaved(palette, 2);
    std::memset(colorMap, 7, sizeof colorMap);
    std::uint8_t livePalette[256][3];
    std::memcpy(livePalette, palette, sizeof palette);

    bool ran = false;
    ASSERT_TRUE(withSavedColors([&] {
        ran = true;
        EXPECT_EQ(std::memcmp(palette, screenRecord->palette, sizeof palette), 0);
        EXPECT_EQ(std::memcmp(colorMap, screenRecord->colorMap, sizeof colorMap), 0);
        EXPECT_EQ(pc::graphicsColors(pc::adapter()), savedPaletteColors(*findVideoMode(3), screenRecord->palette));
    }));
    EXPECT_TRUE(ran);
    EXPECT_EQ(std::memcmp(palette, livePalette, sizeof palette), 0);
    EXPECT_EQ(colorMap[100], 7);

    screenRecord->videoMode = 0;  // no graphics mode: nothing runs
    EXPECT_FALSE(withSavedColors([&] { ADD_FAILURE() << "ran without a mode"; }));
}

}  // namespace
