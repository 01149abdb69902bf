// One piece of a PNG's rows filtered and deflated (host/png_encoder.h): the
// filter of each row, and a compressor that a thread keeps for picture after
// picture, its zlib state in memory handed to it, so that the thread using it
// allocates nothing (a thread's first allocation sets up an arena of its own,
// and many threads doing so at once contend for the process's memory map).
#pragma once

#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace host {

// Run-length matches on the filtered rows: pictures of few colours in long
// runs, where this is several times faster than the default and as small.
constexpr int kPngLevel = 6;
constexpr int kPngStrategy = Z_RLE;
// zlib's state for a 32 KiB window at memory level 8 is about 262 KiB.
constexpr std::size_t kZlibArenaBytes = 320 * 1024;

// Bytes that are written before they are read, so never zeroed.
class Buffer {
public:
    std::uint8_t* data() { return data_.get(); }
    const std::uint8_t* data() const { return data_.get(); }
    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }
    // Room for `bytes`, keeping the contents.
    void reserve(std::size_t bytes) {
        if (bytes <= capacity_) return;
        auto grown = std::make_unique_for_overwrite<std::uint8_t[]>(bytes);
        if (size_ > 0) std::memcpy(grown.get(), data_.get(), size_);
        data_ = std::move(grown);
        capacity_ = bytes;
    }
    void resize(std::size_t bytes) {
        reserve(bytes);
        size_ = bytes;
    }
    void append(const std::uint8_t* bytes, std::size_t length) {
        if (size_ + length > capacity_) reserve(std::max(size_ + length, 2 * capacity_));
        if (length > 0) std::memcpy(data_.get() + size_, bytes, length);
        size_ += length;
    }

private:
    std::unique_ptr<std::uint8_t[]> data_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

// A piece's deflated bytes: in its place in the encoder's memory, which is
// always large enough but for a failed guess, and then in a buffer of their
// own (allocated then, rarely).
struct Deflated {
    std::uint8_t* place = nullptr;
    std::size_t room = 0;
    std::size_t size = 0;
    Buffer spilled;
    bool spill = false;

    const std::uint8_t* data() const { return spill ? spilled.data() : place; }
};

// One filtered row: the filter byte, then the `bytes` of `row`, against
// the row `above` it.
void filterRow(const std::uint8_t* row, const std::uint8_t* above, std::size_t bytes, int channels, std::uint8_t* out);

// What one thread filters and deflates with. It is set up by the thread that
// starts the picture, and zlib's state lives in memory of its own, so that
// the thread using it allocates nothing.
class Compressor {
public:
    // `memory`: kZlibArenaBytes for zlib, then room for the filtered rows.
    explicit Compressor(std::uint8_t* memory) : arena_(memory), filtered_(memory + kZlibArenaBytes) {}
    ~Compressor();
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;

    std::uint8_t* filtered() { return filtered_; }

    // The raw deflate stream of `in`, ended by a sync flush or, for the last
    // piece, the final block; false when zlib fails (out of memory).
    bool compress(const std::uint8_t* in, std::size_t length, bool last, Deflated& out);

private:
    static voidpf allocate(voidpf opaque, uInt items, uInt size);
    static void release(voidpf opaque, voidpf address);

    std::uint8_t* arena_;
    std::size_t used_ = 0;
    z_stream stream_{};
    bool ready_ = false;
    std::uint8_t* filtered_;
};

// Room for the deflated bytes of `length` filtered bytes: deflate's bound
// for the whole stream, and the sync flush's empty block.
std::size_t deflatedRoom(std::size_t length);

}  // namespace host
