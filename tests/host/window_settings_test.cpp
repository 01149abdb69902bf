// The window's settings file: where it lives, what is read from it (nothing
// harmful from a damaged or hostile one), and how it is replaced.
#include "host/window_settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

class ScratchDir {
public:
    ScratchDir() {
        // mkdtemp writes the final name into this array, so it must be writable; path_ then takes
        // a copy.
        char name[] = "/tmp/vornax-settings-XXXXXX";
        path_ = mkdtemp(name);
    }
    ~ScratchDir() {
        std::error_code ignored;
        // Access is restored first, since a directory without owner permissions could not be
        // emptied. The error_code forms keep the destructor from throwing.
        fs::permissions(path_, fs::perms::owner_all, ignored);
        fs::remove_all(path_, ignored);
    }
    std::string path_;
};

// Sets (or, with nullopt, removes) an environment variable for one scope.
class EnvOverride {
public:
    EnvOverride(const char* name, std::optional<std::string> value) : name_(name) {
        // The old value is copied before the change, because setenv may invalidate the pointer
        // getenv returned.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    ~EnvOverride() {
        // An empty old_ means the variable was not set, which is different from set to an empty
        // string, so it is removed again.
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the callers here pass
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

// The temporary stream closes at the end of the statement, so the text is in the file before the
// caller goes on. Binary mode keeps bytes such as CR LF as given.
void writeFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST(WindowSettings, TheFileLivesInTheXdgConfigDirectoryOrUnderHome) {
    {
        EnvOverride xdg("XDG_CONFIG_HOME", "/cfg"), home("HOME", "/home/ann");
        EXPECT_EQ(host::windowSettingsPath(), "/cfg/vornax/window.conf");
    }
    // Unset, empty and relative values all count as no XDG directory and fall back to HOME.
    for (const std::optional<std::string>& xdg :
         {std::optional<std::string>{}, std::optional<std::string>{""}, std::optional<std::string>{"relative/cfg"}}) {
        EnvOverride x("XDG_CONFIG_HOME", xdg), home("HOME", "/home/ann");
        EXPECT_EQ(host::windowSettingsPath(), "/home/ann/.config/vornax/window.conf");
    }
    EnvOverride x("XDG_CONFIG_HOME", std::nullopt), home("HOME", std::nullopt);
    // With neither variable there is no path at all, and reading the empty path gives the default.
    EXPECT_EQ(host::windowSettingsPath(), "");
    EXPECT_FALSE(host::readWindowSettings("").squarePixels);
}

TEST(WindowSettings, WhatIsWrittenIsReadBackAndReplacesTheOldFileWhole) {
    ScratchDir dir;
    const std::string path = dir.path_ + "/new/vornax/window.conf";  // its directories are made
    std::string error;
    // The value changes in both directions, so neither a stale file nor a constant default could
    // pass; the second and third rounds replace an existing file.
    for (const bool square : {true, false, true}) {
        ASSERT_TRUE(host::writeWindowSettings(path, host::WindowSettings{square}, error)) << error;
        EXPECT_EQ(host::readWindowSettings(path).squarePixels, square);
    }
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path_ + "/new/vornax")) ++entries;
    EXPECT_EQ(entries, 1) << "no temporary file is left beside it";
}

TEST(WindowSettings, AFileThatCannotBeWrittenLeavesWhatWasThereAndSaysWhy) {
    ScratchDir dir;
    std::string error;
    // Its directory cannot be made: a file of that name is in the way.
    writeFile(dir.path_ + "/vornax", "pixels=square\n");
    EXPECT_FALSE(host::writeWindowSettings(dir.path_ + "/vornax/window.conf", host::WindowSettings{true}, error));
    EXPECT_NE(error.find(dir.path_ + "/vornax"), std::string::npos) << error;
    // The rename cannot replace what is there (a directory): it stays, and no
    // temporary file is left.
    fs::create_directories(dir.path_ + "/cfg/window.conf/inside");
    EXPECT_FALSE(host::writeWindowSettings(dir.path_ + "/cfg/window.conf", host::WindowSettings{true}, error));
    EXPECT_NE(error.find("window.conf"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_directory(dir.path_ + "/cfg/window.conf/inside"));
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path_ + "/cfg")) ++entries;
    // The one entry is the window.conf directory itself.
    EXPECT_EQ(entries, 1);
    EXPECT_FALSE(host::writeWindowSettings("", host::WindowSettings{}, error));
}

TEST(WindowSettings, DamagedOrHostileFilesGiveTheDefaults) {
    ScratchDir dir;
    const std::string path = dir.path_ + "/window.conf";
    struct Case {
        const char* what;
        // A std::string, because one case holds NUL bytes that would end a plain C string.
        std::string text;
        bool square;
    };
    // The binary case passes its length of 18 so that the bytes after the first NUL are kept. In
    // the last case the comment and its newline take 5001 bytes, which puts a valid setting past
    // the first 4096.
    const Case cases[] = {
        {"the setting", "pixels=square\n", true},
        {"blanks, CR LF, comments and other names around it", "# mine\r\nzoom=3\r\n  pixels = square \r\n", true},
        {"the last of two wins", "pixels=square\npixels=4:3\n", false},
        {"no newline at the end", "pixels=square", true},
        {"an unknown value", "pixels=round\n", false},
        {"binary bytes", std::string("\0\xff\x01pixels\0=square\n", 18), false},
        {"a line without '='", "pixels square\n", false},
        {"the setting beyond the first 4096 bytes", std::string(5000, '#') + "\npixels=square\n", false},
    };
    for (const Case& c : cases) {
        writeFile(path, c.text);
        EXPECT_EQ(host::readWindowSettings(path).squarePixels, c.square) << c.what;
    }
    // Things that are no regular file: read without blocking and ignored.
    fs::remove(path);
    EXPECT_FALSE(host::readWindowSettings(path).squarePixels) << "missing";
    // A plain blocking open of a FIFO waits for a writer, so a reader that did that would hang
    // here.
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    EXPECT_FALSE(host::readWindowSettings(path).squarePixels) << "a FIFO nobody writes to";
    fs::remove(path);
    fs::create_directory(path);
    EXPECT_FALSE(host::readWindowSettings(path).squarePixels) << "a directory";
    fs::remove(path);
    // The link leads to a device that never reports an end, so reading until end of file would not
    // return.
    fs::create_symlink("/dev/zero", path);
    EXPECT_FALSE(host::readWindowSettings(path).squarePixels) << "an endless device";
}

}  // namespace
