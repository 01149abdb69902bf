// The PC character set (code page 437) and Unicode, for text snapshots and
// for typing text into a script.
#pragma once

#include <cstdint>
#include <string>

namespace pc {
// The glyph the PC shows for `character` (01h-1Fh and 7Fh as their symbols, 00h as a blank).
char32_t cp437ToUnicode(std::uint8_t character);
void appendCp437AsUtf8(std::string& out, std::uint8_t character);
// The code page 437 character that shows `codePoint`; false when there is none.
bool unicodeToCp437(char32_t codePoint, std::uint8_t& character);
}  // namespace pc
