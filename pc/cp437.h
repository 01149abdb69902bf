// The PC character set (code page 437) and Unicode, for text snapshots, for
// typing text into a script and for names on the host.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pc {
// The glyph the PC shows for `character` (01h-1Fh and 7Fh as their symbols, 00h as a blank).
char32_t cp437ToUnicode(std::uint8_t character);
void appendCp437AsUtf8(std::string& out, std::uint8_t character);
// The code page 437 character that shows `codePoint`; false when there is none.
bool unicodeToCp437(char32_t codePoint, std::uint8_t& character);
// Decodes one UTF-8 sequence at `text[i]` and steps past it; false when it is
// malformed (an overlong form, a surrogate, past U+10FFFF, cut short).
bool decodeUtf8(std::string_view text, std::size_t& i, char32_t& codePoint);

// Names on the host are UTF-8; the program's are the PC's characters. A name
// (or a DOS path) in the PC's characters as the host holds it: each character
// from 80h up as the UTF-8 of the glyph the console shows for it, the rest
// as they are. So W "CAFÉ" makes CAFÉ.vrn, which the shell shows so.
std::string hostNameOfPcName(std::string_view name);
// A host name in the PC's characters, the way back; empty when it holds a
// character the PC has no character from 80h up for, or bytes that are no UTF-8.
std::optional<std::string> pcNameOfHostName(std::string_view name);
}  // namespace pc
