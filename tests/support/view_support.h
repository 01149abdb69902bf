// Helpers of the end-to-end tests of the INFO, VIEW and help screens: whole
// text screens built from their rows, and the Data Path as the INFO screen
// shows the directory a run works in.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "tests/support/headless_run.h"

namespace view_e2e {

// The 25 rows of a text snapshot, each padded with blanks to 80 columns;
// rows not given are empty.
inline std::string screen(const std::vector<std::string>& rows) {
    std::string text;
    for (std::size_t i = 0; i < 25; ++i) {
        std::string row = i < rows.size() ? rows[i] : std::string();
        if (row.size() < 80) row.append(80 - row.size(), ' ');
        text += row + "\n";
    }
    return text;
}

// Row `row` (from 1) of a text snapshot, without its trailing blanks.
inline std::string row(const std::string& snapshot, int row) {
    std::size_t begin = 0;
    for (int i = 1; i < row && begin != std::string::npos; ++i) {
        begin = snapshot.find('\n', begin);
        if (begin != std::string::npos) ++begin;
    }
    if (begin == std::string::npos) return "<no row " + std::to_string(row) + ">";
    std::string text = snapshot.substr(begin, snapshot.find('\n', begin) - begin);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// A host directory as DOS names it: drive C: and backslashes.
inline std::string dosPath(const std::string& hostDirectory) {
    std::string path = "C:" + hostDirectory;
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
    return path;
}

// The Data Path field for `dosDirectory`: a path longer than the field's 19
// columns is shown as "..." and its end, from a backslash when one is in reach.
inline std::string shownDataPath(const std::string& dosDirectory) {
    if (dosDirectory.size() <= 19) return dosDirectory;
    std::size_t tail = dosDirectory.size() - 16;
    const std::size_t separator = dosDirectory.find('\\', tail);
    if (separator != std::string::npos && separator + 1 < dosDirectory.size()) tail = separator;
    return "..." + dosDirectory.substr(tail);
}

// Row 6 of the INFO screen.
inline std::string depthAndPathRow(const std::string& depth4, const std::string& dosDirectory) {
    return "    Maximum Depth = " + depth4 + "                        Data Path : " + shownDataPath(dosDirectory);
}

// Runs `program` headless in `dir` and expects a normal quit.
inline HeadlessRun runQuitting(const std::string& program, const TempDir& dir, const std::string& script,
                               const std::vector<std::string>& extraArgs = {}) {
    HeadlessRun run = runHeadless(program, dir.path(), script, extraArgs);
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    return run;
}

inline std::string snap(const TempDir& dir, const std::string& name) { return readTextFile(dir.file(name + ".txt")); }
inline std::vector<unsigned char> picture(const TempDir& dir, const std::string& name) {
    return readBinaryFile(dir.file(name + ".png"));
}

}  // namespace view_e2e
