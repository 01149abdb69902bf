// Every row of the mode table is what the programs and vorntool show: the
// BIOS mode the program sets for it, the geometry of its pictures, its name
// and colour model in vorntool info, and the range the usage texts give.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "display/mode_table.h"
#include "tests/support/headless_run.h"
#include "tests/support/render_support.h"

namespace {

std::string biosModeLine(const VideoMode& row) {
    char line[16];
    std::snprintf(line, sizeof line, "mode %02Xh", row.graphics.biosMode);
    return line;
}

std::string paletteKind(pc::ColorModel colors) {
    switch (colors) {
        case pc::ColorModel::Dac256: return "Palette        256 DAC triples, ";
        case pc::ColorModel::Palette16: return "Palette        16 EGA palette registers: ";
        case pc::ColorModel::Cga4:
        case pc::ColorModel::Cga2: return "Palette        CGA palette ";
        case pc::ColorModel::Text: break;
    }
    return "<no graphics colour model>";
}

TEST(ModeTableShown, VorntoolRendersAndDescribesEveryModeAsItsRowSays) {
    TempDir dir;
    for (const VideoMode& row : kVideoModes) {
        SCOPED_TRACE(int(row.number));
        const ToolRun render =
            runVorntool(startUpFrameRender(32, row.number, "fixed", 20, {"-o", "M.vrn", "--png", "m.png"}), dir.path());
        ASSERT_EQ(render.exitCode, 0) << render.err;
        RgbPicture png;
        ASSERT_TRUE(readPngFile(dir.file("m.png"), png));
        EXPECT_EQ(png.width, row.graphics.width);
        EXPECT_EQ(png.height, row.graphics.height);

        const ToolRun info = runVorntool({"info", "M.vrn"}, dir.path());
        ASSERT_EQ(info.exitCode, 0) << info.err;
        const std::string size = std::to_string(row.graphics.width) + " x " + std::to_string(row.graphics.height);
        EXPECT_NE(info.out.find("Video mode     " + std::to_string(row.number) + ": " + std::string(row.name) + " (" +
                                size + ")\n"),
                  std::string::npos)
            << info.out;
        EXPECT_NE(info.out.find(paletteKind(row.graphics.colors)), std::string::npos) << info.out;
        EXPECT_NE(info.out.find("Runs tile      yes: " + std::to_string(row.graphics.height) + " rows of " +
                                std::to_string(row.graphics.width) + " columns"),
                  std::string::npos)
            << info.out;
    }
    const ToolRun help = runVorntool({"render", "--help"}, dir.path());
    EXPECT_NE(help.out.find("  N: video mode " + videoModeRange() + "; "), std::string::npos) << help.out;
    const ToolRun beyond = runVorntool(startUpFrameRender(32, kVideoModeCount + 1, "fixed", 20, {}), dir.path());
    EXPECT_EQ(beyond.exitCode, 2);
    EXPECT_NE(beyond.err.find("--mode takes a video mode from " + videoModeRange() + ", not '" +
                              std::to_string(kVideoModeCount + 1) + "'"),
              std::string::npos)
        << beyond.err;
}

// "G" in each mode the INFO screen cycles to sets the row's BIOS mode, and
// the VIEW screen shows the picture at the row's geometry.
TEST(ModeTableShown, TheProgramSetsEachModesBiosModeAndGeometry) {
    TempDir dir;
    std::string script;
    // From the start-up mode 4, Enter on the Video Mode field steps through the table.
    for (int i = 0; i < kVideoModeCount; ++i) {
        // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) about a concatenation here.
        script += "key Enter\nkey G\nsnap g";
        script += std::to_string(i);
        script += "\nkey I\n";
    }
    script += "key Q\n";
    const HeadlessRun run = runHeadless(VORN32_PATH, dir.path(), script);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    int mode = 4;
    std::string log = run.log;
    for (int i = 0; i < kVideoModeCount; ++i) {
        mode = mode % kVideoModeCount + 1;
        const VideoMode& row = *findVideoMode(mode);
        SCOPED_TRACE(mode);
        const std::size_t at = log.find(biosModeLine(row) + "\n");
        ASSERT_NE(at, std::string::npos) << run.log;
        log = log.substr(at + 1);
        RgbPicture snap;
        std::string snapName = "g";
        snapName += std::to_string(i);
        snapName += ".png";
        ASSERT_TRUE(readPngFile(dir.file(snapName), snap));
        EXPECT_EQ(snap.width, row.graphics.width);
        EXPECT_EQ(snap.height, row.graphics.height);
    }
}

}  // namespace
