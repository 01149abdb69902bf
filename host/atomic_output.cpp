#include "host/atomic_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "host/interrupt_cleanup.h"

namespace host {

namespace {

constexpr int kMostLinks = 40;  // as the kernel follows at most
bool fifoReadersAwaited = false;

std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The path a chain of symbolic links ends at, also when its last target does
// not exist yet. Empty (errno set) for a loop or an unreadable link.
std::string followLinks(std::string path) {
    for (int hops = 0; hops <= kMostLinks; ++hops) {
        struct stat info {};
        if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
        char target[PATH_MAX];
        const ssize_t length = readlink(path.c_str(), target, sizeof target - 1);
        if (length < 0) return {};
        const std::string next(target, static_cast<std::size_t>(length));
        if (next.empty()) return {};
        path = next.front() == '/' ? next : directoryOf(path) + next;
    }
    errno = ELOOP;
    return {};
}

// True when `path` or a link it leads through names a descriptor the process
// already holds (/dev/stdout, /dev/fd/N, /proc/self/fd/N): what the caller
// handed over (a redirection, a pipe) is written into as it is.
bool namesAnOpenDescriptor(std::string path) {
    for (int hops = 0; hops <= kMostLinks; ++hops) {
        if (path.rfind("/proc/self/fd/", 0) == 0 || path.rfind("/dev/fd/", 0) == 0) return true;
        char target[PATH_MAX];
        const ssize_t length = readlink(path.c_str(), target, sizeof target - 1);
        if (length <= 0) return false;
        const std::string next(target, static_cast<std::size_t>(length));
        path = next.front() == '/' ? next : directoryOf(path) + next;
    }
    return false;
}

// A new file keeps to the user's umask; a replaced file keeps its own mode.
mode_t modeForNewFile() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

void waitForFifoReaders(bool wait) { fifoReadersAwaited = wait; }

AtomicOutput::~AtomicOutput() { abandon(); }

bool AtomicOutput::fail(int number, const std::string& words) {
    errno_ = number;
    error_ = words;
    return false;
}

bool AtomicOutput::open(const std::string& path) {
    abandon();
    error_.clear();
    errno_ = 0;
    failed_ = false;
    if (path.empty() || path.find('\0') != std::string::npos) return fail(ENOENT, "is no file name");
    struct stat info {};
    if (stat(path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return fail(EISDIR, "is a directory");
        if (!S_ISREG(info.st_mode) || namesAnOpenDescriptor(path)) {
            target_ = path;
            if (openDirect()) return true;
            if (errno_ != 0) return false;
            // It became a regular file in the meantime: replaced like one.
        }
        char resolved[PATH_MAX];
        if (realpath(path.c_str(), resolved) == nullptr) return fail(errno, std::strerror(errno));
        target_ = resolved;
    } else if (errno == ENOENT) {
        target_ = followLinks(path);
        if (target_.empty()) return fail(errno, std::strerror(errno));
    } else {
        return fail(errno, std::strerror(errno));
    }
    return openReplacing();
}

// A FIFO or device: its bytes go straight in. False with errno_ 0 when what
// was opened turned out to be a regular file after all.
bool AtomicOutput::openDirect() {
    // A redirection handed over by name is appended to, as the shell's own
    // descriptor would (">>" keeps what is there; ">" has emptied the file).
    const int openFlags = O_WRONLY | O_NOCTTY | O_CLOEXEC | (fifoReadersAwaited ? 0 : O_NONBLOCK) |
                          (namesAnOpenDescriptor(target_) ? O_APPEND : 0);
    const int fd = ::open(target_.c_str(), openFlags);
    if (fd < 0) {
        if (errno == ENXIO) return fail(ENXIO, "is a FIFO that nobody reads");
        return fail(errno, std::strerror(errno));
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || (S_ISREG(info.st_mode) && !namesAnOpenDescriptor(target_))) {
        ::close(fd);
        errno_ = 0;
        return false;
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0 || (file_ = fdopen(fd, "ab")) == nullptr) {
        const int number = errno;
        ::close(fd);
        return fail(number, std::strerror(number));
    }
    return true;
}

bool AtomicOutput::openReplacing() {
    struct stat info {};
    const mode_t mode = stat(target_.c_str(), &info) == 0 ? (info.st_mode & 07777) : modeForNewFile();
    std::string pattern = directoryOf(target_) + ".vornax-write-XXXXXX";
    // mkostemp creates the name exclusively: nothing planted there is used.
    const int fd = makeTemporaryFile(pattern);
    if (fd < 0) return fail(errno, std::strerror(errno));
    temporary_ = pattern;
    if (fchmod(fd, mode) != 0 || (file_ = fdopen(fd, "wb")) == nullptr) {
        const int number = errno;
        ::close(fd);
        abandon();
        return fail(number, std::strerror(number));
    }
    return true;
}

bool AtomicOutput::write(const void* bytes, std::size_t count) {
    if (file_ == nullptr || failed_) return false;
    if (count > 0 && std::fwrite(bytes, 1, count, file_) != count) {
        failed_ = true;
        const int number = errno != 0 ? errno : EIO;
        fail(number, std::strerror(number));
    }
    return !failed_;
}

bool AtomicOutput::commit() {
    if (file_ == nullptr) return fail(EBADF, "is not open");
    std::FILE* file = file_;
    file_ = nullptr;
    bool complete = !failed_ && !std::ferror(file) && std::fflush(file) == 0;
    if (complete && !temporary_.empty()) complete = fsync(fileno(file)) == 0;
    int number = complete ? 0 : (errno != 0 ? errno : EIO);
    if (std::fclose(file) != 0 && complete) {
        complete = false;
        number = errno;
    }
    if (complete && !temporary_.empty() && rename(temporary_.c_str(), target_.c_str()) != 0) {
        complete = false;
        number = errno;
    }
    if (!complete) {
        abandon();
        return fail(number, std::strerror(number));
    }
    if (!temporary_.empty() && temporariesRemovedOnInterrupt()) forgetOnInterrupt(temporary_);
    temporary_.clear();
    return true;
}

void AtomicOutput::abandon() {
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
    dropTemporary();
}

void AtomicOutput::dropTemporary() {
    if (temporary_.empty()) return;
    unlink(temporary_.c_str());
    if (temporariesRemovedOnInterrupt()) forgetOnInterrupt(temporary_);
    temporary_.clear();
}

}  // namespace host
