/*
 * Saves the adapter's screen as a UTF-8 text file and then, when the renderer yields an image, as
 * a PNG beside it. The first failure stops the work and sets the error.
 */
#include "shell/platform/headless/snapshot.h"

#include <cstdio>

#include "shell/platform/cp437.h"
#include "shell/platform/frame_renderer.h"

namespace pc {

std::string textScreenUtf8(const Adapter& adapter) {
    std::string out;
    // A code page 437 character takes at most three bytes in UTF-8.
    out.reserve(kTextRows * (kTextColumns * 3 + 1));
    for (const auto& row : adapter.text) {
        for (const TextCell& cell : row) appendCp437AsUtf8(out, cell.character);
        out += '\n';
    }
    return out;
}

bool writeSnapshot(const Adapter& adapter, const std::string& base, std::string& error) {
    const std::string text = textScreenUtf8(adapter);
    std::FILE* file = std::fopen((base + ".txt").c_str(), "wb");
    bool ok = file != nullptr && std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // Buffered bytes may fail only at the close, so its result counts too.
    if (file != nullptr) ok = std::fclose(file) == 0 && ok;
    if (!ok) {
        error = "cannot write " + base + ".txt";
        return false;
    }
    RgbImage image;
    renderFrame(adapter, true, image);
    if (image.width > 0 && !writePng(base + ".png", image)) {
        error = "cannot write " + base + ".png";
        return false;
    }
    return true;
}

}  // namespace pc
