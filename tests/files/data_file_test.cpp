// Writing and reading data files: framing, the copies in and out of the
// ScreenRecord, names on disk, and refusals that change nothing.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>

#include "core/color_state.h"
#include "core/frame_state.h"
#include "core/picture_state.h"
#include "core/run_store.h"
#include "core/settings.h"
#include "display/mode_table.h"
#include "files/data_file.h"
#include "files/data_file_load.h"
#include "pc/test_hooks.h"
#include "tests/support/files_support.h"

namespace {

namespace fs = std::filesystem;

using DataFileTest = FilesTest;

// Directory iteration has no defined order, so the names are sorted and can be compared with a
// fixed list. The path is relative, so the result covers whatever directory the test is running
// in.
std::vector<std::string> directoryNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(".")) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Zero means success, so the result starts at 0xFFFF: a read that returned without setting it
// would count as a failure, not as a good read.
std::uint16_t readFile(const std::string& name) {
    std::uint16_t result = 0xFFFF;
    readDataFile(name, result);
    return result;
}

TEST_F(DataFileTest, ThreeBlocksAreFourRecordsEndedByAZeroLink) {
    storePictureOfBlocks(3);
    const ProgramState written = captureState();
    ASSERT_TRUE(writeDataFileChecked("A"));

    const std::vector<unsigned char> bytes = fileBytes("A.vrn");
    ASSERT_EQ(bytes.size(), 180224u);
    // Record 0 is the ScreenRecord, so block k starts at k * 45056. Its first two bytes are the
    // used count and the next four the link, which puts the link of block 1 at 45058. Only the
    // last block may have all four bytes zero, because that is what ends the chain.
    for (int block = 1; block <= 3; ++block) {
        const unsigned char* link = &bytes[static_cast<std::size_t>(block) * kBufferBytes + 2];
        const bool zero = link[0] == 0 && link[1] == 0 && link[2] == 0 && link[3] == 0;
        EXPECT_EQ(zero, block == 3) << "block " << block;
    }

    // The store is emptied first, so the three blocks found after the read can only have come from
    // the file.
    resetRunStore();
    ASSERT_EQ(readFile("A"), 0);
    EXPECT_EQ(screenRecord->blockCount, 3);
    const ProgramState read = captureState();
    ASSERT_EQ(read.blocks.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
        // The used count and the runs it covers come back; the link bytes are the file's.
        std::uint16_t used = 0;
        // The used count says how far the runs reach from byte 6, just after the count and the
        // link. Bytes beyond it are not compared, since they carry no runs.
        std::memcpy(&used, written.blocks[k].data(), 2);
        ASSERT_EQ(std::memcmp(read.blocks[k].data(), written.blocks[k].data(), 2), 0) << "block " << k;
        EXPECT_TRUE(
            std::equal(read.blocks[k].begin() + 6, read.blocks[k].begin() + 6 + used, written.blocks[k].begin() + 6))
            << "block " << k;
    }
}

TEST_F(DataFileTest, ReadTakesOverTheFileAndWriteStoresWhatIsLive) {
    storeTestPicture(3);
    // These values are exact in binary, so they can be compared with EXPECT_EQ after the round
    // trip without a tolerance.
    centerX = -0.75;
    centerY = 0.125;
    frameLength = 0.5;
    palette[7][1] = 33;
    colorMap[9] = 200;
    // Depth and compute mode are set in the record, while the centre, length and colours above are
    // set in the live variables. The write has to keep the record's own 700 and 0 and copy the
    // live values in beside them.
    screenRecord->maxDepth = 700;
    screenRecord->computeMode = 0;
    ASSERT_TRUE(writeDataFileChecked("PIC"));
    const ProgramState atWriting = captureState();

    // Another state entirely, then the file again.
    storeTestPicture(5, -1, 3, 99);
    // Each value checked below is moved away from what was written, so a field the read forgot
    // would show up as 0, 50 or 1 instead of passing by accident.
    centerX = centerY = 0.0;
    frameLength = 4.0;
    palette[7][1] = 0;
    colorMap[9] = 1;
    videoMode = 4;
    maxDepth = 50;
    computeMode = kIntegers;
    pictureValid = false;

    ASSERT_EQ(readFile("PIC"), 0);
    EXPECT_EQ(centerX, -0.75);
    EXPECT_EQ(centerY, 0.125);
    EXPECT_EQ(frameLength, 0.5);
    EXPECT_EQ(palette[7][1], 33);
    EXPECT_EQ(colorMap[9], 200);
    EXPECT_EQ(videoMode, 3);
    EXPECT_EQ(maxDepth, 700);
    EXPECT_EQ(computeMode, 0);
    EXPECT_TRUE(pictureValid);
    EXPECT_EQ(captureState().blocks, atWriting.blocks);
    EXPECT_EQ(lineageText(), "PIC");

    // Colours changed after the read are what the next write stores.
    colorMap[9] = 17;
    centerX = 1.5;
    ASSERT_TRUE(writeDataFileChecked("PIC"));
    const std::vector<unsigned char> bytes = fileBytes("PIC.vrn");
    EXPECT_EQ(bytes[offsetof(ScreenRecord, colorMap) + 9], 17);
    double storedX = 0;
    std::memcpy(&storedX, &bytes[offsetof(ScreenRecord, centerX)], sizeof storedX);
    EXPECT_EQ(storedX, 1.5);
}

TEST_F(DataFileTest, EachWriteShiftsTheLineageUnlessTheNameIsEntryZeroOrTemp) {
    struct Step {
        const char* name;
        const char* lineage;
    };
    // The steps build on each other, so their order matters. "temp" after "B,A" overwrites entry 0
    // and B is lost; "TEMP" does the same to "temp". "Temp" is neither spelling, so it shifts the
    // list like an ordinary name, and repeating it changes nothing because it is already entry 0.
    const Step steps[] = {
        {"A", "A"},
        {"A", "A"},
        {"B", "B,A"},
        {"temp", "temp,A"},
        {"TEMP", "TEMP,A"},
        {"Temp", "Temp,TEMP,A"},
        {"Temp", "Temp,TEMP,A"},
        {"C", "C,Temp,TEMP,A"},
    };
    storeTestPicture(4, 10);
    for (const Step& step : steps) {
        ASSERT_TRUE(writeDataFileChecked(step.name));
        EXPECT_EQ(lineageText(), step.lineage) << "after writing " << step.name;
    }
    // "temp", "TEMP" and "Temp" are one file on disk.
    EXPECT_EQ(directoryNames(), (std::vector<std::string>{"A.vrn", "B.vrn", "C.vrn", "temp.vrn"}));
}

// After write n, counted from 0, name Nk stands at index n - k. At n = 50 the first name has
// reached index 50, the last place, and at n = 51 it drops out and N1 takes that place.
TEST_F(DataFileTest, FiftyOneNamesFillTheLineageAndTheFiftySecondPushesTheFirstOut) {
    storeTestPicture(4, 2);
    for (int n = 0; n < 52; ++n) {
        // Not "N" + a temporary: GCC's -Wrestrict misreads that in Release.
        const std::string name = std::string("N").append(std::to_string(n));
        ASSERT_TRUE(writeDataFileChecked(name));
        if (n == 50) {
            EXPECT_EQ(screenRecord->lineage[50].str(), "N0");
            EXPECT_EQ(screenRecord->lineage[0].str(), "N50");
        }
    }
    EXPECT_EQ(screenRecord->lineage[50].str(), "N1");
    EXPECT_EQ(screenRecord->lineage[0].str(), "N51");
    // A read brings the lineage stored in the file, whatever the file is called now.
    fs::copy_file("N51.vrn", "OTHER.vrn");
    ASSERT_EQ(readFile("OTHER"), 0);
    EXPECT_EQ(screenRecord->lineage[0].str(), "N51");
}

TEST_F(DataFileTest, NamesAreCutToEightAndMatchOnDiskWithoutCase) {
    storeTestPicture(4, 5);
    ASSERT_TRUE(writeDataFileChecked("LONGNAMES9"));
    EXPECT_EQ(lineageText(), "LONGNAME");
    ASSERT_TRUE(fs::exists("LONGNAME.vrn"));
    // Reading cuts the name the same way as writing: "LONGNAMEXYZ" becomes "LONGNAME" and finds
    // the file that "LONGNAMES9" created.
    ASSERT_EQ(readFile("LONGNAMEXYZ"), 0);

    // A file written elsewhere in upper case is found by any spelling, and a
    // write replaces it under its own name instead of adding a second file.
    fs::rename("LONGNAME.vrn", "TEMP.VRN");
    ASSERT_EQ(readFile("temp"), 0);
    ASSERT_EQ(readFile("Temp"), 0);
    ASSERT_TRUE(writeDataFileChecked("temp"));
    EXPECT_EQ(directoryNames(), std::vector<std::string>{"TEMP.VRN"});
    // A new name is created as typed, with ".vrn".
    ASSERT_TRUE(writeDataFileChecked("MiXed"));
    EXPECT_TRUE(fs::exists("MiXed.vrn"));
    EXPECT_EQ(keyboard().beeps, 0);
}

TEST_F(DataFileTest, AMissingFileBeepsAndChangesNothing) {
    storeTestPicture(4, 20);
    // A recognisable entry in the lineage, so that a refused read which had already touched the
    // record would show in the comparison of states.
    screenRecord->lineage[0].assign("HELD");
    const ProgramState before = captureState();
    for (const char* name : {"NOPE", "", "        ", "no/such/dir"}) {
        keyboard().beeps = 0;
        EXPECT_NE(readFile(name), 0) << name;
        EXPECT_EQ(keyboard().beeps, 1) << name;
        EXPECT_EQ(captureState(), before) << name;
    }
}

// A sound file of two blocks to damage, and the state it must not reach.
class DamagedFileTest : public FilesTest {
protected:
    // The order matters. The good file is written first, then a different picture is stored, so a
    // load that wrongly went through could not look like the held state. The state is captured
    // after the last change to it, and the beeps are cleared at the very end so each test counts
    // only its own.
    void SetUp() override {
        FilesTest::SetUp();
        storePictureOfBlocks(2);
        ASSERT_TRUE(writeDataFileChecked("GOOD"));
        sound = fileBytes("GOOD.vrn");
        ASSERT_EQ(sound.size(), 3 * kBufferBytes);
        // The held picture the refusals must leave alone.
        storeTestPicture(4, 30, 20, 7);
        screenRecord->lineage[0].assign("HELD");
        centerX = 0.25;
        held = captureState();
        keyboard().beeps = 0;
    }
    std::vector<unsigned char> sound;
    ProgramState held;
};

// One way to spoil a file. The function changes a copy of the sound bytes in place and may also
// shorten it; the text names the case when a check fails.
struct Damage {
    const char* what;
    void (*apply)(std::vector<unsigned char>& bytes);
};

// Copies the two bytes as they lie in memory, so the offset need not be aligned. A count above
// 32767, such as 45051, passes through the signed type with its bits unchanged and is still 45051
// when read as unsigned.
void setShort(std::vector<unsigned char>& bytes, std::size_t offset, std::int16_t value) {
    std::memcpy(&bytes[offset], &value, sizeof value);
}

// Offsets count from the start of the file: the record at 0, block 1 at kBufferBytes and block 2,
// the last, at 2 * kBufferBytes. A block has 45056 - 6 = 45050 bytes for runs, so 45051 is the
// first used count that cannot be right. The histogram case sets the top byte of entry 5, which
// makes that four-byte count negative.
const Damage kDamages[] = {
    {"empty file", [](std::vector<unsigned char>& b) { b.clear(); }},
    {"truncated in the header", [](std::vector<unsigned char>& b) { b.resize(1000); }},
    {"truncated in block 1", [](std::vector<unsigned char>& b) { b.resize(kBufferBytes + 5000); }},
    {"truncated in the last block", [](std::vector<unsigned char>& b) { b.resize(b.size() - 1); }},
    {"a link announcing a missing block", [](std::vector<unsigned char>& b) { b[2 * kBufferBytes + 2] = 9; }},
    {"video mode 0", [](std::vector<unsigned char>& b) { b[offsetof(ScreenRecord, videoMode)] = 0; }},
    {"the video mode after the last",
     [](std::vector<unsigned char>& b) { b[offsetof(ScreenRecord, videoMode)] = kVideoModeCount + 1; }},
    {"compute mode 2", [](std::vector<unsigned char>& b) { b[offsetof(ScreenRecord, computeMode)] = 2; }},
    {"maximum depth 0", [](std::vector<unsigned char>& b) { setShort(b, offsetof(ScreenRecord, maxDepth), 0); }},
    {"maximum depth 8192", [](std::vector<unsigned char>& b) { setShort(b, offsetof(ScreenRecord, maxDepth), 8192); }},
    {"a used count beyond the run area",
     [](std::vector<unsigned char>& b) { setShort(b, 2 * kBufferBytes, static_cast<std::int16_t>(45051)); }},
    {"a negative histogram count",
     [](std::vector<unsigned char>& b) { b[offsetof(ScreenRecord, histogram) + 4 * 5 + 3] = 0x80; }},
    {"a lineage entry longer than 8", [](std::vector<unsigned char>& b) { b[9] = 9; }},
};

TEST_F(DamagedFileTest, EveryDamagedFileIsRefusedWithOneBeepAndNothingChanged) {
    for (const Damage& damage : kDamages) {
        // Each case starts from a fresh copy, so exactly one thing is wrong with the file at a
        // time.
        std::vector<unsigned char> bytes = sound;
        damage.apply(bytes);
        writeBytes("BAD.vrn", bytes);
        keyboard().beeps = 0;
        EXPECT_NE(readFile("BAD"), 0) << damage.what;
        EXPECT_EQ(keyboard().beeps, 1) << damage.what;
        EXPECT_EQ(captureState(), held) << damage.what;
    }
    // The sound file itself is taken.
    writeBytes("BAD.vrn", sound);
    // This has to come after the loop, because a successful read replaces the held state that
    // every refusal is compared with. It also shows that the refusals were due to the bytes and
    // not to the name.
    EXPECT_EQ(readFile("BAD"), 0);
}

// Record after record from bytes in memory.
class BytesSource : public RecordSource {
public:
    // Keeps a reference, not a copy, so the vector must outlive the source and must not be resized
    // while it is being read.
    explicit BytesSource(const std::vector<unsigned char>& bytes) : bytes_(bytes) {}
    // Hands out at most one record and returns the bytes copied. A file cut to 1000 bytes gives
    // 1000 and then 0; the rest of the caller's buffer is left as it was. The position never
    // passes the end, so the subtraction cannot wrap.
    std::size_t readRecord(void* record) override {
        const std::size_t count = std::min<std::size_t>(kBufferBytes, bytes_.size() - at_);
        std::memcpy(record, bytes_.data() + at_, count);
        at_ += count;
        return count;
    }

private:
    const std::vector<unsigned char>& bytes_;
    std::size_t at_ = 0;
};

// What the tools read a file's frame and colours with: the same checks, the
// held picture untouched, record 1 as the file holds it.
TEST_F(DamagedFileTest, ReadingRecordOneAloneRefusesTheSameFilesAndChangesNothing) {
    auto record = std::make_unique<ScreenRecord>();
    for (const Damage& damage : kDamages) {
        std::vector<unsigned char> bytes = sound;
        damage.apply(bytes);
        BytesSource source(bytes);
        // Several of the damages lie in the blocks, so the reader has to go through the whole
        // source even though it only hands out record 1. Here the exact code is required, not just
        // any failure.
        EXPECT_EQ(readDataFileRecord(source, *record).code, kDataFileDamaged) << damage.what;
        EXPECT_EQ(captureState(), held) << damage.what;
    }
    // A source is used up by reading, so the sound bytes need a new one.
    BytesSource source(sound);
    const LoadFault fault = readDataFileRecord(source, *record);
    EXPECT_EQ(fault.code, 0) << fault.reason;
    EXPECT_EQ(std::memcmp(record.get(), sound.data(), sizeof(ScreenRecord)), 0);
    EXPECT_EQ(captureState(), held);
}

TEST_F(DamagedFileTest, ADirectoryNamedLikeADataFileIsRefused) {
    // The name lookup ignores case and so can come upon this directory; it must then be refused
    // like a bad file, with a single beep.
    fs::create_directory("X.VRN");
    EXPECT_NE(readFile("X"), 0);
    EXPECT_EQ(keyboard().beeps, 1);
    EXPECT_EQ(captureState(), held);
}

TEST_F(DamagedFileTest, MoreBlocksThanBlockCountCanCountAreRefused) {
    // 256 blocks, each linking to the next: one more than a byte counts.
    std::vector<unsigned char> bytes(sound.begin(), sound.begin() + 2 * kBufferBytes);
    bytes[kBufferBytes + 2] = 1;
    std::vector<unsigned char> block(sound.begin() + 2 * kBufferBytes, sound.end());
    block[2] = 1;
    // Blocks 2 to 256 are copies of the sound last block, and only number 256 gets a zero link.
    // The chain is therefore complete and correctly ended, and the number of blocks is the only
    // reason left to refuse it.
    for (int k = 2; k <= 256; ++k) {
        block[2] = k < 256 ? 1 : 0;
        bytes.insert(bytes.end(), block.begin(), block.end());
    }
    writeBytes("HUGE.vrn", bytes);
    EXPECT_EQ(readFile("HUGE"), kDataFileDamaged);
    EXPECT_EQ(keyboard().beeps, 1);
    EXPECT_EQ(captureState(), held);
}

TEST_F(DataFileTest, APictureThatDoesNotFitIsRefusedAndTheHeldOneKept) {
    storePictureOfBlocks(4);
    ASSERT_TRUE(writeDataFileChecked("BIG"));
    storeTestPicture(4, 3);  // one block
    const ProgramState before = captureState();
    // The limit is set only now because storing the pictures above needs memory itself. The read
    // must find out that four blocks do not fit before it gives up the one it holds.
    pc::testing::setHeapBudget(sizeof(DataBlock));  // not even one block more
    EXPECT_EQ(readFile("BIG"), kDataFileTooLarge);
    EXPECT_EQ(keyboard().beeps, 1);
    EXPECT_EQ(captureState(), before);
}

TEST_F(DataFileTest, AnAbortedPictureIsWrittenAndReadBackWithItsRows) {
    storeTestPicture(4, 57, 9);
    pictureValid = false;  // as an aborted generation leaves it
    ASSERT_TRUE(writeDataFileChecked("PART"));
    const ProgramState before = captureState();
    resetRunStore();
    ASSERT_EQ(readFile("PART"), 0);
    // The flag was false when the file was written, yet a successful read sets it: a partial
    // picture counts as valid once it has been loaded.
    EXPECT_TRUE(pictureValid);
    EXPECT_EQ(captureState().blocks, before.blocks);
}

TEST_F(DataFileTest, AFailedWriteLeavesThePreviousFileByteForByte) {
    storeTestPicture(3);
    ASSERT_TRUE(writeDataFileChecked("KEEP"));
    const std::vector<unsigned char> old = fileBytes("KEEP.vrn");

    // A different picture from the one on disk, so even a partly overwritten file would differ
    // from the old bytes.
    storePictureOfBlocks(3);
    for (int goodRecords : {0, 1, 2}) {  // the disk fills in record 1, in block 1, in block 2
        pc::testing::failDataFileWrites(goodRecords);
        EXPECT_FALSE(writeDataFileChecked("KEEP")) << goodRecords;
        // Switches the simulated failure off again before the files are looked at and before the
        // next round.
        pc::testing::failDataFileWrites(-1);
        EXPECT_EQ(fileBytes("KEEP.vrn"), old) << goodRecords;
        EXPECT_EQ(directoryNames(), std::vector<std::string>{"KEEP.vrn"}) << "no temporary file is left";
    }
    // The record took the name and the live state all the same.
    EXPECT_EQ(lineageText(), "KEEP");
}

TEST_F(DataFileTest, AReadOnlyFileIsReadButNeverReplaced) {
    storeTestPicture(4, 40);
    ASSERT_TRUE(writeDataFileChecked("RO"));
    const std::vector<unsigned char> old = fileBytes("RO.vrn");
    ASSERT_EQ(chmod("RO.vrn", 0444), 0);

    storeTestPicture(4, 40, 5, 3);
    // On POSIX systems, renaming over a file depends on the permissions of its directory, not of
    // the file. A write that replaces files that way has to respect the read-only mode itself.
    EXPECT_FALSE(writeDataFileChecked("RO"));
    EXPECT_EQ(fileBytes("RO.vrn"), old);
    ASSERT_EQ(readFile("RO"), 0);
    EXPECT_EQ(keyboard().beeps, 0);
}

TEST_F(DataFileTest, AWriteIntoAReadOnlyDirectoryLeavesItsFile) {
    if (geteuid() == 0) GTEST_SKIP() << "the superuser writes into read-only directories";
    storeTestPicture(4, 40);
    fs::create_directory("ro");
    // The name may carry a directory; "ro/PIC" has six characters, so the cut to eight does not
    // touch it.
    ASSERT_TRUE(writeDataFileChecked("ro/PIC"));
    const std::vector<unsigned char> old = fileBytes("ro/PIC.vrn");
    ASSERT_EQ(chmod("ro", 0555), 0);
    storeTestPicture(4, 40, 5, 3);
    EXPECT_FALSE(writeDataFileChecked("ro/PIC"));
    // Makes the directory writable again so it can be cleaned up. The check before it is an
    // EXPECT, so this line is reached even when that check fails.
    chmod("ro", 0755);
    EXPECT_EQ(fileBytes("ro/PIC.vrn"), old);
}

TEST_F(DataFileTest, WritingToAPathNamesTheLineageAfterTheFile) {
    storeTestPicture(6, 12);
    fs::create_directory("out");
    // The lineage takes the last part of the path without its extension and cuts it to eight:
    // "Deep.Picture" becomes "Deep.Pic". Only the final extension goes; the earlier dot stays.
    ASSERT_TRUE(writeDataFileToPath(file("out/Deep.Picture.vrn")));
    EXPECT_EQ(lineageText(), "Deep.Pic");
    // The extension is recognised in upper case too: it is left out of the lineage, while the file
    // keeps the spelling given.
    ASSERT_TRUE(writeDataFileToPath("out/small.VRN"));
    EXPECT_EQ(lineageText(), "small,Deep.Pic");
    const std::vector<unsigned char> bytes = fileBytes("out/small.VRN");
    ASSERT_EQ(bytes.size(), 2 * kBufferBytes);
    EXPECT_EQ(bytes[offsetof(ScreenRecord, videoMode)], 6);
    EXPECT_FALSE(writeDataFileToPath(file("missing/dir/x.vrn")));
}

}  // namespace

namespace {

// Whatever is written can be read: a picture the reader would refuse is not
// written, and the file of that name stays as it was.
TEST_F(DataFileTest, APictureTheReaderWouldRefuseIsNeverWritten) {
    struct Case {
        const char* what;
        void (*spoil)();
    };
    // The centre and length are spoiled in the live variables, because a write copies those into
    // the record. The mode, depths and histogram are spoiled in the record itself, where the write
    // takes them from.
    const Case cases[] = {
        {"a centre that is not a number", [] { centerX = std::numeric_limits<double>::quiet_NaN(); }},
        {"an infinite length", [] { frameLength = std::numeric_limits<double>::infinity(); }},
        {"video mode 0", [] { screenRecord->videoMode = 0; }},
        {"maximum depth 0", [] { screenRecord->maxDepth = 0; }},
        {"minimum depth 9000", [] { screenRecord->minDepth = 9000; }},
        {"a negative count", [] { screenRecord->histogram[7] = -1; }},
        {"an overfull block", [] { firstBlock->image.used = static_cast<std::uint16_t>(kRunAreaBytes + 1); }},
    };
    for (const Case& c : cases) {
        // A fresh picture each round undoes what the previous case did to the record or the block;
        // otherwise the good write that follows would be refused.
        storeTestPicture(4, 20);
        ASSERT_TRUE(writeDataFileChecked("PIC")) << c.what;
        const std::vector<unsigned char> old = fileBytes("PIC.vrn");
        c.spoil();
        EXPECT_FALSE(writeDataFileChecked("PIC")) << c.what;
        EXPECT_FALSE(writeDataFileToPath("other.vrn")) << c.what;
        EXPECT_EQ(fileBytes("PIC.vrn"), old) << c.what;
        // Also proves that the refused write to "other.vrn" left no file behind, not even an empty
        // one.
        EXPECT_EQ(directoryNames(), std::vector<std::string>{"PIC.vrn"}) << c.what;
        // Puts back the live values that the first two cases spoil, so the next round starts with
        // a frame that can be written.
        centerX = -0.3;
        frameLength = 4.0;
    }
}

}  // namespace
