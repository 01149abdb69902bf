/*
 * Writes small images with host::writePng and reads them back through libpng to compare size and
 * pixels, then checks that calls which must fail return false and leave an existing file alone.
 * Both tests work in a scratch directory named after the process id, and each removes it as its
 * last step.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "host/png_writer.h"

namespace {

namespace fs = std::filesystem;

fs::path scratchDirectory() {
    const fs::path dir = fs::temp_directory_path() / ("vornax_png_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir;
}

bool readPng(const fs::path& path, host::RgbImage& image) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
    png.format = PNG_FORMAT_RGB;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.rgb.resize(PNG_IMAGE_SIZE(png));
    return png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr) != 0;
}

TEST(PngWriter, WritesTheImageByteForByte) {
    const fs::path dir = scratchDirectory();
    host::RgbImage image;
    image.width = 7;
    image.height = 3;
    // The product wraps at 256 (i = 7 gives 259, stored as 3). As 37 is odd, all 63 samples
    // differ, so swapped channels or rows would show.
    for (int i = 0; i < 7 * 3 * 3; ++i) image.rgb.push_back(static_cast<std::uint8_t>(i * 37));
    const fs::path file = dir / "shot.png";
    ASSERT_TRUE(host::writePng(file.string(), image));
    host::RgbImage back;
    ASSERT_TRUE(readPng(file, back));
    EXPECT_EQ(back.width, 7);
    EXPECT_EQ(back.height, 3);
    EXPECT_EQ(back.rgb, image.rgb);
    EXPECT_FALSE(fs::exists(dir / "shot.png.tmp"));
    fs::remove_all(dir);
}

TEST(PngWriter, FailuresReportFalseAndKeepTheEarlierFile) {
    const fs::path dir = scratchDirectory();
    // The parent directory is not created for the caller.
    EXPECT_FALSE(host::writePng((dir / "missing" / "x.png").string(), host::RgbImage{1, 1, {1, 2, 3}}));
    const fs::path file = dir / "kept.png";
    { std::ofstream(file) << "earlier"; }
    EXPECT_FALSE(host::writePng(file.string(), host::RgbImage{}));              // empty image
    // A 2 x 2 image needs 12 bytes and gets 2.
    EXPECT_FALSE(host::writePng(file.string(), host::RgbImage{2, 2, {1, 2}}));  // short pixel data
    std::ifstream in(file);
    std::string content;
    in >> content;
    EXPECT_EQ(content, "earlier");
    fs::remove_all(dir);
}

}  // namespace
