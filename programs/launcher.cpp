// The command line, the choice of backend and the platform set-up around the
// main sequence.
#include "programs/launcher.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/compute_settings.h"
#include "app/startup.h"
#include "host/broken_pipe.h"
#include "host/file_size_limit.h"
#include "host/option_reader.h"
#include "host/same_file.h"
#include "host/standard_output.h"
#include "pc/pc.h"
#include "pc/platform_setup.h"
#include "programs/backend_choice.h"
#include "programs/backend_list.h"
#include "programs/launch_options.h"
#include "programs/own_files.h"

#ifndef VORNAX_VERSION
#error "VORNAX_VERSION is the version, set once in the top CMakeLists.txt"
#endif

namespace {

// Keeps what follows the last slash, so /usr/bin/vorn16 gives vorn16; a name without a slash is
// returned whole.
std::string programName(const char* argv0) {
    const char* slash = std::strrchr(argv0, '/');
    return slash != nullptr ? slash + 1 : argv0;
}

void printUsage(const std::string& program, std::FILE* out) {
    const std::string backends = backendSynopsis();
    std::fprintf(out,
                 "usage: %s %s%s[--log FILE]\n"
                 "       %*s [--printer PATH|'|COMMAND'] [--no-mouse] [--help] [--version]\n"
                 "%s"
                 "  --log FILE       one line per platform event (beep, mode, key, snap, ...)\n"
                 "  --printer PATH   the printer: a file or device (default: vornax.prn, appended),\n"
                 "                   or '|COMMAND' to hand each page to a shell command\n"
                 "  --no-mouse       run without a mouse\n"
                 "  --help           print this usage and exit\n"
                 "  --version        print the version and exit\n",
                 program.c_str(), backends.c_str(), backends.empty() ? "" : " ", static_cast<int>(program.size()), "",
                 backendUsage().c_str());
}

// The files a run writes must be files of their own: the log replaces its
// file and the printer appends to its own, so neither may be the script or
// the other. Empty when they are apart, else what is shared.
std::string sharedFile(const LaunchOptions& options) {
    struct Named {
        std::string option, path;
    };
    std::vector<Named> files;
    for (const auto& [option, path] : backendInputFiles(options)) files.push_back({option, path});
    if (options.hasLog) files.push_back({"--log", options.log});
    if (options.printer.empty() || options.printer[0] != '|')
        files.push_back({options.hasPrinter ? "--printer" : "the printer file",
                         options.printer.empty() ? "vornax.prn" : options.printer});
    for (std::size_t output = 1; output < files.size(); ++output) {
        for (std::size_t other = 0; other < output; ++other) {
            if (host::sameFile(files[output].path, files[other].path))
                return files[output].option + " " + files[output].path + " is the same file as " + files[other].option +
                       " " + files[other].path + ": nothing is written";
        }
    }
    return {};
}

// 0 when the options are good, else the exit code (2 for a usage error, 0 for --help).
int parseOptions(int argc, char** argv, LaunchOptions& options, const std::string& program, bool& done) {
    done = false;
    host::OptionReader reader(argc, argv);
    while (reader.next()) {
        const std::string& arg = reader.name();
        const bool hasValue = reader.hasAttachedValue();
        bool ok = true;
        if (backendChosenBy(arg) != nullptr && !hasValue) {
            options.backend = arg;
        } else if (arg == "--no-mouse" && !hasValue) {
            options.noMouse = true;
        } else if (backendOptionNamed(arg) != nullptr) {
            ok = reader.takeValue(options.backendValues[arg]);
        } else if (arg == "--log") {
            ok = reader.takeValue(options.log);
            options.hasLog = true;
        } else if (arg == "--printer") {
            ok = reader.takeValue(options.printer);
            options.hasPrinter = true;
        } else if ((arg == "--help" || arg == "-h") && !hasValue) {
            printUsage(program, stdout);
            done = true;
            return 0;
        } else if (arg == "--version" && !hasValue) {
            std::printf("%s %s\n", program.c_str(), VORNAX_VERSION);
            done = true;
            return 0;
        } else {
            std::fprintf(stderr, "%s: unknown option '%s'\n", program.c_str(), reader.argument());
            printUsage(program, stderr);
            done = true;
            return 2;
        }
        if (!ok) {
            std::fprintf(stderr, "%s: %s needs a value\n", program.c_str(), arg.c_str());
            printUsage(program, stderr);
            done = true;
            return 2;
        }
    }
    const std::string backendProblem = backendOptionsProblem(options);
    const char* problem = backendProblem.empty() ? nullptr : backendProblem.c_str();
    if (options.hasLog && options.log.empty()) problem = "--log needs a file name";
    if (options.hasPrinter && options.printer.empty()) problem = "--printer needs a file, a device or '|COMMAND'";
    std::string overlap;
    if (problem == nullptr) overlap = sharedFile(options);
    if (!overlap.empty()) problem = overlap.c_str();
    if (problem != nullptr) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), problem);
        printUsage(program, stderr);
        done = true;
        return 2;
    }
    return 0;
}

// The backend the command line asks for; nullptr when it cannot be made
// (told on stderr, with the exit code in `failure`).
std::unique_ptr<pc::Backend> makeBackend(const LaunchOptions& options, const BackendEntry* entry, const Build& build,
                                         const std::string& program, int& failure) {
    std::string error;
    if (entry != nullptr) {
        if (std::unique_ptr<pc::Backend> backend = entry->make(options, build.name, error)) return backend;
        if (!entry->window) {
            std::fprintf(stderr, "%s: %s\n", program.c_str(), error.c_str());
            failure = 2;
            return nullptr;
        }
    }
    if (error.empty()) error = "this build has no window backend";
    std::fprintf(stderr, "%s: cannot open a window: %s\n", program.c_str(), error.c_str());
    const std::string withoutWindow = backendWithoutWindow();
    if (!withoutWindow.empty())
        std::fprintf(stderr, "%s: to run without a window use %s\n", program.c_str(), withoutWindow.c_str());
    failure = 1;
    return nullptr;
}

// The main sequence, and the shutdown of a run that ended early.
int runProgram() {
    // A run can end early from deep inside the main sequence by throwing pc::RunEnds. Both ways
    // out settle the printer: here after a normal return, in shutDownEndedRun otherwise.
    try {
        const int exitCode = runMainSequence();
        pc::closePrinter();
        return exitCode;
    } catch (const pc::RunEnds& end) {
        return shutDownEndedRun(end);
    }
}
}  // namespace

// Exit code 3 marks a run whose input ran out, apart from the 1 and 2 that launchProgram gives for
// a failed window and for usage errors. That path skips shutDownAtHostQuit and drops the printer
// instead of closing it.
int shutDownEndedRun(const pc::RunEnds& end) {
    if (end.cause == pc::RunEnds::Cause::InputEnded) {
        pc::abandonPrinter();
        return 3;
    }
    const int exitCode = shutDownAtHostQuit();
    // As after a quit: a page collected for a print command is handed over.
    pc::closePrinter();
    return exitCode;
}

int launchProgram(int argc, char** argv, const Build& build) {
    const std::string program = programName(argc > 0 ? argv[0] : build.name);
    // A write past `ulimit -f` fails as a full disk does, keeping the picture.
    host::failWritesPastFileSizeLimit();
    // So does a write to a log or printer whose reader has gone.
    host::failWritesToClosedPipes();
    LaunchOptions options;
    bool done = false;
    const int usageResult = parseOptions(argc, argv, options, program, done);
    if (done) {
        // --help and --version print to stdout: a failure there is an error.
        std::string reason;
        if (host::flushStandardOutput(reason)) return usageResult;
        std::fprintf(stderr, "%s: cannot write the standard output: %s\n", program.c_str(), reason.c_str());
        return usageResult == 0 ? 1 : usageResult;
    }

    if (const std::string shared = keepOwnFilesApart(options); !shared.empty()) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), shared.c_str());
        return 2;
    }
    int failure = 0;
    const BackendEntry* entry = chosenBackend(options);
    const std::unique_ptr<pc::Backend> backend = makeBackend(options, entry, build, program, failure);
    if (!backend) return failure;
    std::string reason;
    if (!options.log.empty() && !pc::openEventLog(options.log, reason)) {
        std::fprintf(stderr, "%s: --log %s: %s\n", program.c_str(), options.log.c_str(), reason.c_str());
        return 2;
    }
    currentBuild = &build;
    pc::installBackend(*backend);
    pc::setMouseInstalled(!options.noMouse);
    pc::setPrinterReports(program, entry->scripted);
    if (!pc::openPrinter(options.printer)) {
        // The program runs on; every print reports a write error.
        pc::logEvent("printer error");
    }
    const int exitCode = runProgram();
    pc::closeEventLog();
    return exitCode;
}
