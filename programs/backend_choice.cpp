/*
 * Walks the backend table for the launcher: option lookups while the command line is read, then
 * the check of the collected values, then the pick of the entry to run; the usage text comes from
 * the same entries. Nothing is kept here between calls. Returned pointers lead into the table
 * itself, so they can be compared by address.
 */
#include "programs/backend_choice.h"

namespace {

// "--headless --script FILE": the option with the options it cannot do without.
std::string invocation(const BackendEntry& entry) {
    std::string text = entry.option;
    for (const BackendOption& option : entry.options)
        if (option.required) text += std::string(" ") + option.name + " " + option.valueName;
    return text;
}

}  // namespace

const BackendEntry* backendChosenBy(const std::string& option) {
    // An entry without an option is skipped first, since comparing a std::string with a null
    // pointer is undefined.
    for (const BackendEntry& entry : backendList())
        if (entry.option != nullptr && option == entry.option) return &entry;
    return nullptr;
}

const BackendOption* backendOptionNamed(const std::string& name) {
    // Values are stored by name alone, so names must differ between backends: a shared one would
    // be refused as belonging to the entry not chosen.
    for (const BackendEntry& entry : backendList())
        for (const BackendOption& option : entry.options)
            if (name == option.name) return &option;
    return nullptr;
}

const BackendEntry* chosenBackend(const LaunchOptions& options) {
    // The first match wins: with no backend option given, a build holding both the web and the SDL
    // entry gets the web one, which stands earlier.
    for (const BackendEntry& entry : backendList())
        if (entry.option == nullptr ? options.backend.empty() : options.backend == entry.option) return &entry;
    return nullptr;
}

std::string backendSynopsis() {
    std::string text;
    for (const BackendEntry& entry : backendList()) {
        if (entry.option == nullptr) continue;
        text += (text.empty() ? "[" : " [") + invocation(entry) + "]";
        for (const BackendOption& option : entry.options)
            if (!option.required) text += std::string(" [") + option.name + " " + option.valueName + "]";
    }
    return text;
}

std::string backendUsage() {
    std::string text;
    for (const BackendEntry& entry : backendList()) text += entry.usage;
    return text;
}

std::string backendWithoutWindow() {
    for (const BackendEntry& entry : backendList())
        if (!entry.window && entry.option != nullptr) return invocation(entry);
    return {};
}

std::string backendOptionsProblem(const LaunchOptions& options) {
    // Later findings overwrite earlier ones: an empty --clock without --headless is told as the
    // empty value, not as the misplaced option.
    std::string problem;
    const BackendEntry* chosen = chosenBackend(options);
    if (chosen != nullptr) {
        for (const BackendOption& option : chosen->options)
            if (option.required && options.backendValues.count(option.name) == 0)
                problem = std::string(chosen->option) + " needs " + option.name + " " + option.valueName;
    }
    for (const BackendEntry& entry : backendList()) {
        if (&entry == chosen) continue;
        for (const BackendOption& option : entry.options)
            if (options.backendValues.count(option.name) != 0)
                problem = std::string(option.name) + " works only with " + entry.option;
    }
    for (const BackendEntry& entry : backendList())
        for (const BackendOption& option : entry.options)
            if (options.backendValues.count(option.name) != 0 && options.backendValue(option.name).empty())
                problem = option.whenEmpty;
    return problem;
}

std::vector<std::pair<std::string, std::string>> backendInputFiles(const LaunchOptions& options) {
    std::vector<std::pair<std::string, std::string>> files;
    // Only options that were given count, as backendValue would yield an empty path for the
    // others.
    for (const BackendEntry& entry : backendList())
        for (const BackendOption& option : entry.options)
            if (option.namesInput && options.backendValues.count(option.name) != 0)
                files.emplace_back(option.name, options.backendValue(option.name));
    return files;
}
