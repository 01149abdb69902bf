// libFuzzer target for the FILE screen's read path: any bytes as a file on
// disk, read by name through the data-file channel as R and P read it.
//   - A refused file changes nothing: the record, the chain, the frame, the
//     colours, the settings and pictureValid are as before, byte for byte.
//   - An accepted file survives a write and a read: written back under a
//     name, read again and written again under that name, the two files
//     are the same bytes.
// The files live in a private directory (in /dev/shm when there is one).
// An empty corpus directory given on the command line is first filled with a
// few sound files.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "compute/kernels.h"
#include "core/color_state.h"
#include "core/frame_state.h"
#include "core/picture_state.h"
#include "core/run_store.h"
#include "core/settings.h"
#include "files/data_file.h"
#include "files/data_file_store.h"
#include "files/record_stream.h"
#include "fuzz/program_start.h"
#include "fuzz/seed_corpus.h"
#include "pc/pc.h"
#include "tests/support/program_state.h"

namespace {

std::filesystem::path workDirectory;
int workFd = -1, startFd = -1;  // the program's files are named in the work directory

// In the work directory while it lives; libFuzzer's own paths are relative to the start one.
class InWorkDirectory {
public:
    InWorkDirectory() {
        if (fchdir(workFd) != 0) std::abort();
    }
    ~InWorkDirectory() {
        if (fchdir(startFd) != 0) std::abort();
    }
};

void fail(const char* what) {
    std::fprintf(stderr, "fuzz_file_screen_read: %s\n", what);
    std::abort();
}

std::vector<std::uint8_t> bytesOf(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void putFile(const char* path, const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr || (size > 0 && std::fwrite(data, 1, size, file) != size) || std::fclose(file) != 0)
        fail("cannot put the input on disk");
}

void removeWorkDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(workDirectory, ignored);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    std::string error;
    if (!startProgramHeadless(error)) fail(error.c_str());

    for (int i = 1; i < *argc; ++i) {
        const char* argument = (*argv)[i];
        if (argument[0] == '-') continue;
        std::error_code ec;
        if (std::filesystem::is_directory(argument, ec) && std::filesystem::is_empty(argument, ec))
            if (!writeSeedCorpus(argument, 4321, "PARENT")) fail("cannot write the seed corpus");
    }
    resetRunStore();

    std::error_code ec;
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK) == 0
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    std::string pattern = (base / "vornax-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) fail("cannot make a work directory");
    workDirectory = pattern;
    workFd = open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    startFd = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (workFd < 0 || startFd < 0) fail("cannot open the work directory");
    std::atexit(removeWorkDirectory);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const InWorkDirectory inWork;
    putFile("IN.vrn", data, size);
    const ProgramState before = captureState();
    std::uint16_t result = 0xFFFF;
    readDataFile("IN", result);
    if (result != 0) {
        if (!(captureState() == before)) fail("a refused file changed the held picture");
        return 0;
    }
    if (!pictureValid) fail("an accepted file is not a valid picture");
    // Write it back, read that, write again under the same name.
    if (!writeDataFileChecked("BACK")) fail("an accepted picture cannot be written");
    const std::vector<std::uint8_t> first = bytesOf("BACK.vrn");
    readDataFile("BACK", result);
    if (result != 0) fail("a file the program wrote is refused");
    if (!writeDataFileChecked("BACK")) fail("a picture read back cannot be written");
    if (bytesOf("BACK.vrn") != first) fail("a picture changed in a write and a read");
    return 0;
}
