// Names at the host: the one DOS-name rule, and when two paths are one file
// that an output would destroy.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/host_paths.h"
#include "host/same_file.h"
#include "tests/support/headless_run.h"

namespace {

TEST(DosName, LettersDigitsTheDosSignsAndBytesFrom80hUpOneToEightOfThem) {
    // Length counts bytes, not characters: the fifth-from-last kind of case, \xC3\x89t\xC3\xA9, is
    // five bytes, and eight bytes of FFh are just at the limit.
    for (const std::string name : {"SEA", "sea", "12345678", "!#$%&'()", "-@^_`{}~", "\x90", "\xC3\x89t\xC3\xA9",
                                   "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF"})
        EXPECT_TRUE(host::isDosName(name)) << name;
    // These sit just outside the rule: nine characters, none at all, and 7Fh, one below the
    // accepted high bytes. The last string is given its length because a plain literal would end
    // at the NUL and be tested as the valid name "a".
    for (const std::string& name :
         std::vector<std::string>{"", "123456789", "a b", "a.b", "a+b", "a,b", "a;b", "a=b", "a[b]", "a/b", "a\\b",
                                  "c:a", "a*", "a?", "\x7F", "\x1F", std::string("a\0b", 3)})
        EXPECT_FALSE(host::isDosName(name)) << name;
}

// Backslash, slash and the drive's colon each end the part that is dropped; without any of them
// the whole string is the name.
TEST(DosName, TheNameOfAPathIsItsLastComponent) {
    EXPECT_EQ(host::dosNameOfPath("pics\\SEA"), "SEA");
    EXPECT_EQ(host::dosNameOfPath("C:SEA"), "SEA");
    EXPECT_EQ(host::dosNameOfPath("a/b"), "b");
    EXPECT_EQ(host::dosNameOfPath("SEA"), "SEA");
}

TEST(SameFile, OneFileByItsInodeOrOnePlaceNotMadeYet) {
    TempDir dir;
    writeTextFile(dir.file("a"), "a");
    writeTextFile(dir.file("b"), "a");
    std::filesystem::create_symlink("a", dir.file("link"));
    std::filesystem::create_hard_link(dir.file("a"), dir.file("hard"));
    std::filesystem::create_directory(dir.file("sub"));
    ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0644), 0);
    EXPECT_TRUE(host::sameFile(dir.file("a"), dir.file("a")));
    EXPECT_TRUE(host::sameFile(dir.file("a"), dir.file("link")));
    EXPECT_TRUE(host::sameFile(dir.file("hard"), dir.file("sub/../a")));
    EXPECT_FALSE(host::sameFile(dir.file("a"), dir.file("b")));  // equal bytes, two files
    EXPECT_TRUE(host::sameFile(dir.file("new"), dir.file("sub/../new")));
    EXPECT_FALSE(host::sameFile(dir.file("new"), dir.file("other")));
    EXPECT_FALSE(host::sameFile(dir.file("new"), dir.file("a")));
    // A link to a file not made yet is the file it would make.
    std::filesystem::create_symlink("sub/../new", dir.file("dangling"));
    std::filesystem::create_symlink("dangling", dir.file("twice"));
    EXPECT_TRUE(host::sameFile(dir.file("twice"), dir.file("new")));
    EXPECT_FALSE(host::sameFile(dir.file("dangling"), dir.file("other")));
    // Writing into a FIFO or a device replaces nothing.
    EXPECT_FALSE(host::sameFile(dir.file("fifo"), dir.file("fifo")));
    EXPECT_FALSE(host::sameFile("/dev/null", "/dev/null"));
}

}  // namespace
