#include "tools/render_output.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "files/data_file.h"
#include "shell/globals.h"
#include "shell/platform/frame_renderer.h"
#include "shell/platform/pc.h"

namespace render {

namespace {

// A host file that replaces `path` only once it is complete.
class ReplacingFile {
public:
    explicit ReplacingFile(const std::string& path) : path_(path), temporary_(path + ".part") {
        file_ = std::fopen(temporary_.c_str(), "wb");
    }
    ~ReplacingFile() {
        if (file_ != nullptr) std::fclose(file_);
        if (!committed_) {
            std::error_code ignored;
            std::filesystem::remove(temporary_, ignored);
        }
    }
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    bool opened() const { return file_ != nullptr; }
    bool write(const void* bytes, std::size_t count) {
        return file_ != nullptr && std::fwrite(bytes, 1, count, file_) == count;
    }
    bool commit() {
        std::FILE* file = file_;
        file_ = nullptr;
        if (file == nullptr || std::fclose(file) != 0) return false;
        std::error_code ec;
        std::filesystem::rename(temporary_, path_, ec);
        committed_ = !ec;
        return committed_;
    }

private:
    std::string path_;
    std::string temporary_;
    std::FILE* file_ = nullptr;
    bool committed_ = false;
};

}  // namespace

std::string summaryJson() {
    std::string used;
    for (const DataBlock* block = firstBlock; block != nullptr; block = block->next) {
        if (!used.empty()) used += ',';
        used += std::to_string(block->image.used);
    }
    std::int64_t pixels = 0;
    // What the plain kernels iterate: each escaping pixel its depth, each
    // pixel that never escapes (depth 0) the whole maximum depth.
    std::int64_t iterations = 0;
    for (int depth = 0; depth < kHistogramSize; ++depth) {
        const std::int64_t count = screenRecord->histogram[depth];
        pixels += count;
        iterations += count * (depth == 0 ? screenRecord->maxDepth : depth);
    }
    return "{\"blockCount\":" + std::to_string(screenRecord->blockCount) + ",\"used\":[" + used +
           "],\"minDepth\":" + std::to_string(screenRecord->minDepth) + ",\"pixels\":" + std::to_string(pixels) +
           ",\"maxDepth\":" + std::to_string(screenRecord->maxDepth) +
           ",\"iterations\":" + std::to_string(iterations) + "}";
}

bool writeRunBytes(const std::string& path, std::string& error) {
    ReplacingFile file(path);
    bool written = file.opened();
    for (const DataBlock* block = firstBlock; written && block != nullptr; block = block->next) {
        written = file.write(block->image.runs, block->image.used);
    }
    if (!written || !file.commit()) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

bool writeDataFileAt(const std::string& path, std::string& error) {
    if (!writeDataFileToPath(path)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

bool writeScreenPng(const std::string& path, std::string& error) {
    pc::RgbImage image;
    pc::renderFrame(pc::adapter(), true, image);
    if (!pc::writePng(path, image)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace render
