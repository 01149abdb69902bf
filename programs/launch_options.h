// What the command line of vorn16/vorn32 asks for.
#pragma once

#include <string>

struct LaunchOptions {
    bool headless = false;
    bool noMouse = false;
    std::string script, clock, log, printer;
    bool hasScript = false, hasClock = false, hasLog = false, hasPrinter = false;
};
