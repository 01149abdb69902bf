/*
 * Ties an encoder to an output file: open() sets up both, writeRows() feeds the encoder, and
 * finish() completes the encoding before it commits the file. failed_ carries a write failure
 * forward, so that later calls refuse until open() starts afresh.
 */
#include "tools/png_stream.h"

#include <cerrno>
#include <cstring>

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
    errno = 0;
    if (!encoder_->start(output_.stream(), host::PngLayout{width, height, 3, 0})) {
        error = failure(errno);
        abandon();
        return false;
    }
    return true;
}

std::string PngStream::failure(int number) const {
    return cannotWrite(path_, number != 0 ? std::strerror(number) : "");
}

bool PngStream::writeRows(int count, const host::PngEncoder::RowMaker& make, std::string& error) {
    errno = 0;
    if (failed_ || encoder_ == nullptr || !encoder_->writeRows(count, make) || std::ferror(output_.stream())) {
        // errno counts only when the stream reports an error; otherwise the message gives no
        // system reason.
        error = failure(std::ferror(output_.stream()) ? errno : 0);
        // The encoder stays for its helpers; it writes nothing more.
        failed_ = true;
        return false;
    }
    return true;
}

bool PngStream::finish(std::string& error) {
    errno = 0;
    const bool encoded = !failed_ && encoder_ != nullptr && encoder_->finish();
    const int writeError = errno;
    const bool done = encoded && output_.commit();
    if (!done) {
        // After a completed encoding the reason comes from the commit; after an earlier failed
        // write errno no longer belongs to it, so none is given.
        error = encoded ? cannotWrite(path_, output_.error()) : failure(failed_ ? 0 : writeError);
    }
    abandon();
    return done;
}
