// The web edition's printer: the program prints into a file in memory; each
// finished print (the bytes printed since the program was last idle) is
// handed to the page with its preview, and the file starts empty again.
#pragma once

#include <string>

namespace web {

// Where the printer sink writes (opened by the PC services' printer set-up).
const std::string& printFilePath();
// Makes the file's directory; false when it cannot be made.
bool preparePrintFile();
// Hands a print that came since the previous call to the page.
void takeFinishedPrint();

}  // namespace web
