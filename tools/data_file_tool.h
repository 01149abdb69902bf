// What the data-file commands of vorntool share: the PC services on a
// headless adapter and the program state, and a data file read from a host path.
#pragma once

#include <string>

class StagedDataFile;
struct ScreenRecord;

// Installs the headless backend (no input) and runs the program's start-up.
bool startBatchProgram(std::string& error);
// Reads and checks the data file at `path` (any name, any directory) and
// makes it the held picture. `staged` keeps the file's record 1 as read.
bool loadHostDataFile(const std::string& path, StagedDataFile& staged, std::string& error);
// Reads and checks the data file at `path` as loadHostDataFile does, into
// `record` alone: the held picture and the rest of the program's state stay
// as they are.
bool readHostDataFile(const std::string& path, ScreenRecord& record, std::string& error);
