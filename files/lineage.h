// Data-file names and the lineage rule: the names a picture was written under.
#pragma once

#include <string>
#include <string_view>

#include "core/screen_record.h"

// The name as a data file uses it: its first 8 characters.
FileName cutDataFileName(std::string_view name);
// A name typed for W or R. The extension ".vrn" (in any case), which the file
// gets anyway, is dropped and what is left is the name, whole: longer than 8
// characters it is no name (fitsDataFileName), so "ABCDEFGHI.VRN" is refused
// rather than cut to another file's name. A name typed without it is cut to
// its first 8 characters, as DOS cuts a name.
std::string typedDataFileName(std::string_view typed);
bool fitsDataFileName(std::string_view name);
// The data-file name of a file path: its last component without a ".vrn"
// ending (in any case), in the PC's characters (a blank name when the host
// name has a character they lack), cut to 8 characters.
FileName dataFileNameOfPath(std::string_view path);
// The file a name stands for: the name followed by ".vrn".
std::string dataFileNameOnDisk(const FileName& name);
// False for an empty name or one of blanks only, which name no file.
bool namesAFile(const FileName& name);
// True for a name DOS could hold: 1 to 8 characters of its file-name set
// (letters, digits, ! # $ % & ' ( ) - @ ^ _ ` { } ~ and the characters from
// 80h up), so no path separator, drive, dot, blank, NUL or control character.
// Names from a file's lineage are used as file names only when they pass:
// files travel, and a crafted entry must not reach another file.
bool isDosFileName(const FileName& name);
// A name typed for W or R: it may hold a path (`pics\\SEA`), and its last
// component keeps the same rule, so the listing shows every file W writes.
bool namesADosFile(const FileName& name);
// Puts `name` in front of the held picture's lineage. The list shifts down by
// one (the oldest entry falls off) unless the name is already entry 0 or is
// exactly "temp" or "TEMP"; entry 0 becomes the name in every case.
void enterLineage(const FileName& name);
