// The print preview's reader, which takes the stream in pieces, and its PNG
// writer, whose shortcut for repeated rows must give libpng's own bytes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tools/print_preview_page.h"
#include "tools/print_preview_stream.h"

namespace {

struct Mark {
    char kind;  // 'r' raster row, 'c' character
    int x, y, size;
    std::string bytes;
    bool operator==(const Mark&) const = default;
};

class RecordedMarks : public PreviewMarks {
public:
    void rasterRow(int x, int y, int dotSize, const std::uint8_t* bytes, std::size_t count) override {
        marks.push_back({'r', x, y, dotSize, std::string(reinterpret_cast<const char*>(bytes), count)});
    }
    void character(int x, int baseline, std::uint8_t code) override {
        marks.push_back({'c', x, baseline, 0, std::string(1, static_cast<char>(code))});
    }
    std::vector<Mark> marks;
};

// Pages of `stream` as marks; the error, if any, in `error`.
std::vector<std::vector<Mark>> readPages(const std::string& stream, std::string& error) {
    std::FILE* file = std::tmpfile();
    std::fwrite(stream.data(), 1, stream.size(), file);
    std::rewind(file);
    PrintStreamReader reader(file);
    std::vector<std::vector<Mark>> pages;
    for (RecordedMarks page; reader.nextPage(page); page.marks.clear()) pages.push_back(page.marks);
    error = reader.error();
    std::fclose(file);
    return pages;
}

TEST(PrintPreviewReader, RasterDataAcrossTheReadBuffersEnd) {
    // Text up to just before 64 KiB, so that the raster header and its data
    // lie across the point where the reader fetches the next piece.
    for (std::size_t before : {65530u, 65536u - 8u, 65536u - 3u, 65536u}) {
        SCOPED_TRACE(before);
        std::string data(300, '\0');
        for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7 + 1);
        data[100] = 0x0C;  // a form feed in the data is data
        const std::string stream =
            "\x1B"
            "E" +
            std::string(before, 'a') +
            "\x1B"
            "*b300W" +
            data + "\x0C";
        std::string error;
        const auto pages = readPages(stream, error);
        ASSERT_EQ(error, "");
        ASSERT_EQ(pages.size(), 1u);
        ASSERT_EQ(pages[0].size(), before + 1);
        EXPECT_EQ(pages[0].back(), (Mark{'r', 0, 37, 4, data}));
        EXPECT_EQ(pages[0][1], (Mark{'c', 30, 37, 0, "a"}));
    }
}

TEST(PrintPreviewReader, PagesEndAtFormFeedsResetsOfMarkedPagesAndTheEnd) {
    std::string error;
    const auto pages = readPages(
        "\x0C"
        "\x1B"
        "E"
        "x\r\ny"
        "\x1B"
        "E"
        "\x1B"
        "*p5x7Y"
        "z",
        error);
    ASSERT_EQ(error, "");
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_TRUE(pages[0].empty());
    EXPECT_EQ(pages[1], (std::vector<Mark>{{'c', 0, 37, 0, "x"}, {'c', 0, 87, 0, "y"}}));
    EXPECT_EQ(pages[2], (std::vector<Mark>{{'c', 5, 7, 0, "z"}}));

    EXPECT_EQ(readPages("ab\x1B"
                        "*b9W1234",
                        error)
                  .size(),
              0u);
    EXPECT_EQ(error, "byte 2: ESC *b9W: the stream ends inside its raster data");
}

// A PNG written to memory through writeGreyRows.
std::vector<std::uint8_t> png(const std::vector<std::vector<std::uint8_t>>& rows, bool shortcut) {
    std::FILE* file = std::tmpfile();
    EXPECT_TRUE(writeGreyRows(
        file, static_cast<int>(rows[0].size()), static_cast<int>(rows.size()),
        [&](int y) { return rows[static_cast<std::size_t>(y)].data(); }, shortcut));
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::ftell(file)));
    std::rewind(file);
    EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), file), bytes.size());
    std::fclose(file);
    return bytes;
}

TEST(PrintPreviewPng, RepeatedRowsGiveTheBytesOfLibpngsOwnSearch) {
    // Paper, ink, a grey band, rows of marks, each repeated, in the order a
    // stacked preview has them.
    std::vector<std::vector<std::uint8_t>> rows;
    const auto add = [&](std::vector<std::uint8_t> row, int times) {
        for (int i = 0; i < times; ++i) rows.push_back(row);
    };
    std::vector<std::uint8_t> marked(500, kPaper);
    for (std::size_t x = 0; x < marked.size(); x += 3) marked[x] = kInk;
    std::vector<std::uint8_t> edge(500, kInk);
    edge[0] = kPaper;
    add(std::vector<std::uint8_t>(500, kPaper), 40);
    add(marked, 5);
    add(std::vector<std::uint8_t>(500, kInk), 7);
    add(edge, 3);
    add(std::vector<std::uint8_t>(500, kGapGrey), 4);
    add(std::vector<std::uint8_t>(500, 1), 3);
    add(std::vector<std::uint8_t>(500, 0x80 + 1), 3);
    add(marked, 1);
    add(std::vector<std::uint8_t>(500, kPaper), 30);
    EXPECT_EQ(png(rows, true), png(rows, false));
}

}  // namespace
