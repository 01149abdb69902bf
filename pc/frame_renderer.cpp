// The adapter's state as a person sees it. 6-bit intensities become 8-bit as
// (v << 2) | (v >> 4), so 0 -> 0, 21 -> 85, 42 -> 170 and 63 -> 255.
#include "pc/frame_renderer.h"

#include <array>

namespace pc {
namespace {

// Sixteen bytes per character, one for each line from the top, with the leftmost dot in the high
// bit.
constexpr std::uint8_t kFont[256 * 16] = {
#include "font_cp437.inc"
};

constexpr int kCellWidth = 9;
constexpr int kCellHeight = 16;
constexpr int kCursorFirstLine = 13;  // the BIOS cursor of the 16-line text font
constexpr int kCursorLastLine = 14;

constexpr std::uint64_t kFrameHertz = 70;
constexpr std::uint64_t kTextBlinkFrames = 16;
constexpr std::uint64_t kCursorBlinkFrames = 8;

using Xrgb = std::uint32_t;
using Lookup = std::array<Xrgb, 256>;

// The mask drops the two high bits, so any byte is taken as a 6-bit intensity.
constexpr std::uint8_t expand6(std::uint8_t v) {
    v &= 63;
    return static_cast<std::uint8_t>((v << 2) | (v >> 4));
}

constexpr Xrgb fromDac(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return Xrgb{expand6(r)} << 16 | Xrgb{expand6(g)} << 8 | Xrgb{expand6(b)};
}

// A 6-bit rgbRGB EGA value: bits 0-2 blue, green, red at 2/3, bits 3-5 at 1/3.
constexpr Xrgb fromEga(std::uint8_t v) {
    // The primary bit adds 42 and the secondary 21, so a channel is 0, 21, 42 or 63. For 0x14, bit
    // 2 gives red 42 and bit 4 gives green 21: the brown AA5500 instead of a dark yellow.
    auto level = [v](int primary, int secondary) {
        return static_cast<std::uint8_t>(((v >> primary) & 1) * 0x2A + ((v >> secondary) & 1) * 0x15);
    };
    return fromDac(level(2, 5), level(1, 4), level(0, 3));
}

// The 16 colours of the text mode (and of the CGA).
constexpr Xrgb kTextColors[16] = {
    fromEga(0x00), fromEga(0x01), fromEga(0x02), fromEga(0x03), fromEga(0x04), fromEga(0x05),
    fromEga(0x14), fromEga(0x07), fromEga(0x38), fromEga(0x39), fromEga(0x3A), fromEga(0x3B),
    fromEga(0x3C), fromEga(0x3D), fromEga(0x3E), fromEga(0x3F),
};

// The 4-colour CGA mode: palette 0 is light green, light red, yellow; palette 1
// light cyan, light magenta, white; colour 0 is black in both. The 2-colour
// CGA mode: black and white.
constexpr Xrgb kCgaPalettes[2][4] = {
    {kTextColors[0], kTextColors[10], kTextColors[12], kTextColors[14]},
    {kTextColors[0], kTextColors[11], kTextColors[13], kTextColors[15]},
};

bool isTextMode(const Adapter& adapter) { return adapter.colors == ColorModel::Text; }

// The range checks also guard memory: renderText indexes adapter.text with the cursor position
// once this returns true.
bool cursorShows(const Adapter& adapter) {
    return isTextMode(adapter) && !adapter.cursorHidden && adapter.cursorColumn >= 0 &&
           adapter.cursorColumn < kTextColumns && adapter.cursorRow >= 0 && adapter.cursorRow < kTextRows;
}

struct Size {
    int width, height;
};

// The graphics geometry is the adapter's own; one its buffer cannot hold shows nothing.
Size shownGeometry(const Adapter& adapter) {
    if (isTextMode(adapter)) return {kTextColumns * kCellWidth, kTextRows * kCellHeight};
    // With a size of 0 x 0 the loops of renderGraphics do not run, so the pixel buffer is not read
    // with a geometry it cannot hold.
    if (!adapterCanShow({adapter.biosMode, adapter.width, adapter.height, adapter.colors})) return {0, 0};
    return {adapter.width, adapter.height};
}

// Resolves the colours once per frame. The table has an entry for every byte value, so
// renderGraphics can index it with any pixel unchecked.
Lookup colorLookup(const Adapter& adapter) {
    Lookup lookup{};
    for (int i = 0; i < 256; ++i) {
        switch (adapter.colors) {
            case ColorModel::Dac256:
                lookup[i] = fromDac(adapter.dac[i][0], adapter.dac[i][1], adapter.dac[i][2]);
                break;
            // High bits of a pixel are ignored: value 6 shows as colour 2 of the palette.
            case ColorModel::Cga4: lookup[i] = kCgaPalettes[adapter.cgaPalette & 1][i & 3]; break;
            case ColorModel::Cga2: lookup[i] = (i & 1) ? kTextColors[15] : kTextColors[0]; break;
            // Text is here to complete the switch; renderText takes its colours from kTextColors
            // instead.
            case ColorModel::Text:
            case ColorModel::Palette16: lookup[i] = fromEga(adapter.paletteRegisters[i & 15]); break;
        }
    }
    return lookup;
}

void renderGraphics(const Adapter& adapter, Size size, Xrgb* out, int pitch) {
    const Lookup lookup = colorLookup(adapter);
    const std::uint8_t* index = adapter.pixels;
    // The source rows lie size.width bytes apart without gaps, while the output rows are pitch
    // words apart, which may be more.
    for (int y = 0; y < size.height; ++y, out += pitch, index += size.width)
        for (int x = 0; x < size.width; ++x) out[x] = lookup[index[x]];
}

void renderCell(Xrgb* out, int pitch, TextCell cell, bool blinkVisible) {
    // Bit 7 is the blink flag, so only eight backgrounds exist. Attribute 9Eh is yellow (14) on
    // blue (1), blinking.
    const Xrgb background = kTextColors[(cell.attribute >> 4) & 7];
    // A blinking character disappears by being drawn in its own background colour; the cell is
    // still painted whole.
    const bool hidden = (cell.attribute & 0x80) && !blinkVisible;
    const Xrgb foreground = hidden ? background : kTextColors[cell.attribute & 15];
    // The line-drawing characters continue into the ninth column.
    const bool extendNinth = cell.character >= 0xC0 && cell.character <= 0xDF;
    const std::uint8_t* glyph = kFont + cell.character * kCellHeight;
    for (int line = 0; line < kCellHeight; ++line, out += pitch) {
        const unsigned bits = glyph[line];
        for (int dot = 0; dot < 8; ++dot) out[dot] = (bits & (0x80u >> dot)) ? foreground : background;
        // The ninth dot repeats the eighth for characters C0h to DFh, so horizontal lines join
        // between cells; for others it is a background gap.
        out[8] = extendNinth && (bits & 1u) ? foreground : background;
    }
}

void renderText(const Adapter& adapter, BlinkPhase blink, Xrgb* out, int pitch) {
    for (int row = 0; row < kTextRows; ++row)
        for (int column = 0; column < kTextColumns; ++column)
            renderCell(out + row * kCellHeight * pitch + column * kCellWidth, pitch, adapter.text[row][column],
                       blink.text);
    // The cursor takes the colour of its cell's character.
    if (!blink.cursor || !cursorShows(adapter)) return;
    const int column = adapter.cursorColumn, row = adapter.cursorRow;
    // The attribute is used without its blink bit, so the cursor keeps its colour while the
    // character under it is hidden.
    const Xrgb color = kTextColors[adapter.text[row][column].attribute & 15];
    for (int line = kCursorFirstLine; line <= kCursorLastLine; ++line) {
        Xrgb* dots = out + (row * kCellHeight + line) * pitch + column * kCellWidth;
        for (int dot = 0; dot < kCellWidth; ++dot) dots[dot] = color;
    }
}

// Multiplied before dividing, since whole microseconds per frame would drift from 70 Hz.
std::uint64_t frameAt(std::uint64_t micros) { return micros * kFrameHertz / 1000000; }

}  // namespace

std::array<std::uint32_t, 256> graphicsColors(const Adapter& adapter) { return colorLookup(adapter); }

BlinkPhase blinkPhaseAt(std::uint64_t micros) {
    const std::uint64_t frame = frameAt(micros);
    // Even steps are visible. At 300000 microseconds the frame is 21: the text is in step 1 and
    // hidden, the cursor in step 2 and shown.
    return {(frame / kTextBlinkFrames) % 2 == 0, (frame / kCursorBlinkFrames) % 2 == 0};
}

std::uint64_t microsToNextBlink(std::uint64_t micros) {
    // The cursor's period divides the text's, so every change falls on a cursor step.
    const std::uint64_t nextFrame = (frameAt(micros) / kCursorBlinkFrames + 1) * kCursorBlinkFrames;
    // Rounded up so that frameAt of the result has reached nextFrame. From 300000 microseconds,
    // frame 21, the next step is frame 24 at 342858, a wait of 42858.
    const std::uint64_t at = (nextFrame * 1000000 + kFrameHertz - 1) / kFrameHertz;
    // The result is at least 1, so a caller that sleeps for it cannot spin on a zero wait.
    return at > micros ? at - micros : 1;
}

void frameSize(const Adapter& adapter, int& width, int& height) {
    const Size size = shownGeometry(adapter);
    width = size.width;
    height = size.height;
}

namespace {
bool anyTextBlinks(const Adapter& adapter) {
    if (!isTextMode(adapter)) return false;
    for (const auto& row : adapter.text)
        for (const TextCell& cell : row)
            if (cell.attribute & 0x80) return true;
    return false;
}
}  // namespace

// The cursor test comes first because it is cheap; the scan of the cells runs only when no cursor
// shows.
bool blinkMatters(const Adapter& adapter) { return cursorShows(adapter) || anyTextBlinks(adapter); }

BlinkPhase shownBlink(const Adapter& adapter, BlinkPhase phase) {
    return {phase.text || !anyTextBlinks(adapter), phase.cursor || !cursorShows(adapter)};
}

void renderFrameXrgb(const Adapter& adapter, BlinkPhase blink, std::uint32_t* pixels, int pitch) {
    // The caller's buffer must hold the size frameSize reports for this same adapter state, as
    // nothing here checks it.
    if (isTextMode(adapter)) return renderText(adapter, blink, pixels, pitch);
    renderGraphics(adapter, shownGeometry(adapter), pixels, pitch);
}

void renderFrame(const Adapter& adapter, BlinkPhase blink, RgbImage& out) {
    const Size size = shownGeometry(adapter);
    // For a geometry that cannot be shown the count is 0, and out becomes an empty 0 x 0 image.
    const std::size_t count = static_cast<std::size_t>(size.width) * size.height;
    std::vector<Xrgb> packed(count);
    // The pitch equals the width, so the pixels lie without gaps and the loop below can walk them
    // as one run.
    renderFrameXrgb(adapter, blink, packed.data(), size.width);
    out.width = size.width;
    out.height = size.height;
    out.rgb.resize(count * 3);
    std::uint8_t* rgb = out.rgb.data();
    for (const Xrgb c : packed) {
        *rgb++ = static_cast<std::uint8_t>(c >> 16);
        *rgb++ = static_cast<std::uint8_t>(c >> 8);
        *rgb++ = static_cast<std::uint8_t>(c);
    }
}

// One flag sets both phases, so text and cursor appear or vanish together here, unlike with
// blinkPhaseAt.
void renderFrame(const Adapter& adapter, bool blinkVisible, RgbImage& out) {
    renderFrame(adapter, BlinkPhase{blinkVisible, blinkVisible}, out);
}

}  // namespace pc
