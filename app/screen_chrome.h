// What the text screens share: their colours, the head with the build's
// title, the boxed bar over a part of the screen and the timed message.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace chrome {

// Text attributes: the screens' text, an input field or a box, a warning.
inline constexpr std::uint8_t kLightGreen = 0x0Au;
inline constexpr std::uint8_t kLightCyan = 0x0Bu;
inline constexpr std::uint8_t kBlinkingLightRed = 0x8Cu;

// How long a message stays on its row.
inline constexpr int kMessageMillis = 3000;

// Rows 1 to 3 from the top left: the build's title line, an empty row, and
// the screen's name ("INFO Screen") centred; the cursor then starts row 4.
void writeScreenHead(std::string_view screenName);

// The top of a double-lined box across the screen with `label` (" STATUS ")
// in its line: "╔", 34 "═", the label, 36 "═", "╗" in code page 437.
std::string boxTop(std::string_view label);

// Shows `message` at (column, row) to the end of the row for three seconds,
// then clears it. The message is shown as glyphs: a name in it may come from
// a file.
void showTimedMessage(int column, int row, std::string_view message);

}  // namespace chrome
