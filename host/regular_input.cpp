/*
 * Opens a path and keeps the descriptor only when fstat on it finds a regular file. Otherwise the
 * result carries flags and an errno, which describeInputFailure turns into words. A descriptor
 * that is handed back belongs to the caller, and readUpTo does not close it.
 */
#include "host/regular_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace host {

InputFile openRegularForReading(const std::string& path) {
    InputFile file;
    // Non-blocking, so that a FIFO without a writer does not hold the open;
    // the file type is then checked on what was really opened.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        file.error = errno;
        file.directory = file.error == EISDIR;
        file.regular = !file.directory;
        return file;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        file.error = errno;
        file.regular = false;
        file.directory = S_ISDIR(info.st_mode);
        ::close(fd);
        return file;
    }
    // Only the open needed O_NONBLOCK, so the other status flags are kept. If this fails,
    // `regular` stays true and the errno is what gets described.
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
        file.error = errno;
        ::close(fd);
        return file;
    }
    file.fd = fd;
    return file;
}

// Asked for 10 bytes of a 6-byte file, it returns 6: the next read gives 0 and ends the loop.
std::size_t readUpTo(int fd, void* bytes, std::size_t count) {
    auto* next = static_cast<unsigned char*>(bytes);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::read(fd, next + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

std::string describeInputFailure(const InputFile& file) {
    // Tested first because a directory has `regular` false as well.
    if (file.directory) return "is a directory";
    if (!file.regular) return "is not a regular file";
    return std::strerror(file.error);
}

}  // namespace host
