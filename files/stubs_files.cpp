// STUB: replaced by the data-file subsystem.
#include "files/data_file.h"
#include "files/file_screen.h"

void writeDataFile(std::string_view) {}
void readDataFile(std::string_view, std::uint16_t& result) { result = 2; }
void runFileScreen() {}

#include "files/picture_export.h"
bool exportCurrentPicturePng(const std::string&, std::string& error) {
    error = "not available yet";
    return false;
}
