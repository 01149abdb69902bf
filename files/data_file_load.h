// Reading a data file in two steps, so that a file that cannot be used
// changes nothing: first the whole file is read and checked into storage of
// its own, then, only if it is sound, the held picture is replaced by it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/data_block.h"
#include "core/screen_record.h"
#include "files/data_file_codes.h"
#include "files/record_stream.h"

struct LoadFault {
    std::uint16_t code = 0;  // 0, kDataFileDamaged or kDataFileTooLarge
    std::string reason;      // what is wrong, for people
};

// Reads record 1 into `record` and then every block its links announce,
// block `number` (2, 3, ...) into the image `imageFor(number)` gives, or into
// a scratch image when it gives nullptr, and checks each. The first block
// goes into `first`.
using BlockImageFor = std::function<DataBlockImage*(int number)>;
LoadFault readDataFileRecords(RecordSource& source, ScreenRecord& record, DataBlockImage& first,
                              const BlockImageFor& imageFor);

// Reads and checks a whole data file as the program does, keeping only its
// record 1 (its frame, colours, settings and lineage): for reading a file
// without touching the held picture or any other state of the program.
LoadFault readDataFileRecord(RecordSource& source, ScreenRecord& record);

class StagedDataFile {
public:
    StagedDataFile();
    ~StagedDataFile();  // gives back whatever was not taken over
    StagedDataFile(const StagedDataFile&) = delete;
    StagedDataFile& operator=(const StagedDataFile&) = delete;

    // Reads record 1 and every block its links announce, and checks them.
    // Blocks are taken from the heap budget while it lasts; beyond that they
    // are held aside as long as the held chain can give room for them.
    LoadFault read(RecordSource& source);
    // Replaces the held picture with the file read: the ScreenRecord, the
    // chain (fresh links, the file's used counts), the frame, the colours,
    // the settings, and pictureValid := true. Only after read() succeeded.
    // It allocates nothing, so it cannot fail half-way: false (with nothing
    // changed) only when the held chain no longer has room for the blocks
    // held aside.
    bool takeOver();

    int blockCount() const { return static_cast<int>(blocks_.size()) + 1; }
    // Record 1 as the file holds it (valid after read()).
    const ScreenRecord& record() const { return *record_; }

private:
    struct Staged {
        DataBlock* budgetBlock = nullptr;            // from allocateBlock
        std::unique_ptr<DataBlockImage> asideImage;  // when the budget was spent
    };
    std::unique_ptr<ScreenRecord> record_;
    std::unique_ptr<DataBlockImage> first_;
    std::vector<Staged> blocks_;  // the blocks after the first, in file order
    bool read_ = false;
};
