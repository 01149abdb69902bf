// Reads a command line option by option, for the programs and vorntool alike.
// "--name=value" is the option "--name" with its value attached; "--name value"
// takes the next argument as the value. Which options exist, which take a
// value, and what is said about a wrong one is each command line's own.
#pragma once

#include <string>

namespace host {

class OptionReader {
public:
    // argv[0] (the program's or the command's name) is skipped.
    OptionReader(int argc, char** argv) : argc_(argc), argv_(argv) {}

    // Moves to the next argument; false after the last.
    bool next();
    // "--name" of "--name=value", else the whole argument.
    const std::string& name() const { return name_; }
    // The argument as given.
    const char* argument() const { return argv_[index_]; }
    bool hasAttachedValue() const { return attached_; }
    // An option rather than an operand: starts with '-' and is more than "-"
    // (a file named "-x" is still reachable as "./-x").
    bool isOption() const { return name_.size() > 1 && name_[0] == '-'; }
    // The option's value: the attached one, else the next argument, which is
    // then used up. False when there is none.
    bool takeValue(std::string& value);

private:
    int argc_;
    char** argv_;
    int index_ = 0;
    std::string name_;
    std::string value_;
    bool attached_ = false;
};

}  // namespace host
