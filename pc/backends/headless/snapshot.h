// Snapshots of the emulated display: FILE.txt (the 80 x 25 text cells as 25
// lines of 80 characters in UTF-8) and FILE.png (the display as shown).
#pragma once

#include <string>

#include "pc/adapter.h"

namespace pc {
// The text screen as 25 lines of exactly 80 characters, each ended by '\n'.
std::string textScreenUtf8(const Adapter& adapter);
// Writes base + ".txt" and base + ".png"; false (with `error`) when the text cannot be written.
bool writeSnapshot(const Adapter& adapter, const std::string& base, std::string& error);
}  // namespace pc
