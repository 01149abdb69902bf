// Turns the adapter's state into the picture a person sees: colour indices
// through the DAC, the EGA palette registers or the CGA palette; text cells
// through the code page 437 font. Shared by the backends and snapshots.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "host/rgb_image.h"
#include "pc/adapter.h"

namespace pc {

using host::RgbImage;

// Which phase of the text mode's blinking is shown: characters with
// attribute bit 7, and the cursor, each blink at their own VGA rate.
struct BlinkPhase {
    bool text = true;
    bool cursor = true;
};

// The phase at `micros` of a 70 Hz display: blinking characters change every
// 16 frames (a period of about 0.46 s), the cursor every 8 frames.
BlinkPhase blinkPhaseAt(std::uint64_t micros);
// Microseconds from `micros` until the next change of either phase.
std::uint64_t microsToNextBlink(std::uint64_t micros);

// The size of the shown frame: text mode 720 x 400 (80 x 25 cells of 9 x 16
// dots); graphics modes the geometry the mode set gave the adapter (nothing
// for one its buffer cannot hold).
void frameSize(const Adapter& adapter, int& width, int& height);

// Text mode: 720 x 400; graphics: the adapter's geometry. blinkVisible
// selects the phase of blinking text and of the cursor.
void renderFrame(const Adapter& adapter, bool blinkVisible, RgbImage& out);
void renderFrame(const Adapter& adapter, BlinkPhase blink, RgbImage& out);

// Renders frameSize() pixels as 32-bit 0x00RRGGBB words into `pixels`, rows
// `pitch` words apart: the backends' fast path into a texture.
void renderFrameXrgb(const Adapter& adapter, BlinkPhase blink, std::uint32_t* pixels, int pitch);

// Whether the phase of blinking changes what the adapter shows (a blinking
// character or a visible cursor on the text screen).
bool blinkMatters(const Adapter& adapter);
// `phase` with the parts that show nothing on this screen set to visible, so
// that two phases compare equal exactly when they show the same picture.
BlinkPhase shownBlink(const Adapter& adapter, BlinkPhase phase);

// The colour each of the 256 pixel values shows in the adapter's current
// graphics mode, as 0x00RRGGBB.
std::array<std::uint32_t, 256> graphicsColors(const Adapter& adapter);

}  // namespace pc
