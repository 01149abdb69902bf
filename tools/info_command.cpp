// vorntool info FILE.vrn: every field of a data file in words, its blocks,
// and whether its runs tile the picture of its video mode.
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "core/constants.h"
#include "core/display_state.h"
#include "core/picture_state.h"
#include "core/run_store.h"
#include "display/mode_table.h"
#include "files/data_file_load.h"
#include "pc/cp437.h"
#include "tools/commands.h"
#include "tools/data_file_tool.h"

namespace {

void field(const char* label, const std::string& value) { std::printf("%-14s %s\n", label, value.c_str()); }

// 17 significant digits are enough to get the same double back; 0.1 appears as
// 0.10000000000000001.
std::string number(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// A name as the screens show it: every byte as its code page 437 glyph (in
// UTF-8), so that a control byte in a file never reaches the terminal.
std::string glyphText(const std::string& bytes) {
    std::string text;
    // char may be signed, so without the cast a byte from 128 up could arrive as a negative
    // number.
    for (const char c : bytes) pc::appendCp437AsUtf8(text, static_cast<std::uint8_t>(c));
    return text;
}

std::string lineageText(const ScreenRecord& record) {
    std::string text;
    for (int k = 0; k < kLineageEntries; ++k) {
        const FileName entry = record.lineage[k];
        // The list ends at the first blank entry, and entries after it are not shown. Two names
        // come out as "A" <- "B".
        if (isBlank(entry)) break;
        if (!text.empty()) text += " <- ";
        // Appended piece by piece: GCC's -Wrestrict misreads "literal" + temporary.
        text += '"';
        text += glyphText(entry.str());
        text += '"';
    }
    return text.empty() ? "none (entry 0 is blank)" : text;
}

// Days since 1 March 0000 of a civil date (for the time between two stamps).
long dayNumber(int year, int month, int day) {
    // January and February count as the end of the year before, which puts a leap day last in its
    // year, where it shifts no other month.
    if (month <= 2) --year;
    // The calendar repeats every 400 years, which are 146097 days.
    const long era = year / 400;
    const long yearOfEra = year - era * 400;
    // Months are numbered from March = 0 to February = 11, and (153 * m + 2) / 5 gives the days
    // before month m: for April 155 / 5 = 31.
    const long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    return era * 146097 + yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
}

// Only the difference of two results has a use. Each day counts as 86400 seconds, with no regard
// to time zones or clock changes.
long stampSeconds(const DateStamp& s) {
    return dayNumber(1900 + s.year, s.month, s.day) * 86400L + s.hour * 3600L + s.minute * 60L + s.second;
}

std::string stampText(const DateStamp& s) {
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", 1900 + s.year, s.month, s.day, s.hour, s.minute,
                  s.second);
    return text;
}

// Prints count bytes that lie stride apart: a stride of 3 over colour triples shows the first byte
// of each, a stride of 1 shows neighbours.
std::string hexBytes(const std::uint8_t* bytes, int count, int stride) {
    std::string text;
    char two[4];
    for (int i = 0; i < count; ++i) {
        std::snprintf(two, sizeof two, "%02X", bytes[i * stride]);
        if (i > 0) text += ' ';
        text += two;
    }
    return text;
}

std::string paletteText(const ScreenRecord& record, pc::ColorModel colors) {
    const std::uint8_t* triples = &record.palette[0][0];
    if (colors == pc::ColorModel::Cga4 || colors == pc::ColorModel::Cga2)
        return "CGA palette " + std::to_string(record.palette[1][0] & 1) + " (bit 0 of the R byte of triple 1)";
    // Here the first byte of each of the first 16 triples holds the register value.
    if (colors == pc::ColorModel::Palette16) return "16 EGA palette registers: " + hexBytes(triples, 16, 3);
    // Each triple is packed into one number, so 1, 2, 3 becomes 0x010203, and the set keeps equal
    // colours once.
    std::set<std::uint32_t> distinct;
    for (int i = 0; i < 256; ++i)
        distinct.insert(
            static_cast<std::uint32_t>(record.palette[i][0] << 16 | record.palette[i][1] << 8 | record.palette[i][2]));
    return "256 DAC triples, " + std::to_string(distinct.size()) + " distinct colours";
}

// The saved colour map over the depths the picture can hold (0 to maxDepth).
std::string colorMapText(const ScreenRecord& record) {
    const int deepest = record.maxDepth;
    std::set<int> colours;
    // Depth 0 is left out because the text gives its colour separately.
    for (int d = 1; d <= deepest; ++d) colours.insert(record.colorMap[d]);
    std::string text = "depth 0 -> " + std::to_string(record.colorMap[0]) + ", depths 1 to " + std::to_string(deepest) +
                       " -> " + std::to_string(colours.size()) + " colour indices";
    // The list of bytes stops at 16 depths, while the count of colours covers them all.
    const int shown = deepest < 16 ? deepest : 16;
    text += " (depths 1 to " + std::to_string(shown) + ": " + hexBytes(&record.colorMap[1], shown, 1) + ")";
    return text;
}

// What the runs of the chain make of the mode's rows and columns.
struct RunSurvey {
    long long pixels = 0;
    std::vector<long long> counted = std::vector<long long>(kHistogramSize);  // 64 KB: kept off the stack
    int completeRows = 0;
    long long leftover = 0;  // pixels after the last complete row
    int crossedRow = -1;     // first row whose end a run crosses
};

// Reads the chain from its first block and adds up the runs row by row. It sets the shared
// currentBlock and does not put it back afterwards.
RunSurvey surveyRuns(int columns) {
    RunSurvey survey;
    currentBlock = firstBlock;
    std::uint16_t pos = 0;
    DepthRun run{};
    long long inRow = 0;
    while (readNextRun(pos, run)) {
        survey.pixels += run.count;
        // The remainder keeps the index inside the table, whatever depth a run carries.
        survey.counted[run.depth % kHistogramSize] += run.count;
        inRow += run.count;
        if (inRow >= columns) {
            // With 320 columns, runs of 300 and 40 make 340: the second crosses the end of row 0
            // and 20 pixels go over to row 1. The row number is taken before the count goes up, so
            // it starts from 0.
            if (inRow > columns && survey.crossedRow < 0) survey.crossedRow = survey.completeRows;
            ++survey.completeRows;
            inRow -= columns;
        }
    }
    survey.leftover = inRow;
    return survey;
}

}  // namespace

// Prints the fields from the held record once the file is loaded, then walks the runs to compare
// them with what the record claims.
int infoCommand(int argc, char** argv) {
    const int usage = checkFileArguments(argc, argv, 1,
                                         "usage: vorntool info FILE.vrn\n"
                                         "  describes a data file field by field\n"
                                         "  --help  print this usage and exit\n");
    if (usage >= 0) return usage;
    const std::string path = argv[1];
    std::string error;
    StagedDataFile staged;
    if (!startBatchProgram(error) || !loadHostDataFile(path, staged, error)) {
        std::fprintf(stderr, "vorntool info: %s\n", error.c_str());
        return 1;
    }
    // Refers to the program's own record, which the load has just filled.
    const ScreenRecord& record = *screenRecord;
    const int mode = record.videoMode;
    const VideoMode* shown = findVideoMode(mode);
    if (shown == nullptr) {  // the load refuses such a file; never read past the table
        std::fprintf(stderr, "vorntool info: %s: refused: the picture has no graphics mode\n", path.c_str());
        return 1;
    }
    const VideoMode& row = *shown;
    const int columns = row.graphics.width, rows = row.graphics.height;

    // Taken from record 1 as it was read, because the held record's count is the one of the blocks
    // in memory and the two may differ.
    const int fileBlockCount = staged.record().blockCount;
    const int blocks = record.blockCount;
    // The 1 added is for record 1, which takes up as many bytes as a block.
    field("File", path + ": " + std::to_string((blocks + 1) * static_cast<long long>(kBufferBytes)) +
                      " bytes read, record 1 and " + std::to_string(blocks) + (blocks == 1 ? " block" : " blocks"));
    field("Lineage", lineageText(record));
    field("Block count", std::to_string(blocks) + " (record 1 says " + std::to_string(fileBlockCount) + ")");
    field("Video mode", std::to_string(mode) + ": " + std::string(row.name) + " (" + std::to_string(columns) + " x " +
                            std::to_string(rows) + ")");
    const int method = record.computeMode;
    field("Compute mode", std::to_string(method) + ": " + std::string(computeModeNames[method]));
    const double x = record.centerX, y = record.centerY, length = record.frameLength;
    // The sign is printed as the operator between the parts, so -0.5 reads "- 0.5i" and not "+
    // -0.5i".
    field("Frame",
          "centre " + number(x) + (y < 0 ? " - " : " + ") + number(y < 0 ? -y : y) + "i, length " + number(length));
    const int minimum = record.minDepth, maximum = record.maxDepth;
    field("Depths", "minimum " + std::to_string(minimum) + ", maximum " + std::to_string(maximum));
    const DateStamp start = record.startStamp, end = record.endStamp;
    field("Started", stampText(start));
    // Negative when the end stamp lies before the start stamp; it is printed as it is.
    const long seconds = stampSeconds(end) - stampSeconds(start);
    const char* unit = seconds == 1 || seconds == -1 ? " second" : " seconds";
    field("Completed", stampText(end) + " (" + std::to_string(seconds) + unit + " after the start)");
    field("Palette", paletteText(record, row.graphics.colors));

    // The sum is wider than the single counts, so adding them all up cannot overflow.
    long long histogramSum = 0;
    int depthsInUse = 0;
    for (int d = 0; d < kHistogramSize; ++d) {
        const std::int32_t count = record.histogram[d];
        histogramSum += count;
        if (count != 0) ++depthsInUse;
    }
    field("Histogram",
          std::to_string(histogramSum) + " pixels counted, " + std::to_string(depthsInUse) + " depths in use");

    field("Colour map", colorMapText(record));

    std::string used;
    // Follows the links of the chain itself and leaves currentBlock alone.
    for (const DataBlock* block = firstBlock; block != nullptr; block = block->next) {
        if (!used.empty()) used += ", ";
        used += std::to_string(block->image.used);
    }
    field("Blocks", std::to_string(blocks) + ", run bytes used: " + used);

    const RunSurvey survey = surveyRuns(columns);
    // The pixel total alone would not do: a 320 x 200 picture can hold 64000 pixels and still have
    // a run that reaches over a row's end.
    const bool tiles = survey.crossedRow < 0 && survey.leftover == 0 && survey.completeRows == rows;
    std::string tiling;
    if (tiles) {
        tiling = "yes: " + std::to_string(rows) + " rows of " + std::to_string(columns) + " columns";
    } else {
        tiling = "no: " + std::to_string(survey.pixels) + " pixels make " + std::to_string(survey.completeRows) +
                 " rows of " + std::to_string(columns) + " columns (the mode has " + std::to_string(rows) + ")";
        if (survey.leftover != 0) tiling += ", then " + std::to_string(survey.leftover) + " pixels";
        if (survey.crossedRow >= 0) tiling += "; a run crosses the end of row " + std::to_string(survey.crossedRow);
    }
    field("Runs tile", tiling);
    // Compared depth by depth, since equal totals could hide one pixel too many at depth 5 and one
    // too few at depth 6.
    bool matches = true;
    for (int d = 0; d < kHistogramSize; ++d)
        if (survey.counted[d] != record.histogram[d]) matches = false;
    field("Counts", matches ? std::string("counts exactly the pixels of the runs")
                            : "differs from the runs, which hold " + std::to_string(survey.pixels) + " pixels");
    // Runs that do not tile or counts that differ are findings in the report, not failures, so the
    // exit code stays 0.
    return 0;
}
