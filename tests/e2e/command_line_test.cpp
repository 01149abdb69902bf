// The command lines of vorn16, vorn32 and vorntool: --help everywhere on
// stdout with exit 0, strict numbers, refused values named with the program
// (and the command) first, and usage errors with exit 2.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/headless_run.h"

namespace {

// What one run of a program left behind. The exit code stays -1 unless the run ended by an
// ordinary exit, so a run that broke off matches none of the codes 0, 1 and 2 the tests expect.
struct ProgramRun {
    int exitCode = -1;
    std::string out, err;
};

// Runs `program` with `arguments` (each quoted for the shell) in `dir`.
ProgramRun run(const TempDir& dir, const std::string& program, const std::vector<std::string>& arguments) {
    // Single quotes keep spaces, tabs and empty strings intact through the shell: the value " 3"
    // arrives with its space and "" arrives as an empty argument. The directory, the program path
    // and the arguments must therefore hold no single quote themselves.
    std::string command = "cd '" + dir.path() + "' && '" + program + "'";
    for (const std::string& argument : arguments) command += " '" + argument + "'";
    // The redirections follow the cd, so both files land in `dir`. Each run overwrites them, which
    // lets several runs share one directory. Standard input is empty, so a program that reads it
    // meets the end of the file instead of waiting for a terminal.
    command += " > .out 2> .err < /dev/null";
    const int status = std::system(command.c_str());
    ProgramRun result;
    // The status is in the form of wait(), not a plain exit code, and holds a code only after an
    // ordinary exit. A shell that can't start the program gives 126 or 127, which no test here
    // accepts.
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    result.out = readTextFile(dir.file(".out"));
    result.err = readTextFile(dir.file(".err"));
    return result;
}

// Searching backwards from position 0 can match only at position 0, so a text that holds `start`
// further on doesn't count.
bool startsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

TEST(CommandLine, HelpPrintsTheUsageOnStdoutAndExits0) {
    struct Case {
        std::string program;
        std::vector<std::string> arguments;
        std::string usage;
    };
    // Most usages end in a space, so that a longer name can't pass for the one expected. The row
    // with --mode 3 checks that --help still counts after another option and its value.
    const Case cases[] = {
        {VORN32_PATH, {"--help"}, "usage: vorn32 "},
        {VORN16_PATH, {"--help"}, "usage: vorn16 "},
        {VORNTOOL_PATH, {"--help"}, "usage: vorntool COMMAND"},
        {VORNTOOL_PATH, {"render", "--help"}, "usage: vorntool render "},
        {VORNTOOL_PATH, {"render", "--mode", "3", "--help"}, "usage: vorntool render "},
        {VORNTOOL_PATH, {"info", "--help"}, "usage: vorntool info "},
        {VORNTOOL_PATH, {"export", "--help"}, "usage: vorntool export "},
        {VORNTOOL_PATH, {"print-preview", "--help"}, "usage: vorntool print-preview "},
        {VORNTOOL_PATH, {"poster", "--help"}, "usage: vorntool poster "},
        {VORNTOOL_PATH, {"flight", "--help"}, "usage: vorntool flight "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.usage);
        TempDir dir;
        const ProgramRun r = run(dir, c.program, c.arguments);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_TRUE(startsWith(r.out, c.usage)) << r.out;
        // The usage has to list the option that printed it.
        EXPECT_NE(r.out.find("--help"), std::string::npos) << r.out;
        EXPECT_EQ(r.err, "");
    }
    // One line for each command.
    TempDir dir;
    const std::string commands = run(dir, VORNTOOL_PATH, {"--help"}).out;
    // The line break and two spaces tie the name to the start of its line, and the space after it
    // ends the name. A mention of the command within a sentence is not enough.
    for (const char* line :
         {"\n  render ", "\n  info ", "\n  export ", "\n  print-preview ", "\n  poster ", "\n  flight "}) {
        EXPECT_NE(commands.find(line), std::string::npos) << line;
    }
}

// --version: one line, the program's name and the version, exit 0.
TEST(CommandLine, VersionPrintsOneLineAndExits0) {
    const std::pair<std::string, std::string> programs[] = {
        {VORN32_PATH, "vorn32"}, {VORN16_PATH, "vorn16"}, {VORNTOOL_PATH, "vorntool"}};
    for (const auto& [path, name] : programs) {
        SCOPED_TRACE(name);
        TempDir dir;
        const ProgramRun r = run(dir, path, {"--version"});
        EXPECT_EQ(r.exitCode, 0);
        // The macro has to be a string literal, since it is joined to its neighbours at compile
        // time. Comparing the whole output also refuses a second line or a missing line end.
        EXPECT_EQ(r.out, name + " " VORNAX_VERSION "\n");
        EXPECT_EQ(r.err, "");
        // A value is refused, as for --help.
        EXPECT_EQ(run(dir, path, {"--version=1"}).exitCode, 2);
    }
    TempDir dir;
    // The general help of vorntool also carries the version, anywhere in its text.
    EXPECT_NE(run(dir, VORNTOOL_PATH, {"--help"}).out.find(VORNAX_VERSION), std::string::npos);
}

TEST(CommandLine, RefusedValuesAreNamedWithTheProgramAndExit2) {
    struct Case {
        std::string program;
        std::vector<std::string> arguments;
        std::string errorStart;
    };
    // All the cases share this directory, because their arguments hold the full paths of the two
    // scripts written here.
    TempDir dir;
    writeTextFile(dir.file("good.txt"), "key Q\n");
    // These two bytes spell "/" (0x2F) in two bytes where one is enough. UTF-8 allows only the
    // shortest form, so a decoder that merely joins the bits would let them through.
    writeTextFile(dir.file("overlong.txt"), "type \xC0\xAF\n");
    const std::string script = dir.file("good.txt");
    // The base line for the number cases: each of them changes or adds a single value, so that a
    // refusal can be traced to it.
    const std::vector<std::string> render = {"render", "--build", "32",       "--mode", "3",        "--method", "fixed",
                                             "--max",  "50",      "--center", "-0.3,0", "--length", "4"};
    // Works on a copy of the base line and replaces the value behind `option`: for "--mode" and
    // "+3", the "3" after --mode becomes "+3". An option that is neither in the base line nor
    // --threads would leave the line unchanged, and the case would test nothing.
    const auto renderWith = [&](const std::string& option, const std::string& value) {
        std::vector<std::string> arguments = render;
        // Starts behind the command name and stops one short of the end, so that i + 1 is always a
        // valid place.
        for (std::size_t i = 1; i + 1 < arguments.size(); ++i) {
            if (arguments[i] == option) arguments[i + 1] = value;
        }
        // The base line has no --threads, so the option and its value are added at the end.
        if (option == "--threads") arguments.insert(arguments.end(), {option, value});
        return arguments;
    };
    // Each message is given only as far as it is checked. Where it stops after the option, as in
    // "vorn32: --clock ", the wording that follows is free.
    std::vector<Case> cases = {
        {VORN32_PATH, {"--headless", "--script", script, "--clock", ""}, "vorn32: --clock needs a time"},
        {VORN32_PATH, {"--headless", "--script", script, "--clock", " 2000-01-02T03:04:05.06"}, "vorn32: --clock "},
        {VORN32_PATH, {"--headless", "--script", dir.path()}, "vorn32: " + dir.path() + ": the script is a directory"},
        {VORN16_PATH,
         {"--headless", "--script", dir.file("overlong.txt")},
         "vorn16: " + dir.file("overlong.txt") + ":1: the text is not valid UTF-8"},
        {VORN32_PATH, {"--headless", "--script", script, "--log", ""}, "vorn32: --log needs a file name"},
        {VORN32_PATH, {"--headless", "--script", script, "--printer="}, "vorn32: --printer needs"},
        {VORN32_PATH, {"--bogus"}, "vorn32: unknown option '--bogus'"},
        // The backends' own options, and the option that chooses one.
        {VORN32_PATH, {"--headless"}, "vorn32: --headless needs --script FILE"},
        {VORN32_PATH, {"--script", script}, "vorn32: --script works only with --headless"},
        {VORN16_PATH, {"--clock", "2000-01-02T03:04:05.06"}, "vorn16: --clock works only with --headless"},
        {VORN32_PATH, {"--headless=1", "--script", script}, "vorn32: unknown option '--headless=1'"},
        {VORN32_PATH, {"--headless", "--script", script, "--log", script}, "vorn32: --log " + script + " is the same"},
        {VORNTOOL_PATH, {}, "vorntool: a command is needed"},
        {VORNTOOL_PATH, {"draw"}, "vorntool: unknown command 'draw'"},
        {VORNTOOL_PATH, {"info"}, "vorntool info: takes 1 file name, not 0"},
        {VORNTOOL_PATH, {"export", "a.vrn"}, "vorntool export: takes 2 file names, not 1"},
        {VORNTOOL_PATH, {"print-preview", "--bogus", "a.png"}, "vorntool print-preview: unknown option '--bogus'"},
    };
    // Every number of vorntool render: digits (or a real number) from the
    // first character to the last, nothing around them.
    for (const auto& [option, value] : std::vector<std::pair<std::string, std::string>>{{"--mode", " 3"},
                                                                                        {"--mode", "3 "},
                                                                                        {"--mode", "+3"},
                                                                                        {"--mode", "0x3"},
                                                                                        {"--mode", "3.0"},
                                                                                        {"--mode", ""},
                                                                                        {"--max", " 50"},
                                                                                        {"--max", "50\t"},
                                                                                        {"--max", "-0"},
                                                                                        {"--threads", " 1"},
                                                                                        {"--threads", "1e0"},
                                                                                        {"--center", " -0.3,0"},
                                                                                        {"--center", "-0.3, 0"},
                                                                                        {"--center", "-0.3,0 "},
                                                                                        {"--center", "nan,0"},
                                                                                        {"--length", " 4"},
                                                                                        {"--length", "4 "},
                                                                                        {"--length", "inf"},
                                                                                        {"--length", ""}}) {
        // The expected start ends with the option and a space, so the message must name the
        // refused option directly after the command.
        cases.push_back({VORNTOOL_PATH, renderWith(option, value), "vorntool render: " + option + " "});
    }
    for (const Case& c : cases) {
        std::string trace;
        // The quotes make spaces at either end of a value visible when a case fails.
        for (const std::string& a : c.arguments) trace += "'" + a + "' ";
        SCOPED_TRACE(trace);
        const ProgramRun r = run(dir, c.program, c.arguments);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(startsWith(r.err, c.errorStart)) << r.err;
        // A refusal goes to stderr alone, so output passed on to another program stays empty.
        EXPECT_EQ(r.out, "");
    }
}

TEST(CommandLine, FailuresOfVorntoolCommandsNameTheCommand) {
    TempDir dir;
    // The list holds C strings; the loop variable is a std::string so that the comparison and the
    // joining with + below work.
    for (const std::string command : {"info", "export", "print-preview"}) {
        std::vector<std::string> arguments = {command, dir.file("missing")};
        // The second file name completes the command line of the commands that write a picture.
        // Without it, export would be refused for its number of names, with exit 2, before it came
        // to the missing file.
        if (command != "info") arguments.push_back(dir.file("out.png"));
        const ProgramRun r = run(dir, VORNTOOL_PATH, arguments);
        // Exit 1 marks a well-formed command that failed at its work, apart from the 2 of a usage
        // error.
        EXPECT_EQ(r.exitCode, 1) << command;
        EXPECT_TRUE(startsWith(r.err, "vorntool " + command + ": ")) << r.err;
    }
}

}  // namespace
