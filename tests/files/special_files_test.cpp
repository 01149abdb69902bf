// What sits where a data file is expected is not always a file: a FIFO, a
// device or a directory is refused at once when read; when written, a
// symbolic link is followed and its target replaced, and a FIFO or device is
// written into, never replaced by a regular file.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <future>
#include <vector>

#include "files/data_file.h"
#include "tests/support/files_support.h"

namespace {

namespace fs = std::filesystem;

using SpecialFilesTest = FilesTest;

std::uint16_t readFile(const std::string& name) {
    std::uint16_t result = 0xFFFF;
    readDataFile(name, result);
    return result;
}

// Reads `count` bytes from a FIFO opened for reading and writing (so that
// neither side waits for the other to open it); stops after 5 s of silence.
std::vector<unsigned char> drainFifo(const std::string& path, std::size_t count) {
    std::vector<unsigned char> bytes;
    const int fd = open(path.c_str(), O_RDWR | O_NONBLOCK);
    if (fd < 0) return bytes;
    unsigned char chunk[65536];
    while (bytes.size() < count) {
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, 5000) <= 0) break;
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    }
    close(fd);
    return bytes;
}

TEST_F(SpecialFilesTest, AFifoDeviceOrDirectoryIsRefusedAtOnceWhenRead) {
    storeTestPicture(4, 20);
    const ProgramState held = captureState();
    ASSERT_EQ(mkfifo("FIFO.vrn", 0644), 0);
    fs::create_symlink("/dev/zero", "ZERO.vrn");
    fs::create_directory("DIR.vrn");
    for (const char* name : {"FIFO", "ZERO", "DIR"}) {
        keyboard().beeps = 0;
        EXPECT_NE(readFile(name), 0) << name;
        EXPECT_EQ(keyboard().beeps, 1) << name;
        EXPECT_EQ(captureState(), held) << name;
    }
    EXPECT_EQ(fs::status("FIFO.vrn").type(), fs::file_type::fifo);
}

TEST_F(SpecialFilesTest, AWriteFollowsALinkAndReplacesItsTarget) {
    storeTestPicture(4, 20);
    ASSERT_TRUE(writeDataFileChecked("PLAIN"));
    const std::vector<unsigned char> expected = fileBytes("PLAIN.vrn");

    fs::create_directory("real");
    writeBytes("real/OLD.vrn", {1, 2, 3});
    fs::create_symlink("real/OLD.vrn", "LINK.vrn");
    fs::create_symlink("real/NEW.vrn", "DANGLE.vrn");  // its target is not there yet
    for (const char* name : {"LINK", "DANGLE"}) {
        ASSERT_TRUE(writeDataFileChecked(name)) << name;
        EXPECT_TRUE(fs::is_symlink(std::string(name) + ".vrn")) << name;
    }
    // The same picture; only the lineage (the first 459 bytes) tells the names.
    const auto afterLineage = [](const std::vector<unsigned char>& bytes) {
        return bytes.size() < 459 ? bytes : std::vector<unsigned char>(bytes.begin() + 459, bytes.end());
    };
    EXPECT_EQ(afterLineage(fileBytes("real/OLD.vrn")), afterLineage(expected));
    EXPECT_EQ(afterLineage(fileBytes("real/NEW.vrn")), afterLineage(expected));
}

TEST_F(SpecialFilesTest, AWriteGoesIntoAFifoThatIsRead) {
    storeTestPicture(4, 20);
    ASSERT_TRUE(writeDataFileChecked("FIFO"));
    const std::vector<unsigned char> expected = fileBytes("FIFO.vrn");
    fs::remove("FIFO.vrn");
    ASSERT_EQ(mkfifo("FIFO.vrn", 0644), 0);

    auto reader = std::async(std::launch::async, [&] { return drainFifo("FIFO.vrn", expected.size()); });
    usleep(50000);  // time for the reader to open its end
    EXPECT_TRUE(writeDataFileChecked("FIFO"));
    EXPECT_EQ(reader.get(), expected);
    EXPECT_EQ(fs::status("FIFO.vrn").type(), fs::file_type::fifo) << "the FIFO stays";
}

TEST_F(SpecialFilesTest, AFifoNobodyReadsAndADirectoryAreNotWrittenNorReplaced) {
    storeTestPicture(4, 20);
    ASSERT_EQ(mkfifo("FIFO.vrn", 0644), 0);
    fs::create_directory("DIR.vrn");
    EXPECT_FALSE(writeDataFileChecked("FIFO"));
    EXPECT_FALSE(writeDataFileChecked("DIR"));
    EXPECT_EQ(fs::status("FIFO.vrn").type(), fs::file_type::fifo);
    EXPECT_TRUE(fs::is_directory("DIR.vrn"));
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 2) << "no temporary file is left";
}

}  // namespace
