// The print preview's reader, which takes the stream in pieces.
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

}  // namespace
