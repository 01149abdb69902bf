// The data-file channel: one file of 45056-byte records. A created file is
// an atomic output (host/atomic_output.h), so a failed write never
// destroys the previous file; only a regular file is opened for reading.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>

#include "host/atomic_output.h"
#include "host/host_paths.h"
#include "host/regular_input.h"
#include "pc/cp437.h"
#include "pc/pc.h"
#include "pc/platform_setup.h"
#include "pc/services_internal.h"
#include "pc/test_hooks.h"

namespace pc {

namespace {
enum class Mode { Closed, Reading, Writing };

struct Channel {
    Mode mode = Mode::Closed;
    int fd = -1;                                 // while reading
    std::unique_ptr<host::AtomicOutput> output;  // while writing
    bool failed = false;
    std::string finalPath;
};
Channel channel;
int goodWritesLeft = -1;     // test hook: -1 never fails
std::string lastWriteError;  // of the last file created

constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kAccessDenied = 5;

void abandon() {
    if (channel.fd >= 0) close(channel.fd);
    channel = Channel{};  // an output not committed is dropped with it
}

// A name whose base is empty or only blanks is no valid DOS name; nor is
// one holding a NUL, which the host would take as its end.
bool validBase(const std::string& name) {
    if (name.find('\0') != std::string::npos) return false;
    const std::size_t dot = name.rfind('.');
    const std::string base = dot == std::string::npos ? name : name.substr(0, dot);
    return base.find_first_not_of(' ') != std::string::npos;
}

int errorFor(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
        case ENAMETOOLONG: return kPathNotFound;
        default: return kAccessDenied;
    }
}
}  // namespace

int openDataFileForReading(std::string_view fileName) {
    abandon();
    const std::optional<host::ResolvedName> resolved = host::resolveDosName(hostNameOfPcName(fileName));
    if (!resolved || !detail::directoryInBounds(resolved->directory)) return kPathNotFound;
    if (!validBase(resolved->name) || !resolved->entry) return kFileNotFound;
    const std::string path = resolved->path();
    // Opened for reading only: a read-only file (a kept picture the user
    // protected) can still be read. A FIFO, device or directory is refused.
    const host::InputFile file = host::openRegularForReading(path);
    if (file.fd < 0) {
        if (!file.regular) return kAccessDenied;
        return errorFor(file.error) == kPathNotFound ? kFileNotFound : kAccessDenied;
    }
    channel.mode = Mode::Reading;
    channel.fd = file.fd;
    logEvent("open " + path);
    return 0;
}

int createDataFile(std::string_view fileName) { return createHostDataFile(hostNameOfPcName(fileName)); }

int createHostDataFile(std::string_view path) {
    abandon();
    lastWriteError.clear();
    const std::optional<host::ResolvedName> resolved = host::resolveDosName(path);
    if (!resolved || !detail::directoryInBounds(resolved->directory)) return kPathNotFound;
    if (!validBase(resolved->name)) return kPathNotFound;
    const std::string finalPath = resolved->path();
    struct stat info {};
    if (resolved->entry && stat(finalPath.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return kAccessDenied;
        // A read-only file stays, also for a user whom the host would let write
        // it anyway: no write permission bits are DOS's read-only attribute.
        if ((info.st_mode & 0222) == 0 || access(finalPath.c_str(), W_OK) != 0) return kAccessDenied;
    }
    // The run's script, log or printer file is no place for a picture.
    if (const std::string kept = keptFileAt(finalPath); !kept.empty()) {
        lastWriteError = "it is the same file as " + kept;
        return kAccessDenied;
    }
    auto output = std::make_unique<host::AtomicOutput>();
    if (!output->open(finalPath)) return errorFor(output->errorNumber());
    channel.mode = Mode::Writing;
    channel.output = std::move(output);
    channel.finalPath = finalPath;
    logEvent("create " + finalPath);
    return 0;
}

std::size_t readRecord(void* record) {
    if (channel.mode != Mode::Reading) return 0;
    return host::readUpTo(channel.fd, record, kRecordBytes);
}

bool writeRecord(const void* record) {
    if (channel.mode != Mode::Writing || channel.failed) return false;
    if (goodWritesLeft == 0) {
        channel.failed = true;
        return false;
    }
    if (!channel.output->write(record, kRecordBytes)) {
        channel.failed = true;
        lastWriteError = channel.output->error();
        return false;
    }
    if (goodWritesLeft > 0) --goodWritesLeft;
    return true;
}

bool closeDataFile() {
    if (channel.mode == Mode::Closed) return true;
    if (channel.mode == Mode::Reading) {
        close(channel.fd);
        channel = Channel{};
        return true;
    }
    bool complete = !channel.failed;
    if (complete) {
        complete = channel.output->commit();
        if (!complete) lastWriteError = channel.output->error();
    }
    if (!complete) {
        logEvent("not saved " + channel.finalPath);
    } else {
        logEvent("saved " + channel.finalPath);
    }
    channel = Channel{};
    return complete;
}

std::string dataFileWriteError() { return lastWriteError; }

namespace testing {
void failDataFileWrites(int goodRecords) { goodWritesLeft = goodRecords; }
}  // namespace testing

}  // namespace pc
