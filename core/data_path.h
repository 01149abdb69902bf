// The data path: the DOS current directory as the INFO and FILE screens show it.
#pragma once

#include <string>

// `dosDirectory` as it fits dataPath's 79 characters. DOS never had a longer
// one; a deeper host directory keeps its drive and, behind "\...", its last
// names (from a backslash where one is in reach), which tell where files go.
std::string dataPathText(const std::string& dosDirectory);
// `path` as it fits `columns` columns of a screen row: a longer one shows its
// end, where the names that tell one place from another are, behind "...".
std::string dataPathInColumns(const std::string& path, std::size_t columns);
// dataPath := the current directory of the current drive.
void readDataPath();
