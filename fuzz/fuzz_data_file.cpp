// libFuzzer target for the data-file reader: any bytes as a data file. A file
// is either refused with nothing changed, or taken over and drawn; either way
// the chain and the heap budget must stay consistent.
//
// An empty corpus directory given on the command line is first filled with a
// few sound files, so the run starts from pictures rather than from nothing.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "compute/kernels.h"
#include "core/picture_state.h"
#include "core/run_store.h"
#include "core/settings.h"
#include "display/row_renderer.h"
#include "display/video_modes.h"
#include "files/data_file_load.h"
#include "files/data_file_store.h"
#include "files/record_stream.h"
#include "fuzz/program_start.h"
#include "fuzz/seed_corpus.h"
#include "pc/pc.h"

namespace {

std::size_t freeWithOneBlock = 0;  // heap left while the chain is firstBlock alone
std::size_t blockCharge = 0;       // what one more block takes from the heap

void fail(const char* what) {
    std::fprintf(stderr, "fuzz_data_file: %s\n", what);
    std::abort();
}

int chainLength() {
    int length = 0;
    for (const DataBlock* block = firstBlock; block != nullptr; block = block->next) ++length;
    return length;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    std::string error;
    if (!startProgramHeadless(error)) fail(error.c_str());
    resetRunStore();

    freeWithOneBlock = pc::heapFreeBytes();
    DataBlock* probe = allocateBlock();
    if (probe == nullptr) fail("no heap for one block");
    blockCharge = freeWithOneBlock - pc::heapFreeBytes();
    releaseBlock(probe);

    for (int i = 1; i < *argc; ++i) {
        const char* argument = (*argv)[i];
        if (argument[0] == '-') continue;
        std::error_code ec;
        if (std::filesystem::is_directory(argument, ec) && std::filesystem::is_empty(argument, ec))
            if (!writeSeedCorpus(argument, 12345)) fail("cannot write the seed corpus");
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MemoryRecordSource source(data, size);
    {
        StagedDataFile staged;
        const LoadFault fault = staged.read(source);
        if (fault.code == 0 && staged.takeOver()) {
            if (!pictureValid) fail("a file taken over is not a valid picture");
            setVideoMode(videoMode);
            redrawPicture();
        }
    }
    // Refused or taken over, the chain is what blockCount says and the heap
    // holds exactly the chain's blocks.
    const int length = chainLength();
    if (length != screenRecord->blockCount) fail("blockCount differs from the chain");
    if (pc::heapFreeBytes() != freeWithOneBlock - static_cast<std::size_t>(length - 1) * blockCharge)
        fail("heap blocks were lost or freed twice");
    return 0;
}
