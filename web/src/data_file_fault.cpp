// The reader's checks for a data file the page holds in memory (a closing
// copy kept in the browser's local storage), run before the program starts:
// record 1 and every block its links announce, as the FILE screen's R checks
// them, without taking anything into the program.
#include <emscripten.h>

#include <cstdint>
#include <memory>
#include <string>

#include "core/screen_record.h"
#include "files/data_file_load.h"
#include "files/record_stream.h"

namespace {

std::string dataFileFault(const std::uint8_t* bytes, std::size_t size) {
    MemoryRecordSource source(bytes, size);
    auto record = std::make_unique<ScreenRecord>();
    return readDataFileRecord(source, *record).reason;
}

}  // namespace

extern "C" {

// "" when the reader takes the file's `size` bytes at `bytes`, else what is
// wrong with them; the text lasts until the next call.
EMSCRIPTEN_KEEPALIVE const char* vornax_data_file_fault(const std::uint8_t* bytes, int size) {
    static std::string fault;
    fault = size < 0 ? "no file" : dataFileFault(bytes, static_cast<std::size_t>(size));
    return fault.c_str();
}

}  // extern "C"
