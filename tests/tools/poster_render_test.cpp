// A poster wider than the engine's frame and taller than its bands: every
// pixel is the plain kernel's depth at the coordinates one long sweep of
// additions gives it, whatever tile or band it falls in.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/compute_settings.h"
#include "compute/frame_geometry.h"
#include "compute/kernels.h"
#include "tools/poster_render.h"

namespace {

// Reads a PNG back as packed rows of 3 bytes per pixel, whatever pixel format the file itself
// uses. False means that rgb must not be used.
bool readRgb(const std::string& path, int& width, int& height, std::vector<std::uint8_t>& rgb) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    rgb.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) != 0;
}

// Colours that tell every pixel value apart.
PictureColors distinctColors() {
    // Depths 256 apart share an index, so the picture tells depths apart only below 256; the tests
    // here stay there with maximum depths of 120 and 200.
    PictureColors colors;
    for (int depth = 0; depth < kHistogramSize; ++depth)
        colors.indexOfDepth[static_cast<std::size_t>(depth)] = static_cast<std::uint8_t>(depth & 0xFF);
    // The first component is the index itself, so the colour of a wrong pixel shows which index it
    // came from. Index 100 gives 100, 155 and 700 mod 256 = 188.
    for (int i = 0; i < 256; ++i)
        colors.srgb[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                                                    static_cast<std::uint8_t>(i * 7)};
    return colors;
}

// Renders each poster to a file, reads it back and computes every pixel again, one at a time, with
// the plain kernels. The expected picture knows nothing of tiles, bands or workers, so a mistake
// at one of their edges shows up as a mismatch.
TEST(PosterRender, EveryPixelIsThePlainKernelsDepthAtItsAccumulatedCoordinates) {
    const PictureColors colors = distinctColors();
    const std::string path = (std::filesystem::temp_directory_path() / "vornax-poster-render-test.png").string();
    struct Case {
        bool fixedPoint;
        int width, height;
    };
    // Three tiles of columns, the last one partial, and three bands of rows,
    // the last one partial; then more bands than are open at once, so that
    // workers run ahead into bands not yet open.
    for (const Case& c : {Case{false, 1300, 500}, Case{true, 1300, 500}, Case{true, 70, 2900}}) {
        const bool fixedPoint = c.fixedPoint;
        SCOPED_TRACE(std::string(fixedPoint ? "fixed " : "real ") + std::to_string(c.width) + "x" +
                     std::to_string(c.height));
        PosterJob job;
        // A frame whose coordinates round at every addition.
        job.centerX = -0.743643887037151;
        job.centerY = 0.131825904205330;
        job.frameLength = 0.0137;
        job.width = c.width;
        job.height = c.height;
        // With one sample per pixel each colour stands for exactly one depth; an average of
        // several could not be looked up in the table.
        job.supersample = 1;
        job.fixedPoint = fixedPoint;
        job.build = &kernels32::build;
        job.maxDepth = 120;
        job.colors = &colors;
        std::string error;
        ASSERT_TRUE(renderPosterPng(job, path, {}, error)) << error;
        int width = 0, height = 0;
        std::vector<std::uint8_t> rgb;
        ASSERT_TRUE(readRgb(path, width, height, rgb));
        ASSERT_EQ(width, c.width);
        ASSERT_EQ(height, c.height);

        const FrameGeometry g = frameGeometry(job.centerX, job.centerY, job.frameLength, width, height);
        std::vector<double> x(static_cast<std::size_t>(width)), y(static_cast<std::size_t>(height));
        std::vector<Fixed28> xF(x.size()), yF(y.size());
        // Each axis is summed in one call over its full length. Every addition rounds, so a sum
        // started afresh at a tile's edge, or a product of index and step, could differ in the
        // last bits and change a depth.
        accumulateRealAxis(g.x0, g.step, width, x.data());
        accumulateRealAxis(g.y0, g.step, height, y.data());
        accumulateFixedAxis(g.x0Units, g.stepUnits, width, xF.data());
        accumulateFixedAxis(g.y0Units, g.stepUnits, height, yF.data());
        int mismatches = 0;
        for (int r = 0; r < height; ++r)
            for (int j = 0; j < width; ++j) {
                const auto column = static_cast<std::size_t>(j), row = static_cast<std::size_t>(r);
                const std::uint16_t depth = fixedPoint ? kernels32::depthFixed(xF[column], yF[row], job.maxDepth)
                                                       : kernels32::depthReal(x[column], y[row], job.maxDepth);
                // The same mapping as indexOfDepth, so both sides turn a depth into a colour in
                // the same way.
                const auto& expected = colors.srgb[depth & 0xFF];
                const std::uint8_t* got = &rgb[(row * static_cast<std::size_t>(width) + column) * 3];
                // The count goes up only for a pixel that differs. The first four are named, and
                // the check after the loops fails for any number of them.
                if (!std::equal(expected.begin(), expected.end(), got) && ++mismatches < 5)
                    ADD_FAILURE() << "pixel " << j << "," << r << " depth " << depth;
            }
        EXPECT_EQ(mismatches, 0);
    }
    std::filesystem::remove(path);
}

// Gives no bytes when the file cannot be opened; the caller's check of the size catches that, as
// two empty results would otherwise compare equal.
std::vector<std::uint8_t> fileBytes(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) bytes.push_back(static_cast<std::uint8_t>(c));
        std::fclose(file);
    }
    return bytes;
}

// Compares whole files, so the compressed stream as well as the pixels has to be independent of
// the number of threads.
TEST(PosterRender, TheFileIsTheSameOnOneThreeAndAllThreads) {
    const PictureColors colors = distinctColors();
    const std::string path = (std::filesystem::temp_directory_path() / "vornax-poster-threads-test.png").string();
    // The setting is global to the process, so it is put back at the end for the tests that
    // follow.
    const int savedThreads = engineSettings.threads;
    // Rows wide enough for pieces of several rows; supersampled, the
    // average of each pixel's samples on the encoder's helpers.
    for (const int supersample : {1, 2}) {
        PosterJob job;
        job.centerX = -0.5;
        job.centerY = 0.1;
        job.frameLength = 3.0;
        // Dividing by supersample keeps the grid of samples at 2800 by 400: at 2 the picture is
        // 1400 by 200.
        job.width = 2800 / supersample;
        job.height = 400 / supersample;
        job.supersample = supersample;
        job.fixedPoint = true;
        job.build = &kernels32::build;
        job.maxDepth = 200;
        job.colors = &colors;
        std::vector<std::uint8_t> reference;
        for (const int threads : {1, 3, 0}) {
            engineSettings.threads = threads;
            std::string error;
            ASSERT_TRUE(renderPosterPng(job, path, {}, error)) << error;
            const std::vector<std::uint8_t> bytes = fileBytes(path);
            ASSERT_GT(bytes.size(), 8u);
            // The run on one thread comes first and becomes the reference, so the comparisons that
            // count are those for 3 and 0. Each supersample value starts with an empty reference.
            if (reference.empty()) reference = bytes;
            EXPECT_TRUE(bytes == reference) << "supersample " << supersample << ", threads " << threads;
        }
    }
    engineSettings.threads = savedThreads;
    std::filesystem::remove(path);
}

}  // namespace
