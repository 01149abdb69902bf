#include "tools/png_stream.h"

#include "tools/tool_output.h"

PngStream::~PngStream() { abandon(); }

void PngStream::abandon() {
    encoder_.reset();
    output_.abandon();
}

bool PngStream::open(const std::string& path, int width, int height, int threads, std::string& error,
                     host::PngWorkers workers) {
    abandon();
    path_ = path;
    failed_ = false;
    if (!openToolOutput(output_, path, error)) return false;
    encoder_ = std::make_unique<host::PngEncoder>(threads, workers);
    if (!encoder_->start(output_.stream(), host::PngLayout{width, height, 3, 0})) {
        error = "cannot write " + path;
        abandon();
        return false;
    }
    return true;
}

bool PngStream::writeRows(int count, const host::PngEncoder::RowMaker& make, std::string& error) {
    if (failed_ || encoder_ == nullptr || !encoder_->writeRows(count, make) || std::ferror(output_.stream())) {
        error = "cannot write " + path_;
        // The encoder stays for its helpers; it writes nothing more.
        failed_ = true;
        return false;
    }
    return true;
}

bool PngStream::finish(std::string& error) {
    error = "cannot write " + path_;
    const bool done = !failed_ && encoder_ != nullptr && encoder_->finish() && output_.commit();
    abandon();
    return done;
}
