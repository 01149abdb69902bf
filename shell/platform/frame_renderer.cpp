// The adapter's state as a person sees it. 6-bit intensities become 8-bit as
// (v << 2) | (v >> 4), so 0 -> 0, 21 -> 85, 42 -> 170 and 63 -> 255.
#include "shell/platform/frame_renderer.h"

#include <array>

namespace pc {
namespace {

constexpr std::uint8_t kFont[256 * 16] = {
#include "font_cp437.inc"
};

constexpr int kCellWidth = 9;
constexpr int kCellHeight = 16;
constexpr int kCursorFirstLine = 13;  // the BIOS cursor of the 16-line text font
constexpr int kCursorLastLine = 14;

struct Rgb {
    std::uint8_t r, g, b;
};
using Lookup = std::array<Rgb, 256>;

constexpr std::uint8_t expand6(std::uint8_t v) {
    v &= 63;
    return static_cast<std::uint8_t>((v << 2) | (v >> 4));
}

constexpr Rgb fromDac(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return {expand6(r), expand6(g), expand6(b)};
}

// A 6-bit rgbRGB EGA value: bits 0-2 blue, green, red at 2/3, bits 3-5 at 1/3.
constexpr Rgb fromEga(std::uint8_t v) {
    auto level = [v](int primary, int secondary) {
        return static_cast<std::uint8_t>(((v >> primary) & 1) * 0x2A + ((v >> secondary) & 1) * 0x15);
    };
    return fromDac(level(2, 5), level(1, 4), level(0, 3));
}

// The 16 colours of the text mode (and of the CGA).
constexpr Rgb kTextColors[16] = {
    fromEga(0x00), fromEga(0x01), fromEga(0x02), fromEga(0x03), fromEga(0x04), fromEga(0x05),
    fromEga(0x14), fromEga(0x07), fromEga(0x38), fromEga(0x39), fromEga(0x3A), fromEga(0x3B),
    fromEga(0x3C), fromEga(0x3D), fromEga(0x3E), fromEga(0x3F),
};

// CGA 320 x 200: palette 0 is light green, light red, yellow; palette 1 light
// cyan, light magenta, white; colour 0 is black in both. CGA 640 x 200: black and white.
constexpr Rgb kCgaPalettes[2][4] = {
    {kTextColors[0], kTextColors[10], kTextColors[12], kTextColors[14]},
    {kTextColors[0], kTextColors[11], kTextColors[13], kTextColors[15]},
};

struct Geometry {
    int width, height;
};

Geometry nativeGeometry(std::uint8_t biosMode) {
    switch (biosMode) {
        case 0x5F:
        case 0x12: return {640, 480};
        case 0x10: return {640, 350};
        case 0x06: return {640, 200};
        case 0x04:
        case 0x13: return {320, 200};
        default: return {0, 0};
    }
}

Lookup colorLookup(const Adapter& adapter) {
    Lookup lookup{};
    for (int i = 0; i < 256; ++i) {
        switch (adapter.biosMode) {
            case 0x13:
            case 0x5F: lookup[i] = fromDac(adapter.dac[i][0], adapter.dac[i][1], adapter.dac[i][2]); break;
            case 0x04: lookup[i] = kCgaPalettes[adapter.cgaPalette & 1][i & 3]; break;
            case 0x06: lookup[i] = (i & 1) ? kTextColors[15] : kTextColors[0]; break;
            default: lookup[i] = fromEga(adapter.paletteRegisters[i & 15]); break;
        }
    }
    return lookup;
}

void renderGraphics(const Adapter& adapter, Geometry size, RgbImage& out) {
    const Lookup lookup = colorLookup(adapter);
    const int count = size.width * size.height;
    out.width = size.width;
    out.height = size.height;
    out.rgb.resize(static_cast<std::size_t>(count) * 3);
    std::uint8_t* rgb = out.rgb.data();
    for (int i = 0; i < count; ++i, rgb += 3) {
        const Rgb& c = lookup[adapter.pixels[i]];
        rgb[0] = c.r;
        rgb[1] = c.g;
        rgb[2] = c.b;
    }
}

void fillDots(RgbImage& out, int x, int y, int width, Rgb color) {
    std::uint8_t* rgb = out.rgb.data() + (static_cast<std::size_t>(y) * out.width + x) * 3;
    for (int i = 0; i < width; ++i, rgb += 3) {
        rgb[0] = color.r;
        rgb[1] = color.g;
        rgb[2] = color.b;
    }
}

void renderCell(RgbImage& out, int column, int row, TextCell cell, bool blinkVisible) {
    const Rgb background = kTextColors[(cell.attribute >> 4) & 7];
    const bool hidden = (cell.attribute & 0x80) && !blinkVisible;
    const Rgb foreground = hidden ? background : kTextColors[cell.attribute & 15];
    // The line-drawing characters continue into the ninth column.
    const bool extendNinth = cell.character >= 0xC0 && cell.character <= 0xDF;
    const std::uint8_t* glyph = kFont + cell.character * kCellHeight;
    const int x0 = column * kCellWidth;
    for (int line = 0; line < kCellHeight; ++line) {
        const int y = row * kCellHeight + line;
        std::uint8_t* rgb = out.rgb.data() + (static_cast<std::size_t>(y) * out.width + x0) * 3;
        const unsigned bits = glyph[line];
        for (int dot = 0; dot < kCellWidth; ++dot, rgb += 3) {
            const bool on = dot < 8 ? (bits & (0x80u >> dot)) != 0 : (extendNinth && (bits & 1u));
            const Rgb& c = on ? foreground : background;
            rgb[0] = c.r;
            rgb[1] = c.g;
            rgb[2] = c.b;
        }
    }
}

void renderText(const Adapter& adapter, bool blinkVisible, RgbImage& out) {
    out.width = kTextColumns * kCellWidth;
    out.height = kTextRows * kCellHeight;
    out.rgb.resize(static_cast<std::size_t>(out.width) * out.height * 3);
    for (int row = 0; row < kTextRows; ++row)
        for (int column = 0; column < kTextColumns; ++column)
            renderCell(out, column, row, adapter.text[row][column], blinkVisible);
    // The cursor blinks with the text and takes the colour of its cell's character.
    const int column = adapter.cursorColumn, row = adapter.cursorRow;
    if (adapter.cursorHidden || !blinkVisible || column < 0 || column >= kTextColumns || row < 0 ||
        row >= kTextRows)
        return;
    const Rgb color = kTextColors[adapter.text[row][column].attribute & 15];
    for (int line = kCursorFirstLine; line <= kCursorLastLine; ++line)
        fillDots(out, column * kCellWidth, row * kCellHeight + line, kCellWidth, color);
}

}  // namespace

void renderFrame(const Adapter& adapter, bool blinkVisible, RgbImage& out) {
    Geometry size = nativeGeometry(adapter.biosMode);
    if (size.width == 0) return renderText(adapter, blinkVisible, out);
    // The services keep the geometry in the adapter; trust it when it fits the buffer.
    if (adapter.width > 0 && adapter.height > 0 && adapter.width <= kMaxWidth && adapter.height <= kMaxHeight)
        size = {adapter.width, adapter.height};
    renderGraphics(adapter, size, out);
}

}  // namespace pc
