/*
 * Lets command-line tools use the program's own data file loader without a screen. Loading a
 * picture takes two steps, reading the file into a staged copy and then taking that over; reading
 * only the record needs just the first. Both go through one helper that opens the file, closes it
 * again and words the errors.
 */
#include "tools/data_file_tool.h"

#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>

#include "app/compute_settings.h"
#include "app/startup.h"
#include "compute/kernels.h"
#include "files/data_file_load.h"
#include "host/regular_input.h"
#include "pc/backend.h"
#include "pc/backends/headless/headless_backend.h"

namespace {

class HostFileSource : public RecordSource {
public:
    // The descriptor is borrowed; whoever opened it closes it.
    explicit HostFileSource(int fd) : fd_(fd) {}
    std::size_t readRecord(void* record) override { return host::readUpTo(fd_, record, kBufferBytes); }

private:
    int fd_;
};

}  // namespace

bool startBatchProgram(std::string& error) {
    // Static, because the installed backend has to outlive this call; a later call finds it and
    // does not install another.
    static std::unique_ptr<pc::Backend> backend;
    if (!backend) {
        backend = pc::makeHeadlessBackend(pc::HeadlessOptions{}, error);
        if (!backend) return false;
        pc::installBackend(*backend);
    }
    // A build chosen earlier is kept.
    if (currentBuild == nullptr) currentBuild = &kernels32::build;
    if (!startUp()) {
        error = "out of memory for the start-up buffers";
        return false;
    }
    return true;
}

namespace {

// Opens `path` and reads it with `read`; false with `error` set ("PATH: ...").
bool readHostFile(const std::string& path, const std::function<LoadFault(RecordSource&)>& read, std::string& error) {
    const host::InputFile file = host::openRegularForReading(path);
    if (file.fd < 0) {
        // Directories are asked about first, since they are not regular files either and would get
        // the vaguer message.
        if (file.directory)
            error = path + ": is a directory";
        else if (!file.regular)
            error = path + " is not a regular file";
        else
            error = path + ": cannot be opened";
        return false;
    }
    HostFileSource source(file.fd);
    const LoadFault fault = read(source);
    ::close(file.fd);
    // Looked at only after the close, so a refused file does not leave its descriptor open.
    if (fault.code != 0) {
        error = path + ": refused: " + fault.reason;
        return false;
    }
    return true;
}

}  // namespace

bool loadHostDataFile(const std::string& path, StagedDataFile& staged, std::string& error) {
    if (!readHostFile(
            path, [&](RecordSource& source) { return staged.read(source); }, error))
        return false;
    // Reached only once the whole read has succeeded.
    if (!staged.takeOver()) {
        error = path + ": refused: the picture does not fit into the memory left";
        return false;
    }
    return true;
}

bool readHostDataFile(const std::string& path, ScreenRecord& record, std::string& error) {
    return readHostFile(
        path, [&](RecordSource& source) { return readDataFileRecord(source, record); }, error);
}
