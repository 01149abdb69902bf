// The deep renderer on the row pool, in process (so that the thread checker
// sees its workers and its writer): the counts and the PNG are the same
// bytes on one worker and on several, with a picture's colours.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/headless_run.h"
#include "tools/deep_render.h"

namespace {

std::vector<char> bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(DeepRender, TheSameBytesOnOneWorkerAndOnSeveral) {
    TempDir dir;
    // A shallow frame of the seahorse valley (doubles) and one beside i (mixed).
    const DeepLocation locations[] = {
        {"-0.743643887037158704752191506114774", "0.131825904205311970493132056385139", "1e-20", 20000, 40, 24},
        {"0", "1", "2.5e-400", 3000, 40, 24},
    };
    static PictureColors colors;
    for (int c = 0; c < 256; ++c) colors.srgb[static_cast<std::size_t>(c)] = {static_cast<std::uint8_t>(c), 0, 255};
    for (std::size_t d = 0; d < colors.indexOfDepth.size(); ++d) colors.indexOfDepth[d] = static_cast<std::uint8_t>(d);
    for (const DeepLocation& location : locations) {
        DeepEngine engine;
        std::string error;
        ASSERT_TRUE(engine.prepare(location, {}, std::int64_t{1} << 30, nullptr, error)) << error;
        std::vector<std::vector<char>> outputs;
        for (const int threads : {1, 4}) {
            DeepRenderJob job;
            job.engine = &engine;
            job.colors = &colors;
            job.threads = threads;
            job.pngPath = dir.file("t" + std::to_string(threads) + ".png");
            job.countsPath = dir.file("t" + std::to_string(threads) + ".counts");
            int rowsSeen = 0;
            ASSERT_TRUE(renderDeepPicture(
                job, [&](int done, int) { rowsSeen = done; }, error))
                << error;
            EXPECT_EQ(rowsSeen, location.height);
            outputs.push_back(bytesOf(job.pngPath));
            outputs.push_back(bytesOf(job.countsPath));
        }
        EXPECT_EQ(outputs[0], outputs[2]);
        EXPECT_EQ(outputs[1], outputs[3]);
        EXPECT_EQ(outputs[1].size(), 16u + 40 * 24 * 4);
    }
}

}  // namespace
