// The FILE screen's head and listing as a user sees them: a name from a file
// shows its bytes as glyphs, row 5 keeps to its columns, and a crowded
// directory keeps to the listing's rows. vorntool info shows the same bytes
// without handing a terminal any control byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/headless_run.h"
#include "tests/support/render_support.h"
#include "tests/support/view_support.h"

namespace {

using view_e2e::row;
using view_e2e::runQuitting;
using view_e2e::snap;

// Overwrites bytes in place: opening for both input and output keeps the rest of the file, but it
// also needs the file to exist. If the open fails, nothing is written and no error is raised.
void patchFile(const std::string& path, std::size_t offset, const std::string& bytes) {
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(static_cast<std::streamoff>(offset));
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A lineage entry: its length byte and 8 character bytes.
std::string entry(const std::string& name) {
    // The name may have at most 8 characters, as a longer one would wrap the unsigned padding
    // count. "OLD" gives \x03, the three letters and five spaces: 9 bytes.
    return std::string(1, static_cast<char>(name.size())) + name + std::string(8 - name.size(), ' ');
}

TEST(FileScreenRows, ControlBytesOfALineageAreShownAsGlyphs) {
    TempDir dir;
    runQuitting(VORN32_PATH, dir, "key G\nkey F\nkey W\ntype PIC\nkey Enter\nkey I\nkey X\n");
    // Line feed, carriage return, bell, backspace, escape and NUL in entry 0.
    const std::string hostile(
        "\x0A\x0D\x07\x08"
        "A\x1B\x00"
        "B",
        8);
    // Replaces the first 27 bytes, three entries of 9. The last claims length 8 but holds only
    // spaces.
    patchFile(dir.file("PIC.vrn"), 0, entry(hostile) + entry("OLD") + "\x08        ");

    // A finished read leaves the FILE screen, so F is pressed again before the snapshot.
    const HeadlessRun run =
        runQuitting(VORN32_PATH, dir, "key F\nkey R\ntype PIC\nkey Enter\nkey F\nsnap file\nkey I\nsnap info\nkey X\n");
    EXPECT_EQ(countLines(run.log, "beep"), 1) << "only the missing temp.vrn\n" << run.log;
    // One glyph for each of the 8 bytes, NUL showing as a blank. The escape byte's arrow is the
    // same glyph that separates lineage names.
    const char* const glyphs = "\u25D9\u266A\u2022\u25D8A\u2190 B";
    const std::string file = snap(dir, "file");
    EXPECT_EQ(row(file, 1), "VORNAX  - VORN32   Rev 2.3");
    EXPECT_EQ(row(file, 6), std::string(glyphs) + " \u2190     OLD \u2190");
    // A line feed acted on instead of drawn would spill the lineage into this row.
    EXPECT_EQ(row(file, 7), "");
    EXPECT_EQ(row(file, 8), "Commands:");
    EXPECT_EQ(row(file, 16), "     PIC");
    const std::string info = snap(dir, "info");
    EXPECT_EQ(row(info, 20), "    Min/Max Depth =    1/  50           Data file : " + std::string(glyphs));
    EXPECT_EQ(row(info, 21), "");
    EXPECT_EQ(row(info, 22), "Cursor :");

    const ToolRun tool = runVorntool({"info", "PIC.vrn"}, dir.path());
    ASSERT_EQ(tool.exitCode, 0) << tool.err;
    EXPECT_NE(tool.out.find("Lineage        \"" + std::string(glyphs) + "\" <- \"OLD\"\n"), std::string::npos)
        << tool.out;
    // Glyphs are UTF-8 bytes from 0x80 up, negative where char is signed, hence the unsigned cast
    // before comparing.
    for (const char c : tool.out) {
        const auto byte = static_cast<unsigned char>(c);
        EXPECT_TRUE(byte >= 0x20 || byte == '\n') << "control byte " << static_cast<int>(byte);
    }
}

TEST(FileScreenRows, ACrowdedDirectoryKeepsTheHeadAndSaysHowManyMore) {
    TempDir dir;
    // Created from N099 down, so creation order cannot pass for the ascending order expected
    // below.
    for (int n = 99; n >= 0; --n) {
        char name[24];
        std::snprintf(name, sizeof name, "N%03d.vrn", n);
        std::ofstream(dir.file(name)).put('x');
    }
    runQuitting(VORN32_PATH, dir, "key F\nsnap file\nkey Q\n");
    const std::string file = snap(dir, "file");
    EXPECT_EQ(row(file, 1), "VORNAX  - VORN32   Rev 2.3");
    EXPECT_EQ(row(file, 3), "                                 FILE Screen");
    const std::string row5 = row(file, 5);
    // The free space varies by host, so only the first 43 columns and the ending are compared.
    EXPECT_EQ(row5.substr(0, 43), "File lineage:" + std::string(30, ' '));
    EXPECT_EQ(row5.substr(row5.size() - 11), " bytes free");
    EXPECT_EQ(row(file, 6), "");
    EXPECT_EQ(row(file, 9), "   R : Read file           P : Read Parent         W : Write file");
    int next = 0;
    // Each field is 10 columns wide, so 8 fill a row. Nine full rows and 6 names in row 25 show 78
    // of the 100, leaving 22.
    for (int r = 16; r <= 25; ++r) {
        std::string expected;
        for (int k = 0; k < (r < 25 ? 8 : 6); ++k, ++next) {
            char field[24];
            std::snprintf(field, sizeof field, "    N%03d  ", next);
            expected += field;
        }
        if (r == 25) expected += "... and 22 more";
        while (expected.back() == ' ') expected.pop_back();
        EXPECT_EQ(row(file, r), expected) << "row " << r;
    }
}

}  // namespace
