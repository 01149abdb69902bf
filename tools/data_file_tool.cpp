#include "tools/data_file_tool.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "compute/kernels.h"
#include "files/data_file_load.h"
#include "shell/platform/backend.h"
#include "shell/platform/headless/headless_backend.h"
#include "shell/startup.h"

namespace {

class HostFileSource : public RecordSource {
public:
    explicit HostFileSource(std::FILE* file) : file_(file) {}
    std::size_t readRecord(void* record) override { return std::fread(record, 1, kBufferBytes, file_); }

private:
    std::FILE* file_;
};

}  // namespace

bool startBatchProgram(std::string& error) {
    static std::unique_ptr<pc::Backend> backend;
    if (!backend) {
        backend = pc::makeHeadlessBackend(pc::HeadlessOptions{}, error);
        if (!backend) return false;
        pc::installBackend(*backend);
    }
    if (currentBuild == nullptr) currentBuild = &kernels32::build;
    if (!startUp()) {
        error = "out of memory for the start-up buffers";
        return false;
    }
    return true;
}

bool loadHostDataFile(const std::string& path, StagedDataFile& staged, std::string& error) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        error = path + ": is a directory";
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = path + ": cannot be opened";
        return false;
    }
    HostFileSource source(file);
    const LoadFault fault = staged.read(source);
    std::fclose(file);
    if (fault.code != 0) {
        error = path + ": refused: " + fault.reason;
        return false;
    }
    if (!staged.takeOver()) {
        error = path + ": refused: the picture does not fit into the memory left";
        return false;
    }
    return true;
}
