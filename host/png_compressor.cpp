#include "host/png_compressor.h"

#include <cstdlib>
#include <new>

namespace host {
namespace {

// The differences along a row, in blocks of a fixed length that the compiler
// turns into vector code.
template <std::size_t C>
void subFilter(const std::uint8_t* __restrict row, std::size_t bytes, std::uint8_t* __restrict out) {
    std::size_t i = 0;
    for (; i < C && i < bytes; ++i) out[i] = row[i];
    for (; i + 32 <= bytes; i += 32)
        for (std::size_t j = 0; j < 32; ++j) out[i + j] = static_cast<std::uint8_t>(row[i + j] - row[i + j - C]);
    for (; i < bytes; ++i) out[i] = static_cast<std::uint8_t>(row[i] - row[i - C]);
}

}  // namespace

// A row equal to the one above becomes zeros (Up); any other the differences
// along the row (Sub), which turn the pictures' runs of one colour into runs
// of zeros. Cheaper than trying every filter, and within a few per cent of
// its size here.
void filterRow(const std::uint8_t* row, const std::uint8_t* above, std::size_t bytes, int channels, std::uint8_t* out) {
    std::uint8_t* data = out + 1;
    if (std::memcmp(row, above, bytes) == 0) {
        out[0] = 2;
        std::memset(data, 0, bytes);
        return;
    }
    out[0] = 1;
    if (channels == 3) {
        subFilter<3>(row, bytes, data);
    } else {
        subFilter<1>(row, bytes, data);
    }
}

Compressor::~Compressor() {
    if (ready_) deflateEnd(&stream_);
}

bool Compressor::compress(const std::uint8_t* in, std::size_t length, bool last, Deflated& out) {
    if (!ready_) {
        std::memset(&stream_, 0, sizeof stream_);
        stream_.zalloc = &Compressor::allocate;
        stream_.zfree = &Compressor::release;
        stream_.opaque = this;
        if (deflateInit2(&stream_, kPngLevel, Z_DEFLATED, -15, 8, kPngStrategy) != Z_OK) return false;
        ready_ = true;
    } else if (deflateReset(&stream_) != Z_OK) {
        return false;
    }
    out.spill = false;
    out.size = 0;
    stream_.next_in = const_cast<Bytef*>(in);
    stream_.avail_in = static_cast<uInt>(length);
    std::uint8_t* room = out.place;
    std::size_t capacity = out.room;
    std::size_t produced = 0;
    for (;;) {
        stream_.next_out = room + produced;
        stream_.avail_out = static_cast<uInt>(capacity - produced);
        const int result = deflate(&stream_, last ? Z_FINISH : Z_SYNC_FLUSH);
        produced = capacity - stream_.avail_out;
        if (result == Z_STREAM_ERROR) return false;
        const bool complete = last ? result == Z_STREAM_END : stream_.avail_in == 0 && stream_.avail_out > 0;
        if (complete) break;
        try {
            if (!out.spill) {
                out.spilled.resize(0);
                out.spilled.append(room, produced);
                out.spill = true;
            }
            out.spilled.resize(produced);
            out.spilled.reserve(2 * capacity);
        } catch (const std::bad_alloc&) {
            return false;
        }
        room = out.spilled.data();
        capacity = out.spilled.capacity();
    }
    if (out.spill) out.spilled.resize(produced);
    out.size = produced;
    return true;
}

// zlib's allocations come from the arena, one after the other (it frees
// them only at the end); any beyond it from the heap.
voidpf Compressor::allocate(voidpf opaque, uInt items, uInt size) {
    auto* self = static_cast<Compressor*>(opaque);
    const std::size_t bytes = (static_cast<std::size_t>(items) * size + 63) & ~std::size_t{63};
    if (kZlibArenaBytes - self->used_ >= bytes) {
        void* at = self->arena_ + self->used_;
        self->used_ += bytes;
        return at;
    }
    return std::malloc(static_cast<std::size_t>(items) * size);
}

void Compressor::release(voidpf opaque, voidpf address) {
    auto* self = static_cast<Compressor*>(opaque);
    const auto* at = static_cast<const std::uint8_t*>(address);
    if (at >= self->arena_ && at < self->arena_ + kZlibArenaBytes) return;
    std::free(address);
}

std::size_t deflatedRoom(std::size_t length) { return compressBound(static_cast<uLong>(length)) + 32; }

}  // namespace host
