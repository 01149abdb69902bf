/*
 * Starts a program as a child process, waits for it with a time limit and gathers its output,
 * along with the small file helpers this needs. runHeadless passes everything through files in the
 * work directory: the script goes in, and the log, stdout and stderr are read back once the child
 * has ended. A TempDir can supply that directory and must then outlive the run.
 */
#include "tests/support/headless_run.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace {
constexpr auto kTimeLimit = std::chrono::seconds(300);

bool hasOption(const std::vector<std::string>& args, const std::string& option) {
    for (const std::string& a : args) {
        // Accepts both spellings, "--clock" followed by a value and "--clock=value", but not a
        // longer name such as "--clocks".
        if (a == option || a.rfind(option + "=", 0) == 0) return true;
    }
    return false;
}
}  // namespace

std::string readTextFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    // A file that cannot be opened gives an empty string, so a run that wrote no log simply has an
    // empty one.
    text << file.rdbuf();
    return text.str();
}

std::vector<unsigned char> readBinaryFile(const std::string& path) {
    const std::string text = readTextFile(path);
    return std::vector<unsigned char>(text.begin(), text.end());
}

void writeTextFile(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
}

int countLines(const std::string& text, const std::string& line) {
    int count = 0;
    std::istringstream lines(text);
    // A last line without a newline counts too.
    for (std::string l; std::getline(lines, l);) {
        if (l == line) ++count;
    }
    return count;
}

HeadlessRun runHeadless(const std::string& program, const std::string& workDir, const std::string& script,
                        const std::vector<std::string>& extraArgs) {
    const std::string scriptPath = workDir + "/.headless.script";
    const std::string logPath = workDir + "/.headless.log";
    const std::string outPath = workDir + "/.headless.out";
    const std::string errPath = workDir + "/.headless.err";
    writeTextFile(scriptPath, script);
    // A log left by an earlier run in the same directory would otherwise be taken for this one's
    // if the program ends before writing any.
    std::filesystem::remove(logPath);

    std::vector<std::string> args = {program, "--headless", "--script", scriptPath, "--log", logPath};
    if (!hasOption(extraArgs, "--clock")) {
        args.push_back("--clock");
        args.push_back(kTestClock);
    }
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    std::vector<char*> argv;
    // argv points into the strings of args, so args must be complete before this loop and stay
    // unchanged until the spawn.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // With /dev/null as its input the child meets the end of file at once instead of waiting on
    // the terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());

    HeadlessRun run;
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        run.err = "cannot start " + program;
        return run;
    }
    const auto deadline = std::chrono::steady_clock::now() + kTimeLimit;
    int status = 0;
    for (;;) {
        // WNOHANG makes this a poll, repeated every 5 ms, so that the deadline is checked while
        // the child still runs.
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // Even a killed child must be waited for, or it stays behind as a zombie. The -1 set
            // next marks the time-out for the checks below.
            waitpid(pid, &status, 0);
            status = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // exitCode keeps its -1 after a time-out and also when a signal ended the child; the text
    // added to err tells the two apart.
    if (status != -1 && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    run.out = readTextFile(outPath);
    run.err = readTextFile(errPath);
    if (status == -1) run.err += "\n[killed after the time limit]";
    if (status != -1 && WIFSIGNALED(status)) run.err += "\n[ended by signal " + std::to_string(WTERMSIG(status)) + "]";
    run.log = readTextFile(logPath);
    return run;
}

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/vornax-XXXXXX";
    // mkdtemp replaces the X's in place, so pattern holds the real name afterwards. Without a
    // directory no test could go on, hence the abort.
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
}

TempDir::~TempDir() {
    // With an error code remove_all reports a failed deletion there instead of throwing out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}
