/*
 * Writes the emulated screen to disk twice, as UTF-8 text and as a PNG image, the text first, so a
 * failed image leaves the text file in place.
 */
#include "pc/backends/headless/snapshot.h"

#include "host/atomic_output.h"
#include "host/png_writer.h"
#include "pc/cp437.h"
#include "pc/frame_renderer.h"

namespace pc {

std::string textScreenUtf8(const Adapter& adapter) {
    std::string out;
    // Three UTF-8 bytes at most per character, plus the '\n'.
    out.reserve(kTextRows * (kTextColumns * 3 + 1));
    for (const auto& row : adapter.text) {
        for (const TextCell& cell : row) appendCp437AsUtf8(out, cell.character);
        out += '\n';
    }
    return out;
}

bool writeSnapshot(const Adapter& adapter, const std::string& base, std::string& error) {
    const std::string text = textScreenUtf8(adapter);
    host::AtomicOutput file;
    if (!file.open(base + ".txt") || !file.write(text.data(), text.size()) || !file.commit()) {
        error = "cannot write " + base + ".txt";
        return false;
    }
    RgbImage image;
    renderFrame(adapter, true, image);
    // A frame of zero width gets no PNG, and the snapshot still counts as written.
    if (image.width > 0 && !host::writePng(base + ".png", image)) {
        error = "cannot write " + base + ".png";
        return false;
    }
    return true;
}

}  // namespace pc
