// The headless backend: the display stays in memory, time is virtual, and
// input comes from a script (or, for batch tools, not at all).
#include "pc/backends/headless/headless_backend.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>  // program_invocation_short_name
#include <climits>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "host/interrupt_cleanup.h"
#include "pc/backends/headless/script.h"
#include "pc/backends/headless/snapshot.h"
#include "pc/backends/headless/virtual_clock.h"
#include "pc/host_clock.h"
#include "pc/platform_setup.h"

namespace pc {

namespace {
std::string snapBase(const ScriptCommand& command, const std::string& startDirectory) {
    return command.snapName.front() == '/' ? command.snapName : startDirectory + "/" + command.snapName;
}

// "FILE:LINE: ..." when a snap would write over one of the run's own files
// (its script, log or printer file); else empty.
std::string snapOverKeptFile(const ScriptCommand& command, const std::string& base, const std::string& scriptPath) {
    for (const char* ending : {".txt", ".png"}) {
        const std::string kept = keptFileAt(base + ending);
        if (!kept.empty())
            return scriptPath + ":" + std::to_string(command.line) + ": snap " + command.snapName + ": " +
                   command.snapName + ending + " is the same file as " + kept + ": nothing is written";
    }
    return {};
}

class HeadlessBackend final : public Backend {
public:
    HeadlessBackend(std::vector<ScriptCommand> commands, bool scripted, std::string scriptPath, WallTime start,
                    std::string startDirectory)
        : commands_(std::move(commands)),
          scripted_(scripted),
          scriptPath_(std::move(scriptPath)),
          start_(start),
          startDirectory_(std::move(startDirectory)) {}

    void attach(const Adapter& adapter) override { adapter_ = &adapter; }
    void present(const Adapter&) override {}

    InputEvent nextEvent(InputNeed need) override {
        const bool idle = need != InputNeed::BusyPoll;
        for (;;) {
            if (next_ == commands_.size()) {
                // A scripted program that waits for more input than the script
                // holds, or a batch run that waits at all, can only stop.
                if (need == InputNeed::Waiting || (scripted_ && idle)) return scriptUsedUp();
                // So can one that keeps polling while it paces itself by the
                // clock, as a palette rotation does until a key comes.
                if (scripted_ && pacedTooLong()) return scriptUsedUp();
                return {};
            }
            const ScriptCommand& command = commands_[next_];
            if (command.kind == ScriptCommand::Kind::Wait || command.kind == ScriptCommand::Kind::Snap) {
                if (!idle) return heldBack(command);
                if (command.kind == ScriptCommand::Kind::Wait) {
                    elapsedMicros_ += command.milliseconds * 1000;
                } else {
                    snap(command);
                }
                taken();
                continue;
            }
            if (command.atPoll > 0) {
                if (pollsLeft_ == 0) pollsLeft_ = command.atPoll;
                if (--pollsLeft_ > 0 && need != InputNeed::Waiting) return {};
                pollsLeft_ = 0;
            } else if (!idle) {
                return heldBack(command);
            }
            taken();
            return eventOf(command);
        }
    }

    std::uint64_t monotonicMicros() override { return elapsedMicros_; }
    WallTime localTime() override { return advanceWallTime(start_, elapsedMicros_); }
    void sleepMicros(std::uint64_t micros) override {
        elapsedMicros_ += micros;
        pacedMicros_ += micros;
    }
    void tone(int, int milliseconds) override {
        if (milliseconds > 0) elapsedMicros_ += static_cast<std::uint64_t>(milliseconds) * 1000;
    }

private:
    // The program paces itself by the clock (retrace waits, delays) without
    // ever becoming idle: a minute of that since the script stopped giving it
    // input. Work that ends by itself (a generation, a print, even one that
    // beeps) takes no paced time.
    bool pacedTooLong() {
        if (!stuckSincePacedMicros_) stuckSincePacedMicros_ = pacedMicros_;
        return pacedMicros_ - *stuckSincePacedMicros_ >= kPacedPollingLimitMicros;
    }

    // A busy poll while the next command waits for the program to be idle: a
    // rotation that paces itself for a minute never will be.
    InputEvent heldBack(const ScriptCommand& command) {
        if (scripted_ && pacedTooLong()) {
            std::fprintf(stderr,
                         "%s: %s:%d: the program stayed busy for a minute of virtual time, so this command, which "
                         "waits for it to be idle, never came (a key that stops a palette rotation is written "
                         "'key K now')\n",
                         program_invocation_short_name, scriptPath_.c_str(), command.line);
            return inputEnded();
        }
        return {};
    }

    void taken() {
        ++next_;
        stuckSincePacedMicros_.reset();
    }

    static InputEvent eventOf(const ScriptCommand& command) {
        InputEvent event;
        if (command.kind == ScriptCommand::Kind::Mouse) {
            event.kind = InputEvent::Kind::Mouse;
            event.dx = command.dx;
            event.dy = command.dy;
            event.buttons = command.buttons;
        } else {
            event.kind = InputEvent::Kind::Key;
            event.character = command.character;
            event.scanCode = command.scanCode;
        }
        return event;
    }

    void snap(const ScriptCommand& command) {
        const std::string base = snapBase(command, startDirectory_);
        logEvent("snap " + command.snapName);
        std::string error = snapOverKeptFile(command, base, scriptPath_);
        if (!error.empty()) {
            std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, error.c_str());
            return;
        }
        if (adapter_ != nullptr && !writeSnapshot(*adapter_, base, error)) {
            std::fprintf(stderr, "%s: %s:%d: %s\n", program_invocation_short_name, scriptPath_.c_str(), command.line,
                         error.c_str());
        }
    }

    InputEvent scriptUsedUp() {
        if (scripted_) {
            std::fprintf(stderr, "%s: %s: the script is used up while the program waits for input\n",
                         program_invocation_short_name, scriptPath_.c_str());
        } else {
            std::fprintf(stderr, "%s: the program waits for input, but no input script was given\n",
                         program_invocation_short_name);
        }
        return inputEnded();
    }

    // The run ends at once (exit code 3): the launcher writes nothing more.
    static InputEvent inputEnded() {
        logEvent("script used up");
        InputEvent event;
        event.kind = InputEvent::Kind::InputEnded;
        return event;
    }

    std::vector<ScriptCommand> commands_;
    bool scripted_;
    std::string scriptPath_;
    WallTime start_;
    std::string startDirectory_;
    const Adapter* adapter_ = nullptr;
    std::size_t next_ = 0;
    int pollsLeft_ = 0;
    std::uint64_t elapsedMicros_ = 0;
    std::uint64_t pacedMicros_ = 0;  // the part of elapsedMicros_ spent in sleeps
    // pacedMicros_ at the first poll that got nothing from the script.
    std::optional<std::uint64_t> stuckSincePacedMicros_;
    static constexpr std::uint64_t kPacedPollingLimitMicros = 60'000'000;
};

// A script is a text of lines: a directory, or something endless such as
// /dev/zero, is refused rather than read for ever.
bool readScriptFile(const std::string& path, std::string& text, std::string& error) {
    constexpr std::size_t kLargestScript = 64u << 20;
    struct stat status {};
    if (stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
        error = path + ": the script is a directory, not a file";
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = path + ": the script cannot be read";
        return false;
    }
    std::vector<char> buffer(std::size_t{1} << 16);  // off the stack: it may be small (ulimit -s)
    while (file.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || file.gcount() > 0) {
        text.append(buffer.data(), static_cast<std::size_t>(file.gcount()));
        if (text.size() > kLargestScript) {
            error = path + ": the script is longer than 64 MB";
            return false;
        }
    }
    if (file.bad()) {
        error = path + ": the script cannot be read";
        return false;
    }
    return true;
}

std::string workingDirectory() {
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof buffer) != nullptr ? std::string(buffer) : std::string(".");
}
}  // namespace

std::unique_ptr<Backend> makeHeadlessBackend(const HeadlessOptions& options, std::string& error) {
    // No window takes SIGINT, SIGTERM or SIGHUP here: they end the run as
    // they would, but no half-written temporary file outlives it.
    host::removeTemporariesOnInterrupt();
    WallTime start = hostLocalTime();
    if (!options.clockStart.empty()) {
        const std::optional<WallTime> parsed = parseClockStart(options.clockStart);
        if (!parsed) {
            error = "--clock " + options.clockStart + ": not a time of the form YYYY-MM-DDTHH:MM:SS.hh";
            return nullptr;
        }
        start = *parsed;
    }
    std::vector<ScriptCommand> commands;
    const bool scripted = !options.scriptPath.empty();
    if (scripted) {
        std::string text;
        if (!readScriptFile(options.scriptPath, text, error)) return nullptr;
        if (!parseScript(text, options.scriptPath, commands, error)) return nullptr;
    }
    for (const ScriptCommand& command : commands) {
        if (command.kind != ScriptCommand::Kind::Snap) continue;
        error = snapOverKeptFile(command, snapBase(command, workingDirectory()), options.scriptPath);
        if (!error.empty()) return nullptr;
    }
    return std::make_unique<HeadlessBackend>(std::move(commands), scripted, options.scriptPath, start,
                                             workingDirectory());
}

}  // namespace pc
