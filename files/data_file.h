// Data files: a ScreenRecord and the DataBlock chain in 45056-byte records.
#pragma once

#include <cstdint>
#include <string_view>

#include "files/data_file_codes.h"

void writeDataFile(std::string_view name);
// writeDataFile that also tells whether the file was written completely (the
// previous file of that name is left as it was when it was not). A picture
// the reader would refuse (heldPictureFault, files/data_file_check.h) is
// never written: false, and no file is touched.
bool writeDataFileChecked(std::string_view name);
// W with an empty line: writes the held picture again under lineage entry 0.
// The name comes from a file, so it is used only when isDosFileName allows
// it (files/lineage.h); otherwise nothing on the host is touched. True when
// the file was written completely.
bool writeDataFileUnderCurrentName();
// Writes the held picture as writeDataFile does, but to the file at `path`
// (a host path with any directory; the name is used as it stands, ".vrn"
// included). Entry 0 of the lineage becomes the file's name: the last path
// component without its ".vrn", cut to 8 characters. True when the file was
// written completely; otherwise a previous file at `path` is left as it was.
bool writeDataFileToPath(std::string_view path);
// 0: the file was read and has replaced the current picture. Otherwise the
// system's error code; then beep has sounded and nothing has changed.
void readDataFile(std::string_view name, std::uint16_t& result);
