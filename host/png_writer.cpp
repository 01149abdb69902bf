#include "host/png_writer.h"

#include "host/atomic_output.h"
#include "host/png_encoder.h"

namespace host {

bool writePng(const std::string& path, const RgbImage& image, int threads) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgb.size() != static_cast<std::size_t>(image.width) * image.height * 3)
        return false;
    // An atomic output: a failed write leaves any earlier file whole.
    AtomicOutput output;
    if (!output.open(path)) return false;
    PngEncoder encoder(threads);
    const std::size_t rowBytes = static_cast<std::size_t>(image.width) * 3;
    const bool written = encoder.start(output.stream(), PngLayout{image.width, image.height, 3, 0}) &&
                         encoder.writeRows(image.rgb.data(), image.height, rowBytes) && encoder.finish();
    return written && output.commit();
}

}  // namespace host
