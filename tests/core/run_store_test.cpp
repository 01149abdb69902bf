// The run store: the two DepthRun forms, the fill limit, the histogram, the
// reset, allocation failure and the walking rule.
#include <gtest/gtest.h>

#include <vector>

#include "core/color_state.h"
#include "core/cursor_state.h"
#include "core/picture_state.h"
#include "core/run_codec.h"
#include "core/run_store.h"
#include "pc/pc.h"
#include "pc/test_hooks.h"
#include "tests/support/compute_support.h"

namespace {

class RunStoreTest : public ::testing::Test {
protected:
    void SetUp() override { setUpRunStore(); }
    void TearDown() override { setUpRunStore(); }

    static std::vector<std::uint8_t> firstBytes(const DataBlock& block) {
        return {block.image.runs, block.image.runs + block.image.used};
    }
};

struct EncodingCase {
    std::uint16_t depth, count;
    std::vector<std::uint8_t> bytes;
};

TEST_F(RunStoreTest, AppendWritesTheShortFormUpToFourAndTheLongFormFromFive) {
    const EncodingCase cases[] = {
        {0, 1, {0x00, 0x00}},
        {8191, 4, {0x7F, 0xFF}},
        {0, 5, {0x80, 0x80, 0x00}},
        {1296, 2, {0x25, 0x10}},
        {7, 40, {0x84, 0xE0, 0x07}},
        {50, 320, {0xA7, 0xE0, 0x32}},
        {8191, 1024, {0xFF, 0xFF, 0xFF}},
        {0, 640, {0xCF, 0xE0, 0x00}},
        {3, 4, {0x60, 0x03}},
        {3, 5, {0x80, 0x80, 0x03}},
    };
    for (const EncodingCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "depth " << c.depth << " count " << c.count);
        resetRunStore();
        ASSERT_TRUE(appendRun(c.depth, c.count));
        EXPECT_EQ(firstBytes(*firstBlock), c.bytes);
        EXPECT_EQ(histogramCount(c.depth), c.count);
        EXPECT_EQ(histogramSum(), c.count);
        const std::vector<DepthRun> runs = allRuns();
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(runs[0].depth, c.depth);
        EXPECT_EQ(runs[0].count, c.count);
    }
}

TEST_F(RunStoreTest, EveryCountAndDepthBitSurvivesTheRoundTrip) {
    for (std::uint16_t count = 1; count <= 1024; ++count) {
        const std::uint16_t depth = static_cast<std::uint16_t>((count * 2654435761u) & kDepthMask);
        DataBlock block;
        block.image.used = static_cast<std::uint16_t>(encodeRun(block.image.runs, depth, count));
        ASSERT_EQ(block.image.used, count <= 4 ? 2 : 3);
        DataBlock* at = &block;
        std::uint16_t pos = 0;
        DepthRun run{};
        ASSERT_TRUE(walkNextRun(at, pos, run));
        ASSERT_EQ(run.count, count);
        ASSERT_EQ(run.depth, depth);
    }
}

TEST_F(RunStoreTest, ReaderAcceptsTheLongFormForShortCounts) {
    // 3-byte runs of counts 1 and 4, depth 7: the writer never makes them.
    firstBlock->image.used = 6;
    const std::uint8_t bytes[] = {0x80, 0x00, 0x07, 0x80, 0x60, 0x07};
    std::copy(std::begin(bytes), std::end(bytes), firstBlock->image.runs);
    const std::vector<DepthRun> runs = allRuns();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].count, 1);
    EXPECT_EQ(runs[1].count, 4);
    EXPECT_EQ(runs[1].depth, 7);
}

// Fills the first block with 2-byte runs up to `used` bytes.
void fillFirstBlockTo(std::uint16_t used) {
    for (std::uint16_t i = 0; i < used / 2; ++i) ASSERT_TRUE(appendRun(i & 1, 1));
    ASSERT_EQ(firstBlock->image.used, used);
}

TEST_F(RunStoreTest, ABlockTakesRunsWhileItsUsedCountIsAtMostTheFillLimit) {
    fillFirstBlockTo(45046);
    ASSERT_TRUE(appendRun(9, 100));  // written at used 45046: the limit is not exceeded yet
    EXPECT_EQ(firstBlock->image.used, 45049);
    EXPECT_EQ(screenRecord->blockCount, 1);
    EXPECT_EQ(firstBlock->next, nullptr);

    ASSERT_TRUE(appendRun(10, 2));
    EXPECT_EQ(firstBlock->image.used, 45049);  // the full block keeps its bytes
    EXPECT_EQ(screenRecord->blockCount, 2);
    ASSERT_NE(firstBlock->next, nullptr);
    EXPECT_EQ(appendBlock, firstBlock->next);
    EXPECT_EQ(appendBlock->image.used, 2);
    EXPECT_EQ(appendBlock->next, nullptr);
    // The link field of the image says "another block follows" only where one does.
    EXPECT_NE(firstBlock->image.nextLink[0] | firstBlock->image.nextLink[1] | firstBlock->image.nextLink[2] |
                  firstBlock->image.nextLink[3],
              0);
    EXPECT_EQ(appendBlock->image.nextLink[0] | appendBlock->image.nextLink[1] | appendBlock->image.nextLink[2] |
                  appendBlock->image.nextLink[3],
              0);
    EXPECT_EQ(histogramSum(), 45046 / 2 + 100 + 2);
}

TEST_F(RunStoreTest, ANoisePictureOf640By480Fills14Blocks) {
    for (int row = 0; row < 480; ++row) {
        for (int column = 0; column < 640; ++column) ASSERT_TRUE(appendRun((row + column) & 1, 1));
    }
    EXPECT_EQ(screenRecord->blockCount, 14);
    int blocks = 0;
    for (DataBlock* b = firstBlock; b != nullptr; b = b->next, ++blocks) {
        EXPECT_EQ(b->image.used, b->next != nullptr ? 45048 : 28776) << "block " << blocks;
    }
    EXPECT_EQ(blocks, 14);
    EXPECT_EQ(histogramSum(), 640 * 480);
    EXPECT_EQ(histogramCount(0), 640 * 480 / 2);
    EXPECT_EQ(allRuns().size(), 640u * 480u);
}

TEST_F(RunStoreTest, ResetOnFiveBlocksKeepsOnlyAnEmptyFirstBlock) {
    const std::size_t freeBefore = pc::heapFreeBytes();
    while (screenRecord->blockCount < 5) ASSERT_TRUE(appendRun(77, 1000));
    EXPECT_LT(pc::heapFreeBytes(), freeBefore);
    cursorShown = cursorDrawn = colorBarsShown = true;

    resetRunStore();
    EXPECT_EQ(screenRecord->blockCount, 1);
    EXPECT_EQ(firstBlock->image.used, 0);
    EXPECT_EQ(firstBlock->next, nullptr);
    EXPECT_EQ(appendBlock, firstBlock);
    EXPECT_EQ(pc::heapFreeBytes(), freeBefore);  // the four other blocks went back to the heap
    EXPECT_EQ(histogramSum(), 0);
    for (int d = 0; d < kHistogramSize; ++d) ASSERT_EQ(histogramCount(d), 0);
    EXPECT_FALSE(cursorShown || cursorDrawn || colorBarsShown);
}

TEST_F(RunStoreTest, ABlockTheHeapCannotSupplyRefusesTheRunAndChangesNothing) {
    fillFirstBlockTo(45048);
    pc::testing::setHeapBudget(0);
    EXPECT_FALSE(appendRun(5, 3));
    EXPECT_EQ(screenRecord->blockCount, 1);
    EXPECT_EQ(firstBlock->image.used, 45048);
    EXPECT_EQ(firstBlock->next, nullptr);
    EXPECT_EQ(histogramCount(5), 0);
    EXPECT_EQ(histogramSum(), 45048 / 2);
}

TEST_F(RunStoreTest, AChainOfBlocksIsChargedOneHeapBufferPerBlock) {
    // The heap's budget is pc::kHeapBuffers buffers: the ScreenRecord and the blocks.
    pc::testing::setHeapBudget(pc::kHeapBudget -
                               pc::kHeapBudget / pc::kHeapBuffers * 2);  // record and firstBlock taken
    while (appendRun(1, 1)) {}
    EXPECT_EQ(screenRecord->blockCount, pc::kHeapBuffers - 1);
}

// Two blocks linked by hand: a row of 2 + 3 pixels fills the first block
// exactly; the next row lies wholly in the second.
class WalkTest : public RunStoreTest {
protected:
    DataBlock second;
    void SetUp() override {
        RunStoreTest::SetUp();
        firstBlock->image.used = static_cast<std::uint16_t>(encodeRun(firstBlock->image.runs, 1, 2));
        firstBlock->image.used = static_cast<std::uint16_t>(
            firstBlock->image.used + encodeRun(firstBlock->image.runs + firstBlock->image.used, 2, 3));
        second.image.used = static_cast<std::uint16_t>(encodeRun(second.image.runs, 3, 5));
        second.next = nullptr;
        firstBlock->next = &second;
    }
    void TearDown() override {
        firstBlock->next = nullptr;
        RunStoreTest::TearDown();
    }
};

TEST_F(WalkTest, ARowEndingAtABlockEndLeavesPosAtTheUsedCountAndTheNextRowMovesOn) {
    currentBlock = firstBlock;
    std::uint16_t pos = 0;
    DepthRun run{};
    ASSERT_TRUE(readNextRun(pos, run));
    ASSERT_TRUE(readNextRun(pos, run));
    EXPECT_EQ(currentBlock, firstBlock);
    EXPECT_EQ(pos, firstBlock->image.used);

    ASSERT_TRUE(readNextRun(pos, run));  // the next row's first run, in the next block
    EXPECT_EQ(currentBlock, &second);
    EXPECT_EQ(pos, 3);
    EXPECT_EQ(run.depth, 3);
    EXPECT_EQ(run.count, 5);

    EXPECT_FALSE(readNextRun(pos, run));  // the nil link ends the walk where it stands
    EXPECT_EQ(currentBlock, &second);
    EXPECT_EQ(pos, 3);
}

TEST_F(WalkTest, AWalkNeverReadsPastAUsedCountOrAcrossEmptyBlocksWrongly) {
    DataBlock empty;
    empty.image.used = 0;
    empty.next = &second;
    firstBlock->next = &empty;
    currentBlock = firstBlock;
    std::uint16_t pos = firstBlock->image.used;
    DepthRun run{};
    ASSERT_TRUE(readNextRun(pos, run));  // over the empty block
    EXPECT_EQ(currentBlock, &second);
    EXPECT_EQ(run.depth, 3);

    // A used count that cuts a long run short: the run is not read.
    second.image.used = 2;
    currentBlock = &second;
    pos = 0;
    EXPECT_FALSE(readNextRun(pos, run));
    EXPECT_EQ(pos, 0);

    // A used count beyond the run area (from a damaged file) is held to it.
    second.image.used = 0xFFFF;
    for (std::size_t i = 0; i < kRunAreaBytes; ++i) second.image.runs[i] = 0x00;  // 2-byte runs
    currentBlock = &second;
    pos = 0;
    std::size_t read = 0;
    while (readNextRun(pos, run)) ++read;
    EXPECT_EQ(read, kRunAreaBytes / 2);
    EXPECT_EQ(pos, kRunAreaBytes);

    currentBlock = nullptr;
    EXPECT_FALSE(readNextRun(pos, run));
}

}  // namespace
