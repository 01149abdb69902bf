// Large blocks of bytes that are written before they are read, so never
// zeroed: a picture's bands and pieces. Where the system offers them the
// block is backed by huge pages, so that the threads filling it take a fault
// every 2 MiB instead of every 4 KiB (and contend less for the page tables),
// and giving the block back is quick.
#pragma once

#include <cstddef>
#include <cstdint>

namespace host {

class LargeBuffer {
public:
    LargeBuffer() = default;
    explicit LargeBuffer(std::size_t bytes);  // throws std::bad_alloc
    ~LargeBuffer();
    LargeBuffer(LargeBuffer&& other) noexcept;
    LargeBuffer& operator=(LargeBuffer&& other) noexcept;
    LargeBuffer(const LargeBuffer&) = delete;
    LargeBuffer& operator=(const LargeBuffer&) = delete;

    std::uint8_t* data() const { return data_; }
    std::size_t size() const { return size_; }

private:
    std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace host
