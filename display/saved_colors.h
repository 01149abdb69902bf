// A picture's saved colours (those of a data file's record 1, or of the held
// picture): what they show, and the held picture shown through them.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "display/mode_table.h"

// The colour each pixel value shows in `mode` through the saved `palette`, as
// 0x00RRGGBB: what the VIEW screen shows after the mode set and
// applyPalette. Reads values only: the adapter and the live colours are left
// as they are.
std::array<std::uint32_t, 256> savedPaletteColors(const VideoMode& mode, const std::uint8_t (&palette)[256][3]);

// Sets the held picture's video mode with its saved palette and colour map,
// runs `use` (which draws the picture as it was saved), and puts the live
// palette and colour map back. False, with nothing run, when the picture has
// no graphics mode.
bool withSavedColors(const std::function<void()>& use);
