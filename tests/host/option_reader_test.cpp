// The command-line reader both the programs and vorntool use: "--name=value"
// and "--name value", a missing value, and what counts as an option.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/option_reader.h"

namespace {

struct Read {
    std::string name;
    bool attached;
    bool option;
    std::string value;  // "<none>" when no value could be taken
};

// Reads every argument, taking a value for each option whose name ends in 'v'.
std::vector<Read> readAll(std::vector<std::string> args) {
    args.insert(args.begin(), "prog");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    host::OptionReader reader(static_cast<int>(argv.size()), argv.data());
    std::vector<Read> reads;
    while (reader.next()) {
        Read read{reader.name(), reader.hasAttachedValue(), reader.isOption(), ""};
        if (read.name.back() == 'v' && !reader.takeValue(read.value)) read.value = "<none>";
        reads.push_back(read);
    }
    return reads;
}

TEST(OptionReader, SplitsAttachedValuesAndTakesTheNextArgumentOtherwise) {
    const auto reads = readAll({"--av=1=2", "--bv", "x=y", "-cv", "--d=", "file", "-", "--ev"});
    ASSERT_EQ(reads.size(), 6u);
    const Read expected[] = {
        {"--av", true, true, "1=2"},                               // only the first '=' splits
        {"--bv", false, true, "x=y"},                              // the next argument is the value, whatever it holds
        {"-cv", false, true, "--d="},                              // a single dash never takes an attached value
        {"file", false, false, ""},      {"-", false, false, ""},  // standard input's name, no option
        {"--ev", false, true, "<none>"},
    };
    for (std::size_t i = 0; i < reads.size(); ++i) {
        EXPECT_EQ(reads[i].name, expected[i].name) << i;
        EXPECT_EQ(reads[i].attached, expected[i].attached) << i;
        EXPECT_EQ(reads[i].option, expected[i].option) << i;
        EXPECT_EQ(reads[i].value, expected[i].value) << i;
    }
}

TEST(OptionReader, AnEmptyAttachedValueIsAValue) {
    const auto reads = readAll({"--fv=", "next"});
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_TRUE(reads[0].attached);
    EXPECT_EQ(reads[0].value, "");
    EXPECT_EQ(reads[1].name, "next");
}

}  // namespace
