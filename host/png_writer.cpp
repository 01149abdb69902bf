#include "host/png_writer.h"

#include <cerrno>
#include <cstring>

#include "host/atomic_output.h"
#include "host/png_encoder.h"

namespace host {

bool writePng(const std::string& path, const RgbImage& image, int threads, std::string* reason) {
    if (reason != nullptr) reason->clear();
    if (image.width <= 0 || image.height <= 0 ||
        image.rgb.size() != static_cast<std::size_t>(image.width) * image.height * 3)
        return false;
    // An atomic output: a failed write leaves any earlier file whole.
    AtomicOutput output;
    if (!output.open(path)) {
        if (reason != nullptr) *reason = output.error();
        return false;
    }
    PngEncoder encoder(threads);
    const std::size_t rowBytes = static_cast<std::size_t>(image.width) * 3;
    errno = 0;
    const bool written = encoder.start(output.stream(), PngLayout{image.width, image.height, 3, 0}) &&
                         encoder.writeRows(image.rgb.data(), image.height, rowBytes) && encoder.finish();
    // A write that failed on the way left its errno; one that fails as the
    // file is completed says so through the output.
    const int writeError = errno;
    if (written && output.commit()) return true;
    if (reason != nullptr) {
        if (!written && writeError != 0) {
            *reason = std::strerror(writeError);
        } else if (written) {
            *reason = output.error();
        }
    }
    output.abandon();
    return false;
}

}  // namespace host
