// DOS names on the host file system: the host is drive C:, backslashes are
// path separators, and file names match without regard to case.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace host {

struct ResolvedName {
    std::string directory;             // "" for the current directory, else ending in '/'
    std::string name;                  // the last component as given
    std::optional<std::string> entry;  // the directory's entry of that name in any case
    // The entry when there is one, else the name as given (a file to create).
    std::string path() const { return directory + (entry ? *entry : name); }
};

// The one rule for a file's name (without its extension) that DOS could hold:
// 1 to 8 characters of letters, digits, ! # $ % & ' ( ) - @ ^ _ ` { } ~ and
// the characters from 80h up; no path separator, drive, dot, blank, NUL or
// control character. W, R and P of the FILE screen, its listing, the flight
// and the web page's upload all keep to it.
bool isDosName(std::string_view name);
// The last component of a DOS path ("pics\\SEA" gives "SEA").
std::string_view dosNameOfPath(std::string_view dosPath);

// Strips a drive "C:"/"c:" and turns backslashes into slashes. Empty when the
// text names another drive.
std::optional<std::string> hostPath(std::string_view dosPath);
// The host file a DOS file name ("temp.vrn", "C:\\PICS\\SEA.VRN") stands for:
// its last component matched in its directory without regard to case. Empty
// when the name is on another drive or its directory does not exist.
std::optional<ResolvedName> resolveDosName(std::string_view dosPath);
// The entry of `directory` ("" for the current one, else ending in '/') whose
// name equals `name` without regard to case (an exact match first); empty
// when there is none.
std::optional<std::string> findEntry(const std::string& directory, const std::string& name);
bool sameNameIgnoringCase(std::string_view a, std::string_view b);
// True when `text` ends in `ending` without regard to case (".vrn", ".VRN").
bool endsWithIgnoringCase(std::string_view text, std::string_view ending);

}  // namespace host
