// A PNG written band by band as the rows are made, so that a picture of any
// size needs memory for a few bands only; the rows are made, filtered and
// compressed on all the threads asked for (host/png_encoder.h). The file is
// written as an AtomicOutput: until it is complete (and after a failure) the
// target stays as it was.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/atomic_output.h"
#include "host/png_encoder.h"

class PngStream {
public:
    PngStream() = default;
    ~PngStream();  // an unfinished file is removed
    PngStream(const PngStream&) = delete;
    PngStream& operator=(const PngStream&) = delete;

    // Starts an 8-bit RGB picture of width x height pixels, compressed on
    // `threads` threads (0: one per core), the encoder's own or helpers.
    bool open(const std::string& path, int width, int height, int threads, std::string& error,
              host::PngWorkers workers = host::PngWorkers::Own);
    // The next `count` rows, made by `make` (3 bytes per pixel) on the
    // stream's threads; returns once they are made.
    bool writeRows(int count, const host::PngEncoder::RowMaker& make, std::string& error);
    // Completes the file and moves it to the target path.
    bool finish(std::string& error);

    // The encoder's work for helpers (host::PngEncoder::help and the rest);
    // they may go on after a failed write, until finish() or the end.
    bool help() { return encoder_ != nullptr && encoder_->help(); }
    std::uint64_t helperMark() const { return encoder_ != nullptr ? encoder_->helperMark() : 0; }
    void waitForWork(std::uint64_t mark) {
        if (encoder_ != nullptr) encoder_->waitForWork(mark);
    }
    void wakeHelpers() {
        if (encoder_ != nullptr) encoder_->wakeHelpers();
    }

private:
    void abandon();
    // "cannot write PATH", with the system's reason for errno `number` when not 0.
    std::string failure(int number) const;

    std::string path_;
    host::AtomicOutput output_;
    std::unique_ptr<host::PngEncoder> encoder_;
    bool failed_ = false;
};

// The largest width and height the picture files take.
constexpr int kMaxPngSide = 1000000;
