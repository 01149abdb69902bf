// What the command line of vorn16/vorn32 asks for.
#pragma once

#include <map>
#include <string>

struct LaunchOptions {
    // The option that chose the backend ("--headless"); empty for the
    // backend chosen without one (programs/backend_list.h).
    std::string backend;
    // The backends' own options that were given, with their values.
    std::map<std::string, std::string> backendValues;
    bool noMouse = false;
    std::string log, printer;
    bool hasLog = false, hasPrinter = false;

    // The value of a backend's option; empty when it was not given.
    std::string backendValue(const std::string& name) const {
        const auto found = backendValues.find(name);
        return found != backendValues.end() ? found->second : std::string();
    }
};
