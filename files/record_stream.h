// Where data-file records come from and go to: the PC services' data-file
// channel for the program, a host file for the tools, memory for tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/screen_record.h"

class RecordSource {
public:
    virtual ~RecordSource() = default;
    // Reads the next 45056-byte record; returns the number of bytes read
    // (fewer than 45056 at the end of the file).
    virtual std::size_t readRecord(void* record) = 0;
};

class RecordSink {
public:
    virtual ~RecordSink() = default;
    // False when the record could not be written completely.
    virtual bool writeRecord(const void* record) = 0;
};

// A data file held in memory.
class MemoryRecordSource : public RecordSource {
public:
    MemoryRecordSource(const std::uint8_t* bytes, std::size_t size) : bytes_(bytes), size_(size) {}
    std::size_t readRecord(void* record) override {
        const std::size_t count = size_ - offset_ < kBufferBytes ? size_ - offset_ : kBufferBytes;
        if (count > 0) std::memcpy(record, bytes_ + offset_, count);
        offset_ += count;
        return count;
    }

private:
    const std::uint8_t* bytes_;
    std::size_t size_;
    std::size_t offset_ = 0;
};

class MemoryRecordSink : public RecordSink {
public:
    bool writeRecord(const void* record) override {
        const auto* bytes = static_cast<const std::uint8_t*>(record);
        this->bytes.insert(this->bytes.end(), bytes, bytes + kBufferBytes);
        return true;
    }
    std::vector<std::uint8_t> bytes;
};
