// DOS directory services on the host: the current directory as DOS shows it,
// changing it, the "*.vrn" search and the free space.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "pc/pc.h"
#include "pc/platform_setup.h"
#include "tests/support/headless_run.h"

namespace {

// Runs a test inside a fresh directory and returns to the old one after it.
class Directories : public ::testing::Test {
protected:
    void SetUp() override {
        char buffer[PATH_MAX];
        ASSERT_NE(getcwd(buffer, sizeof buffer), nullptr);
        previous_ = buffer;
        ASSERT_EQ(chdir(dir_.path().c_str()), 0);
        // The DOS form of the test directory, "C:\tmp\vornax-..."
        dosPath_ = "C:" + std::filesystem::current_path().string();
        for (char& c : dosPath_) c = c == '/' ? '\\' : c;
    }
    void TearDown() override { ASSERT_EQ(chdir(previous_.c_str()), 0); }
    std::set<std::string> found() {
        std::set<std::string> names;
        std::string name;
        for (int i = 0; pc::findDataFile(i, name); ++i) EXPECT_TRUE(names.insert(name).second) << name;
        return names;
    }
    TempDir dir_;
    std::string previous_, dosPath_;
};

TEST_F(Directories, CurrentDirectoryIsDriveCWithBackslashes) {
    EXPECT_EQ(pc::currentDirectory(), dosPath_);
    EXPECT_EQ(pc::currentDrive(), 2);
    pc::selectDrive(0);  // there is no drive A: C stays current
    EXPECT_EQ(pc::currentDrive(), 2);
}

TEST_F(Directories, ChangeDirectoryTakesDosAndHostPathsAndRefusesMissingOnes) {
    std::filesystem::create_directories("maps/deep");
    EXPECT_EQ(pc::changeDirectory("maps\\deep"), 0);
    EXPECT_EQ(pc::currentDirectory(), dosPath_ + "\\maps\\deep");
    EXPECT_EQ(pc::changeDirectory(".."), 0);
    EXPECT_EQ(pc::currentDirectory(), dosPath_ + "\\maps");
    EXPECT_EQ(pc::changeDirectory(dosPath_), 0);
    EXPECT_EQ(pc::currentDirectory(), dosPath_);
    EXPECT_EQ(pc::changeDirectory("c:" + dosPath_.substr(2) + "\\maps"), 0);
    EXPECT_EQ(pc::currentDirectory(), dosPath_ + "\\maps");

    EXPECT_EQ(pc::changeDirectory("nowhere"), 3);
    EXPECT_EQ(pc::changeDirectory("D:\\"), 3);
    EXPECT_EQ(pc::currentDirectory(), dosPath_ + "\\maps");
    EXPECT_EQ(pc::changeDirectory("C:\\"), 0);
    EXPECT_EQ(pc::currentDirectory(), "C:\\");
}

// The web edition's bounds: the root and what is under it, nothing outside,
// however the path gets there; the directory before stays current.
// A folder's name is in the PC's characters both ways, as file names are: the
// host's "Café" is "Caf" 82h, and a name without them keeps its bytes.
TEST_F(Directories, AFoldersNameIsInThePcsCharacters) {
    std::filesystem::create_directories("Caf\u00E9/\u20AC");
    EXPECT_EQ(pc::changeDirectory("Caf\x82"), 0);
    EXPECT_EQ(pc::currentDirectory(), dosPath_ + "\\Caf\x82");
    ASSERT_EQ(chdir("\u20AC"), 0);
    EXPECT_EQ(pc::currentDirectory(), dosPath_ + "\\Caf\u00E9\\\u20AC");
}

TEST_F(Directories, ConfinedDirectoriesRefuseEverythingOutsideTheRoot) {
    std::filesystem::create_directories("root/sub");
    std::filesystem::create_directories("beside");
    std::filesystem::create_directory_symlink("../beside", "root/link");
    const std::string root = std::filesystem::current_path().string() + "/root";
    pc::confineDirectoriesTo(root + "/");
    ASSERT_EQ(pc::changeDirectory("root"), 0);
    EXPECT_EQ(pc::changeDirectory("sub"), 0);
    for (const std::string outside : {"..\\..", "\\", "C:\\", "..\\..\\beside", "..\\link"}) {
        EXPECT_EQ(pc::changeDirectory(outside), 3) << outside;
        EXPECT_EQ(pc::currentDirectory(), dosPath_ + "\\root\\sub") << outside;
    }
    EXPECT_EQ(pc::changeDirectory(".."), 0);
    EXPECT_EQ(pc::currentDirectory(), dosPath_ + "\\root");
    EXPECT_EQ(pc::changeDirectory(".."), 3);
    // Nor can a data file's name lead outside.
    for (const std::string name : {"..\\OUT.VRN", "C:\\OUT.VRN", "link\\OUT.VRN"}) {
        EXPECT_EQ(pc::createDataFile(name), 3) << name;
        EXPECT_EQ(pc::openDataFileForReading(name), 3) << name;
    }
    EXPECT_EQ(pc::createDataFile("sub\\IN.VRN"), 0);
    EXPECT_TRUE(pc::closeDataFile());
    EXPECT_EQ(pc::openDataFileForReading("sub\\in.vrn"), 0);
    EXPECT_TRUE(pc::closeDataFile());
    pc::confineDirectoriesTo("");
    EXPECT_EQ(pc::changeDirectory(".."), 0);
    EXPECT_EQ(pc::currentDirectory(), dosPath_);
}

TEST_F(Directories, SearchFindsDataFilesDosCouldHoldInUpperCaseOnce) {
    for (const char* name : {"sea.vrn", "SEA.VRN", "Horse.VrN", "12345678.vrn", "123456789.vrn", "a.b.vrn",
                             "two words.vrn", ".vrn", "notes.txt", "vrn", "temp.vrn.bak"}) {
        writeTextFile(name, "x");
    }
    EXPECT_EQ(found(), (std::set<std::string>{"SEA.VRN", "HORSE.VRN", "12345678.VRN"}));

    // Each search starts afresh: a file removed since is not found again.
    std::filesystem::remove("Horse.VrN");
    EXPECT_EQ(found(), (std::set<std::string>{"SEA.VRN", "12345678.VRN"}));
    std::string name;
    EXPECT_FALSE(pc::findDataFile(2, name));
    EXPECT_FALSE(pc::findDataFile(-1, name));
}

// The listing keeps the rule W, R and P keep: a name W writes (É typed in
// code page 437 is 90h, the host's name holds its UTF-8) is listed in the
// PC's characters, one W refuses is not, nor one the PC's characters cannot
// hold (the euro sign, bytes that are no UTF-8).
TEST_F(Directories, SearchListsEveryNameWWritesAndNoOther) {
    for (const char* name : {"\u00C9.vrn", "caf\u00E9.VRN", "!#$%&'().vrn", "-@^_`{}~.vrn", "a+b.vrn", "a,b.vrn",
                             "a=b.vrn", "a[1].vrn", "\x7F.vrn", "\u20AC.vrn", "x\x90.vrn"})
        writeTextFile(name, "x");
    EXPECT_EQ(found(), (std::set<std::string>{"\x90.VRN", "CAF\x82.VRN", "!#$%&'().VRN", "-@^_`{}~.VRN"}));
}

TEST_F(Directories, FreeSpaceIsABytecount) { EXPECT_GT(pc::freeDiskBytes(), 0u); }

}  // namespace

TEST_F(Directories, SearchReturnsTheNamesInOrderOfTheirBases) {
    // Created out of order. By the whole name "A-B.VRN" would come before "A.VRN".
    for (const char* name : {"zeta.vrn", "A1.vrn", "a-b.vrn", "m.VRN", "A.vrn", "b.vrn"}) writeTextFile(name, "x");
    std::vector<std::string> names;
    std::string name;
    for (int i = 0; pc::findDataFile(i, name); ++i) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"A.VRN", "A-B.VRN", "A1.VRN", "B.VRN", "M.VRN", "ZETA.VRN"}));
}
