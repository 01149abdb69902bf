// vorntool render gives byte-identical --runs output and the same summary with
// --engine plain and --engine fast, whatever --threads says, for both builds,
// both methods, several modes and frames from the start-up frame to deep and
// far-out ones, and whatever instruction set the fixed-point kernels are held to.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/headless_run.h"

namespace {

struct RenderCase {
    const char* build;
    const char* mode;
    const char* method;
    const char* maxDepth;
    const char* center;
    const char* length;
};

// Runs vorntool render with `engine` options (and `environment` settings before
// the command); the runs bytes and the summary line.
std::vector<unsigned char> render(const TempDir& dir, const RenderCase& c, const std::string& engine,
                                  std::string& summary, const std::string& environment = "") {
    const std::string runs = dir.file("runs.bin");
    const std::string out = dir.file("summary.txt");
    const std::string command = environment + std::string(VORNTOOL_PATH) + " render --build " + c.build + " --mode " +
                                c.mode + " --method " + c.method + " --max " + c.maxDepth + " --center=" + c.center +
                                " --length " + c.length + " " + engine + " --runs " + runs + " --summary > " + out;
    const int status = std::system(command.c_str());
    EXPECT_EQ(status, 0) << command;
    summary = readTextFile(out);
    return readBinaryFile(runs);
}

TEST(FastVorntoolTest, PlainAndFastEnginesWriteTheSameRuns) {
    const RenderCase cases[] = {
        {"32", "4", "fixed", "50", "-0.3,0", "4"},
        {"16", "4", "fixed", "50", "-0.3,0", "4"},
        {"32", "1", "real", "1000", "-0.3,0", "4"},
        {"16", "3", "real", "8191", "-0.15,0.05", "0.6"},
        {"32", "2", "fixed", "8191", "-1.25,0.2", "0.3"},
        {"16", "1", "fixed", "2000", "-0.7435669,0.1314023", "0.0000156"},
        {"32", "5", "real", "3000", "-0.743643887037151,0.131825904205330", "1e-11"},
        {"16", "6", "fixed", "700", "0.2855,0.0115", "0.002"},
        {"32", "4", "fixed", "100", "9.5,-12.25", "6"},
        {"16", "4", "real", "100", "9.5,-12.25", "6"},
    };
    TempDir dir;
    for (const RenderCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "build " << c.build << ", mode " << c.mode << ", " << c.method << ", max "
                                        << c.maxDepth << ", centre " << c.center << ", length " << c.length);
        std::string plainSummary;
        const std::vector<unsigned char> plain = render(dir, c, "--engine plain", plainSummary);
        ASSERT_FALSE(plain.empty());
        for (const char* engine : {"", "--engine fast", "--engine fast --threads 1", "--engine=fast --threads=3"}) {
            std::string summary;
            const std::vector<unsigned char> fast = render(dir, c, engine, summary);
            EXPECT_EQ(summary, plainSummary) << engine;
            EXPECT_TRUE(fast == plain) << engine << ": the runs differ (" << fast.size() << " bytes against "
                                       << plain.size() << ")";
        }
        if (std::string(c.method) != "fixed") continue;
        // Every instruction set the fixed-point kernels can be held to, by option
        // and by environment (levels the CPU lacks fall to its best).
        const char* const lowered[][2] = {{"--simd avx512", ""},
                                          {"--simd avx2 --threads 2", ""},
                                          {"--simd scalar", ""},
                                          {"", "VORNAX_SIMD=avx2 "},
                                          {"--threads 1", "VORNAX_SIMD=scalar "}};
        for (const auto& l : lowered) {
            std::string summary;
            const std::vector<unsigned char> fast = render(dir, c, l[0], summary, l[1]);
            EXPECT_EQ(summary, plainSummary) << l[1] << l[0];
            EXPECT_TRUE(fast == plain) << l[1] << l[0] << ": the runs differ";
        }
    }
}

}  // namespace
