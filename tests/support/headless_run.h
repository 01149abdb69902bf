// Runs a program of the build headless with an input script, for end-to-end tests.
#pragma once

#include <string>
#include <vector>

struct HeadlessRun {
    int exitCode = -1;  // -1: the program did not end by itself (killed after the time limit)
    std::string out, err, log;
};

// The virtual clock every run starts with unless extraArgs give another --clock.
inline constexpr const char* kTestClock = "2000-01-02T03:04:05.06";

// Writes `script` into workDir (as .headless.script), runs `program` there with
// --headless --script ... --log ... --clock kTestClock and extraArgs, and
// collects stdout, stderr and the event log.
HeadlessRun runHeadless(const std::string& program, const std::string& workDir, const std::string& script,
                        const std::vector<std::string>& extraArgs = {});

std::string readTextFile(const std::string& path);
std::vector<unsigned char> readBinaryFile(const std::string& path);
void writeTextFile(const std::string& path, const std::string& text);
// How often `line` occurs as a whole line of `text` (e.g. "beep" in a log).
int countLines(const std::string& text, const std::string& line);

// A new empty directory, removed with everything in it when the object ends.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};
