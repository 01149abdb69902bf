// Helpers of the shell tests: scripted input in this process.
#pragma once

#include <string>

// Installs a headless backend whose input is `script` (the syntax of
// --headless --script) and whose clock starts at `clock` (by default the
// test clock 2000-01-02T03:04:05.06), with the keyboard queue and the mouse
// counters emptied.
void useScript(const std::string& script, const std::string& clock = "2000-01-02T03:04:05.06");
