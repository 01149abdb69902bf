// The atomic output under concurrent writers of one path: every writer
// succeeds, a reader only ever sees one writer's complete file, and no
// temporary file is left behind.
#include "host/atomic_output.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>
#include <vector>

#include "host/interrupt_cleanup.h"
#include "tests/support/headless_run.h"

namespace {

namespace fs = std::filesystem;

// Writers differ in both letter and length: writer 0 gives 100000 'a's, writer 7 gives 107000
// 'h's. A file cut short or mixed from two writers therefore equals none of the eight.
std::string contentOf(int writer) { return std::string(100000 + writer * 1000, static_cast<char>('a' + writer)); }

TEST(AtomicOutput, ConcurrentWritersAllSucceedAndReadersSeeWholeFiles) {
    TempDir dir;
    const std::string path = dir.file("shared.out");
    constexpr int kWriters = 8, kRounds = 25;
    std::set<std::string> whole;
    for (int w = 0; w < kWriters; ++w) whole.insert(contentOf(w));

    std::atomic<int> failures{0}, partialReads{0};
    std::atomic<bool> writing{true};
    std::thread reader([&] {
        while (writing) {
            std::ifstream in(path, std::ios::binary);
            // Until the first commit nothing exists at the path, so a failed open is no partial
            // read.
            if (!in) continue;
            const std::string seen((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (whole.count(seen) == 0) ++partialReads;
        }
    });
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([&, w] {
            const std::string content = contentOf(w);
            for (int round = 0; round < kRounds; ++round) {
                host::AtomicOutput out;
                if (!out.open(path) || !out.write(content.data(), content.size()) || !out.commit()) ++failures;
            }
        });
    }
    for (std::thread& t : writers) t.join();
    // The flag falls only after every writer has been joined, so the reader keeps looking through
    // all 8 * 25 = 200 rounds. It must be joined before the counters are judged.
    writing = false;
    reader.join();

    EXPECT_EQ(failures, 0);
    EXPECT_EQ(partialReads, 0);
    EXPECT_EQ(whole.count(readTextFile(path)), 1u);
    // Only shared.out may remain; a temporary file left by any round would raise the count.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(AtomicOutput, AnAbandonedOutputLeavesTheOldFileAndNoTrace) {
    TempDir dir;
    const std::string path = dir.file("kept");
    writeTextFile(path, "old");
    {
        // The inner scope runs the destructor before the checks below: dropping an output without
        // commit() is what is tested.
        host::AtomicOutput out;
        ASSERT_TRUE(out.open(path));
        ASSERT_TRUE(out.write("new", 3));
    }  // not committed
    EXPECT_EQ(readTextFile(path), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);

    host::AtomicOutput full;
    ASSERT_TRUE(full.open("/dev/full"));  // a device: written into, and the failure told
    const std::string block(1 << 16, 'x');
    // The result is not checked here, because buffering may delay the device's error; commit()
    // must report it in either case.
    full.write(block.data(), block.size());
    EXPECT_FALSE(full.commit());
    EXPECT_FALSE(full.error().empty());
}

// A process that asked for it loses the temporary files of its open outputs
// to an interrupt, and still ends by the signal; a committed output stays.
TEST(AtomicOutputDeathTest, AnInterruptRemovesTheTemporaryFilesOfOpenOutputs) {
    for (const int signalNumber : {SIGINT, SIGTERM}) {
        TempDir dir;
        writeTextFile(dir.file("old.png"), "old");
        // The block runs in a child process, so the signal ends only the child, while the parent
        // sees the files it left. Exit code 1 means the setup failed and 2 that the signal was
        // survived; neither satisfies KilledBySignal.
        EXPECT_EXIT(
            {
                host::removeTemporariesOnInterrupt();
                host::AtomicOutput done;
                host::AtomicOutput first;
                host::AtomicOutput second;
                if (!done.open(dir.file("done.png")) || !done.write("done", 4) || !done.commit()) std::exit(1);
                if (!first.open(dir.file("old.png")) || !second.open(dir.file("new.mp4"))) std::exit(1);
                if (!fs::exists(first.pathBeingWritten()) || !fs::exists(second.pathBeingWritten())) std::exit(1);
                std::raise(signalNumber);
                std::exit(2);
            },
            ::testing::KilledBySignal(signalNumber), "");
        EXPECT_EQ(readTextFile(dir.file("old.png")), "old");
        EXPECT_EQ(readTextFile(dir.file("done.png")), "done");
        // The two entries are old.png and done.png: new.mp4 was never committed, and neither
        // temporary file may remain.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2) << signalNumber;
    }
}

}  // namespace
