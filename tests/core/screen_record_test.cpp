// The ScreenRecord and DateStamp as memory images: offsets, blank lineage
// entries, the bytes of a real, and the stamp's year byte.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "core/beep_stamp.h"
#include "core/frame_state.h"
#include "core/screen_record.h"
#include "tests/support/shell_support.h"

namespace {

// Each expected offset is the previous one plus that field's size, so one widened field or one
// padding byte shifts everything after it. The reals at 462, 470 and 478 are not on multiples of
// 8, which holds only while the struct is packed. For example, the histogram's 8192 counts of 4
// bytes run from 1270 to 34038, where colorMap starts.
TEST(ScreenRecordLayout, FieldsSitAtTheirFileOffsets) {
    struct Field {
        const char* name;
        std::size_t offset, expected;
    };
    const Field fields[] = {
        {"lineage", offsetof(ScreenRecord, lineage), 0},
        {"blockCount", offsetof(ScreenRecord, blockCount), 459},
        {"videoMode", offsetof(ScreenRecord, videoMode), 460},
        {"computeMode", offsetof(ScreenRecord, computeMode), 461},
        {"centerX", offsetof(ScreenRecord, centerX), 462},
        {"centerY", offsetof(ScreenRecord, centerY), 470},
        {"frameLength", offsetof(ScreenRecord, frameLength), 478},
        {"minDepth", offsetof(ScreenRecord, minDepth), 486},
        {"maxDepth", offsetof(ScreenRecord, maxDepth), 488},
        {"startStamp", offsetof(ScreenRecord, startStamp), 490},
        {"endStamp", offsetof(ScreenRecord, endStamp), 496},
        {"palette", offsetof(ScreenRecord, palette), 502},
        {"histogram", offsetof(ScreenRecord, histogram), 1270},
        {"colorMap", offsetof(ScreenRecord, colorMap), 34038},
        {"unused tail", offsetof(ScreenRecord, unused), 42230},
    };
    for (const Field& f : fields) EXPECT_EQ(f.offset, f.expected) << f.name;
    // The sizes catch what offsets cannot: padding or growth after the last field. The tail takes
    // 45056 - 42230 = 2826 bytes.
    EXPECT_EQ(sizeof(ScreenRecord), 45056u);
    EXPECT_EQ(sizeof(DateStamp), 6u);
    EXPECT_EQ(sizeof(FileName), 9u);

    // Entry k of the lineage at 9k, histogram[d] at 1270 + 4d, colorMap[d] at 34038 + d.
    ScreenRecord record{};
    const auto* base = reinterpret_cast<const unsigned char*>(&record);
    // The last elements pin the array lengths and strides: lineage[50] starts at 450 and its 9
    // bytes end at 459, exactly where blockCount begins.
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(&record.lineage[50]) - base, 450);
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(&record.histogram[8191]) - base, 1270 + 4 * 8191);
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(&record.colorMap[8191]) - base, 34038 + 8191);
}

TEST(ScreenRecordLayout, MultiByteFieldsAreLittleEndianInTheImage) {
    ScreenRecord record{};
    record.maxDepth = 0x1FFF;
    // A negative value shows the field is signed: -2 is stored as 0xFFFE, low byte FE first.
    record.minDepth = -2;
    // Four different byte values, so any swapped order shows. Element 1 lies at 1270 + 4 = 1274.
    record.histogram[1] = 0x01020304;
    const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
    EXPECT_EQ(bytes[488], 0xFF);
    EXPECT_EQ(bytes[489], 0x1F);
    EXPECT_EQ(bytes[486], 0xFE);
    EXPECT_EQ(bytes[487], 0xFF);
    const unsigned char histogramBytes[] = {0x04, 0x03, 0x02, 0x01};
    EXPECT_EQ(std::memcmp(bytes + 1274, histogramBytes, 4), 0);
}

TEST(ScreenRecordLayout, StartUpCentreIsTheBinary64NearestToMinusPointThree) {
    ScreenRecord record{};
    // The global is read as it stands, with no set-up here, so the test depends on nothing having
    // moved the centre earlier in the process.
    record.centerX = centerX;  // what writeDataFile copies in
    const unsigned char expected[] = {0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0xD3, 0xBF};
    EXPECT_EQ(std::memcmp(reinterpret_cast<const unsigned char*>(&record) + 462, expected, 8), 0);
}

TEST(Lineage, BlankIsLengthEightWithEightSpacesOnly) {
    FileName entry{};
    setBlank(entry);
    EXPECT_EQ(entry.length, 8);
    EXPECT_EQ(std::memcmp(entry.text, "        ", 8), 0);
    EXPECT_TRUE(isBlank(entry));

    // A shorter entry of blanks is a name, not the end of the list.
    entry.length = 3;
    // The text still holds eight spaces, so the length alone decides this result.
    EXPECT_FALSE(isBlank(entry));
    FileName empty{};
    EXPECT_FALSE(isBlank(empty));
}

TEST(Lineage, BytesAfterTheNameAreIgnoredWhenComparing) {
    FileName a{}, b{};
    a.assign("SEA");
    b.assign("SEA");
    // The two tails differ on purpose: a comparison of all nine bytes would call these equal names
    // different.
    std::memset(a.text + 3, 'x', 5);
    std::memset(b.text + 3, 0, 5);
    EXPECT_EQ(a.length, 3);
    EXPECT_TRUE(a == b);
    EXPECT_EQ(a.str(), "SEA");
    b.assign("SEAHORSES");  // cut to the capacity
    EXPECT_EQ(b.str(), "SEAHORSE");
    EXPECT_FALSE(a == b);
}

TEST(TakeStamp, FillsTheSixBytesFromTheClock) {
    // This sets the clock that takeStamp reads, so it has to come first.
    useScript("");
    DateStamp stamp{};
    takeStamp(stamp);  // the test clock: 2000-01-02 03:04:05.06
    // The year is stored as 2000 - 1900 = 100. The clock's hundredths have no field in the stamp.
    EXPECT_EQ(stamp.year, 100);
    EXPECT_EQ(stamp.month, 1);
    EXPECT_EQ(stamp.day, 2);
    EXPECT_EQ(stamp.hour, 3);
    EXPECT_EQ(stamp.minute, 4);
    EXPECT_EQ(stamp.second, 5);
}

TEST(TakeStamp, YearByteCountsFrom1900AndStopsAt2155) {
    struct Case {
        const char* clock;
        int yearByte;
    };
    // 2155 gives 255, the most a byte holds. The later years must stay there: plain truncation
    // would turn 2156 into 0 and 2300 into 144.
    const Case cases[] = {
        {"1980-01-01T00:00:00.00", 80},  {"1999-12-31T23:59:59.99", 99},  {"2000-01-01T00:00:00.00", 100},
        {"2155-12-31T23:59:59.00", 255}, {"2156-01-01T00:00:00.00", 255}, {"2300-06-15T12:00:00.00", 255},
    };
    for (const Case& c : cases) {
        useScript("", c.clock);
        DateStamp stamp{};
        takeStamp(stamp);
        EXPECT_EQ(stamp.year, c.yearByte) << c.clock;
    }
}

}  // namespace
