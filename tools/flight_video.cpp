/*
 * Names the frames, reads a frame range, looks for ffmpeg and runs it as a child process that
 * makes the video. The encoder's calls go in the order start, addFrame for each frame, finish.
 * start opens the output and ties a pipe to the child's standard input, addFrame copies a PNG into
 * it, and finish closes it, waits for the exit status and commits the output. When finish fails or
 * the encoder is destroyed unfinished, abandon closes the pipe, waits for the child and drops the
 * output.
 */
#include "tools/flight_video.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "host/child_signals.h"
#include "host/interrupt_cleanup.h"
#include "host/write_all.h"
#include "tools/poster_options.h"
#include "tools/tool_output.h"

extern char** environ;

std::string flightFrameName(int index) {
    char name[32];
    std::snprintf(name, sizeof name, "frame%05d.png", index);
    return name;
}

bool parseFlightRange(const std::string& text, int& first, int& last) {
    const std::size_t colon = text.find(':');
    long k = 0, m = 0;
    if (colon == std::string::npos || !parseWholeNumber(text.substr(0, colon), 1, kMaxFrames, k) ||
        !parseWholeNumber(text.substr(colon + 1), 1, kMaxFrames, m) || k > m)
        return false;
    first = static_cast<int>(k);
    last = static_cast<int>(m);
    return true;
}

bool ffmpegAvailable() {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return false;
    std::string list = path;
    std::size_t start = 0;
    while (start <= list.size()) {
        // The last entry has no colon behind it, so find gives npos and min cuts it to the list's
        // end: "/usr/bin:/bin" gives 0 to 8, then 9 to 13, and start 14 ends the loop.
        const std::size_t end = std::min(list.find(':', start), list.size());
        // Built in place: GCC 12 warns falsely (-Wrestrict) about assigning or
        // concatenating the pieces here.
        std::string candidate(list, start, end - start);
        // An empty entry in PATH stands for the current directory.
        if (candidate.empty()) candidate.push_back('.');
        candidate += "/ffmpeg";
        struct stat info {};
        if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(candidate.c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

namespace {
// ffmpeg takes "NAME:..." for a protocol ("file:x/out.mp4", "run10:30/out.mp4"):
// it is given the file protocol and an absolute path, which it takes as written.
std::string ffmpegFileName(const std::string& path) {
    if (!path.empty() && path[0] == '/') return "file:" + path;
    char directory[PATH_MAX];
    if (getcwd(directory, sizeof directory) == nullptr) return "file:" + path;
    return std::string("file:") + directory + "/" + path;
}
}  // namespace

VideoEncoder::~VideoEncoder() { abandon(); }

int VideoEncoder::waitForFfmpeg() {
    if (child_ < 0) return -1;
    int status = 0;
    // A signal may break off the wait; without the retry the child would be left unreaped and
    // status unset.
    while (waitpid(child_, &status, 0) < 0 && errno == EINTR) {}
    host::forgetChildOnInterrupt(child_);
    child_ = -1;
    // A child ended by a signal gives 128 plus its number, as in a shell: signal 9 gives 137,
    // never taken for success.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

void VideoEncoder::abandon() {
    if (pipe_ >= 0) {
        close(pipe_);
        pipe_ = -1;
    }
    // Closing its input ends ffmpeg; what it made is then removed.
    waitForFfmpeg();
    output_.abandon();
}

bool VideoEncoder::start(const std::string& path, double fps, std::string& error) {
    path_ = path;
    if (!openToolOutput(output_, path, error)) return false;
    // Set ahead for the return below and left in place on success, so callers must go by the
    // result, not by error.
    error = "cannot write " + path;

    int ends[2];
    // Close-on-exec keeps the writing end out of ffmpeg, which would otherwise hold its own input
    // open and never see its end. The copy that adddup2 makes as standard input stays open.
    if (pipe2(ends, O_CLOEXEC) != 0) return false;
    // A failed ffmpeg shows as a failed write, not as the end of this process.
    std::signal(SIGPIPE, SIG_IGN);
    const std::string rate = std::to_string(fps);
    std::vector<std::string> args = {"ffmpeg",
                                     "-nostdin",
                                     "-hide_banner",
                                     "-loglevel",
                                     "error",
                                     "-y",
                                     "-f",
                                     "image2pipe",
                                     "-framerate",
                                     rate,
                                     "-c:v",
                                     "png",
                                     "-i",
                                     "pipe:0",
                                     "-vf",
                                     "pad=ceil(iw/2)*2:ceil(ih/2)*2",
                                     "-pix_fmt",
                                     "yuv420p",
                                     "-f",
                                     "mp4",
                                     ffmpegFileName(output_.pathBeingWritten())};
    // These pointers lead into args, which must stay unchanged until the spawn.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
    // ffmpeg gets the default of the signals vorntool ignores for itself.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    host::giveChildDefaultSignals(attributes);
    pid_t child = -1;
    const int spawned = posix_spawnp(&child, "ffmpeg", &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // With this end open here too, writes would not fail once ffmpeg is gone, but block on a full
    // pipe.
    close(ends[0]);
    if (spawned != 0) {
        close(ends[1]);
        error = "cannot run ffmpeg";
        return false;
    }
    child_ = child;
    pipe_ = ends[1];
    // An interrupt ends ffmpeg before the temporary video is removed.
    host::endOnInterrupt(child);
    return true;
}

bool VideoEncoder::addFrame(const std::string& framePath, std::string& error) {
    std::FILE* file = std::fopen(framePath.c_str(), "rb");
    bool sent = file != nullptr && pipe_ >= 0;
    std::vector<char> buffer(std::size_t{1} << 16);  // off the stack: it may be small (ulimit -s)
    while (sent) {
        const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), file);
        if (n == 0) break;
        sent = host::writeAll(pipe_, buffer.data(), n);
    }
    if (file != nullptr) {
        // fread gives 0 both at the end of the file and on a read error; only ferror tells them
        // apart.
        sent = sent && !std::ferror(file);
        std::fclose(file);
    }
    if (!sent) error = "ffmpeg stopped taking frames for " + path_;
    return sent;
}

bool VideoEncoder::finish(std::string& error) {
    if (pipe_ >= 0) {
        // ffmpeg takes the end of its input as the end of the video, so waiting before this close
        // would never return.
        close(pipe_);
        pipe_ = -1;
    }
    const int status = waitForFfmpeg();
    if (status != 0) {
        error = "ffmpeg could not make " + path_ + " (exit status " + std::to_string(status) + ")";
        abandon();
        return false;
    }
    if (!output_.commit()) {
        error = cannotWrite(path_, output_.error());
        abandon();
        return false;
    }
    return true;
}
