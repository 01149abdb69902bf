// STUB: replaced by the frame renderer and PNG writer.
#include "shell/platform/frame_renderer.h"

namespace pc {
void renderFrame(const Adapter&, bool, RgbImage& out) { out = {}; }
bool writePng(const std::string&, const RgbImage&) { return false; }
}  // namespace pc

#include "shell/platform/bios_defaults.h"
namespace pc {
void loadBiosDefaultColors(Adapter&, std::uint8_t) {}
}  // namespace pc
