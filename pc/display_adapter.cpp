// The emulated display adapter, the backend it is shown on, and the 70 Hz
// retrace clock.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "pc/bios_defaults.h"
#include "pc/pc.h"
#include "pc/platform_setup.h"
#include "pc/services_internal.h"

namespace pc {

namespace {
Adapter theAdapter;
// Not owned: installBackend keeps the address of the caller's object, which must outlive every
// later use of backend().
Backend* installed = nullptr;

// Means something only while everPresented is true.
std::uint32_t presentedSerial = 0;
bool everPresented = false;
std::uint64_t lastPresentMicros = 0;

constexpr std::uint64_t kRetraceHertz = 70;

void clearScreenBuffers(Adapter& a) {
    std::memset(a.pixels, 0, sizeof a.pixels);
    for (auto& row : a.text) {
        // A cleared cell is a blank with attribute 07h rather than zero bytes: attribute 0 is
        // black on black, and the cursor, drawn in the cell's foreground, would vanish.
        for (auto& cell : row) cell = TextCell{' ', 0x07};
    }
    a.cursorColumn = 0;
    a.cursorRow = 0;
}

void setMode(std::uint8_t biosMode, ColorModel colors, int width, int height) {
    theAdapter.biosMode = biosMode;
    theAdapter.colors = colors;
    theAdapter.width = width;
    theAdapter.height = height;
    theAdapter.xorDrawing = false;
    clearScreenBuffers(theAdapter);
    detail::resetConsoleWindow();
    loadBiosDefaultColors(theAdapter, colors);
    char line[16];
    std::snprintf(line, sizeof line, "mode %02Xh", biosMode);
    logEvent(line);
    // The new serial makes the next presentIfChanged show the cleared screen even if the program
    // draws nothing.
    displayChanged();
}

void present() {
    backend().present(theAdapter);
    presentedSerial = theAdapter.frameSerial;
    everPresented = true;
    lastPresentMicros = backend().monotonicMicros();
}
}  // namespace

void installBackend(Backend& b) {
    installed = &b;
    // The new backend has shown nothing yet, so its first presentIfChanged must present even with
    // an unchanged serial.
    everPresented = false;
    b.attach(theAdapter);
}

Backend& backend() {
    // Every program, tool and test installs its backend before the first service call.
    if (installed == nullptr) {
        std::fputs("PC services: no backend installed\n", stderr);
        std::abort();
    }
    return *installed;
}

Adapter& adapter() { return theAdapter; }

void displayChanged() {
    ++theAdapter.frameSerial;
    detail::markActivity();
}

void setTextMode() { setMode(kTextBiosMode, ColorModel::Text, 0, 0); }

bool setGraphicsMode(const GraphicsMode& mode) {
    // Refused before anything is touched, so a failed call leaves the old mode and picture in
    // place.
    if (!adapterCanShow(mode)) return false;
    setMode(mode.biosMode, mode.colors, mode.width, mode.height);
    return true;
}

void setDacBlock(int first, int count, const std::uint8_t* rgb) {
    for (int i = 0; i < count; ++i) loadDacRegister(theAdapter, first + i, rgb + 3 * i);
    displayChanged();
}

void readDacBlock(int first, int count, std::uint8_t* rgb) {
    for (int i = 0; i < count; ++i) {
        const int reg = first + i;
        // Registers outside 0-255 read as black, so all 3 * count bytes of rgb are filled.
        for (int c = 0; c < 3; ++c) rgb[3 * i + c] = (reg >= 0 && reg <= 255) ? theAdapter.dac[reg][c] : 0;
    }
}

void setPaletteRegister(int index, std::uint8_t value) {
    if (index < 0 || index > 15) return;
    loadPaletteRegister(theAdapter, index, value);
    displayChanged();
}

void selectCgaPalette(int paletteNumber) {
    theAdapter.cgaPalette = static_cast<std::uint8_t>(paletteNumber & 1);
    displayChanged();
}

void setTextCursorHidden(bool hidden) {
    theAdapter.cursorHidden = hidden;
    displayChanged();
}

void waitRetrace() {
    present();
    Backend& b = backend();
    const std::uint64_t now = b.monotonicMicros();
    // The next retrace starts at the next multiple of 1/70 s.
    const std::uint64_t nextIndex = now * kRetraceHertz / 1000000 + 1;
    // Rounded up, so that the sleep does not aim short of the retrace and find the same one again.
    // At now = 20000 the index is 2, next is 28572 and the sleep 8572 microseconds.
    const std::uint64_t next = (nextIndex * 1000000 + kRetraceHertz - 1) / kRetraceHertz;
    if (next > now) b.sleepMicros(next - now);
}

namespace detail {
void presentIfChanged(bool rateLimited) {
    if (everPresented && presentedSerial == theAdapter.frameSerial) return;
    // Polls closer together than 14285 microseconds skip the frame but leave presentedSerial
    // alone, so the change stays pending for a later call.
    if (rateLimited && everPresented && backend().monotonicMicros() - lastPresentMicros < 1000000 / kRetraceHertz) {
        return;
    }
    present();
}
}  // namespace detail

}  // namespace pc
