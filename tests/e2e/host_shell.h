// The host-edge tests' shell: a command line of bash run in a scratch
// directory with a time limit, and the built programs' paths quoted for it.
#pragma once

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/screen_record.h"
#include "tests/support/headless_run.h"
#include "tests/support/render_support.h"

struct Shell {
    int exitCode = -1;  // 124: still running after 20 s
    std::string out, err;
};

// Runs `command` with bash in `dir` (single quotes inside must be written '\'').
inline Shell shell(const TempDir& dir, const std::string& command) {
    const std::string line =
        "cd '" + dir.path() + "' && timeout 20 bash -c '" + command + "' </dev/null >.sh.out 2>.sh.err";
    const int status = std::system(line.c_str());
    Shell result;
    result.exitCode = status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = readTextFile(dir.file(".sh.out"));
    result.err = readTextFile(dir.file(".sh.err"));
    return result;
}

inline std::string quoted(const std::string& path) { return "'\\''" + path + "'\\''"; }

inline const std::string vorn32 = quoted(VORN32_PATH);
inline const std::string vorn16 = quoted(VORN16_PATH);
inline const std::string vorntool = quoted(VORNTOOL_PATH);

// The temporary files of atomic writes left anywhere under `dir`.
inline std::vector<std::string> leftovers(const TempDir& dir) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path()))
        if (entry.path().filename().string().find(".vornax-write-") != std::string::npos)
            found.push_back(entry.path().string());
    return found;
}

// A small data file NAME in `dir`, drawn by vorntool render.
inline void renderInto(const TempDir& dir, const std::string& name, const std::string& center = "-0.5,0") {
    const ToolRun run = runVorntool({"render", "--build", "32", "--mode", "3", "--method", "real", "--max", "40",
                                     "--center", center, "--length", "3", "-o", name},
                                    dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
}

// `file` with entry 1 of its lineage set to `name` (any bytes, up to 8).
inline void setParentName(const TempDir& dir, const std::string& file, const std::string& name) {
    std::vector<unsigned char> bytes = readBinaryFile(dir.file(file));
    const std::size_t entry = offsetof(ScreenRecord, lineage) + sizeof(FileName);
    bytes[entry] = static_cast<unsigned char>(name.size());
    for (std::size_t i = 0; i < 8; ++i) bytes[entry + 1 + i] = i < name.size() ? name[i] : ' ';
    writeTextFile(dir.file(file), std::string(bytes.begin(), bytes.end()));
}

inline bool hasFfmpeg() { return std::system("command -v ffmpeg >/dev/null 2>&1") == 0; }
