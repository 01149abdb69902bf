#include "files/data_file.h"

#include <cstring>

#include "core/beep_stamp.h"
#include "core/color_state.h"
#include "core/frame_state.h"
#include "core/picture_state.h"
#include "files/data_file_check.h"
#include "files/data_file_load.h"
#include "files/data_file_store.h"
#include "files/lineage.h"
#include "pc/pc.h"

namespace {

class ChannelSource : public RecordSource {
public:
    std::size_t readRecord(void* record) override { return pc::readRecord(record); }
};

class ChannelSink : public RecordSink {
public:
    bool writeRecord(const void* record) override { return pc::writeRecord(record); }
};

constexpr int kDosFileNotFound = 2;

// The record takes the live frame and colours, and the lineage the name,
// before anything is written: they hold even when the file cannot be.
void prepareRecordForWriting(const FileName& name) {
    screenRecord->centerX = centerX;
    screenRecord->centerY = centerY;
    screenRecord->frameLength = frameLength;
    std::memcpy(screenRecord->palette, palette, sizeof palette);
    std::memcpy(screenRecord->colorMap, colorMap, sizeof colorMap);
    enterLineage(name);
    // Nothing reads the tail; zeros keep files of one picture alike.
    std::memset(screenRecord->unused, 0, sizeof screenRecord->unused);
}

// One pass over the channel: create, every record, close. A picture the
// reader would refuse is not written at all.
bool storeThroughChannel(std::string_view fileName, bool hostPath = false) {
    if (!heldPictureFault().empty()) return false;
    if ((hostPath ? pc::createHostDataFile(fileName) : pc::createDataFile(fileName)) != 0) return false;
    ChannelSink sink;
    const bool written = storeDataFile(sink);
    const bool closed = pc::closeDataFile();
    return written && closed;
}

}  // namespace

bool writeDataFileChecked(std::string_view name) {
    const FileName n = cutDataFileName(name);
    prepareRecordForWriting(n);
    if (!namesADosFile(n)) return false;
    return storeThroughChannel(dataFileNameOnDisk(n));
}

bool writeDataFileUnderCurrentName() {
    const FileName n = screenRecord->lineage[0];
    prepareRecordForWriting(n);
    if (!isDosFileName(n)) return false;
    return storeThroughChannel(dataFileNameOnDisk(n));
}

bool writeDataFileToPath(std::string_view path) {
    const FileName n = dataFileNameOfPath(path);
    prepareRecordForWriting(n);
    if (!namesAFile(n)) return false;
    return storeThroughChannel(path, true);
}

void writeDataFile(std::string_view name) { writeDataFileChecked(name); }

void readDataFile(std::string_view name, std::uint16_t& result) {
    const FileName n = cutDataFileName(name);
    const int opened = namesADosFile(n) ? pc::openDataFileForReading(dataFileNameOnDisk(n)) : kDosFileNotFound;
    if (opened != 0) {
        result = static_cast<std::uint16_t>(opened);
        beep();
        return;
    }
    StagedDataFile staged;
    ChannelSource source;
    const LoadFault fault = staged.read(source);
    pc::closeDataFile();
    if (fault.code != 0) {
        result = fault.code;
    } else if (!staged.takeOver()) {
        result = kDataFileTooLarge;
    } else {
        result = 0;
        return;
    }
    beep();
}
