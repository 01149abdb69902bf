// The main sequence: start-up, the read of the kept picture, the screen
// dispatcher and the shutdown.
#include "app/startup.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "app/compute_settings.h"
#include "app/file_screen.h"
#include "app/info_screen.h"
#include "app/quit_notice.h"
#include "app/view_screen.h"
#include "core/cursor_state.h"
#include "core/data_path.h"
#include "core/display_state.h"
#include "core/frame_state.h"
#include "core/picture_state.h"
#include "core/random.h"
#include "core/screen_flow.h"
#include "core/settings.h"
#include "core/start_settings.h"
#include "display/palette.h"
#include "display/video_modes.h"
#include "files/data_file.h"
#include "pc/pc.h"
#include "pc/text_format.h"

namespace {
void seedFromTimeOfDay() {
    const pc::DosTime time = pc::getTime();
    const std::uint32_t low = static_cast<std::uint32_t>(time.hour) * 256 + time.minute;
    const std::uint32_t high = static_cast<std::uint32_t>(time.second) * 256 + time.hundredths;
    seedRandom(high << 16 | low);
}

void leaveToText() {
    setVideoMode(0);
    pc::console::clrScr();
}

// At a quit: keeps the held picture for the next run, unless the user quit
// with "X". False when it could not be kept.
bool keepPictureAtQuit() {
    if (!pictureValid || !quitKeepsPicture(lastKey)) return true;
    return writeDataFileChecked("temp");
}

// The program's name as its messages begin: "vorn32" for the build VORN32.
std::string programName() {
    std::string name = currentBuild != nullptr ? currentBuild->name : "vornax";
    for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return name;
}

}  // namespace

// A picture still being generated is incomplete and is not kept: the quit
// unwound out of the generation, which leaves generationRunning() true. A
// picture that cannot be kept is lost with the window: that is said, and the
// exit code tells it.
int shutDownAtHostQuit() {
    int exitCode = 0;
    if (pictureValid && !generationRunning() && !writeDataFileChecked("temp")) {
        std::fprintf(stderr, "%s: the picture could not be kept: temp.vrn could not be written\n",
                     programName().c_str());
        exitCode = 1;
    }
    leaveToText();
    return exitCode;
}

bool startUp() {
    seedFromTimeOfDay();
    pictureValid = false;

    void* record = pc::heapAllocate(sizeof(ScreenRecord));
    void* block = record != nullptr ? pc::heapAllocate(sizeof(DataBlock)) : nullptr;
    if (block == nullptr) {
        pc::heapRelease(record, sizeof(ScreenRecord));
        return false;
    }
    screenRecord = ::new (record) ScreenRecord{};
    firstBlock = ::new (block) DataBlock{};  // zeroed: an empty last block

    takeStartSettings();
    screenRecord->videoMode = kStartVideoMode;
    screenRecord->computeMode = kStartComputeMode;
    screenRecord->maxDepth = kStartMaxDepth;

    viewAction = kShowPicture;
    screenState = kInfoScreen;
    readDataPath();
    mouseAbsent = pc::mouseReset() == 0;

    setVideoMode(videoMode);
    pc::readDacBlock(0, 256, &screenRecord->palette[0][0]);

    cursorX = midX;
    cursorY = midY;
    cursorHalfHeight = kStartCursorHalfHeight;
    cursorShown = false;
    cursorDrawn = false;

    for (int d = 0; d < kHistogramSize; ++d) {
        screenRecord->colorMap[d] = static_cast<std::uint8_t>(d & colorMask);
    }
    takeSavedColors();
    for (FileName& entry : screenRecord->lineage) setBlank(entry);
    return true;
}

bool quitKeepsPicture(std::uint8_t key) { return upperCase(key) != 'X'; }

int runMainSequence() {
    if (!startUp()) {
        std::fprintf(stderr, "%s: not enough memory for the picture buffers (2 x 45056 bytes): cannot start\n",
                     programName().c_str());
        return 1;
    }

    std::uint16_t result = 0;
    readDataFile("temp", result);
    if (result == 0) screenState = kViewScreen;

    for (;;) {
        const std::uint8_t screen = screenState;
        switch (screen) {
            case kInfoScreen: runInfoScreen(); break;
            case kViewScreen: runViewScreen(); break;
            case kFileScreen: runFileScreen(); break;
            default: break;
        }
        if (screenState != kQuit) continue;
        if (keepPictureAtQuit()) break;
        // The picture would be lost: the user stays where a name can be
        // given (FILE) or X can quit without it (INFO); the VIEW screen has
        // no row for words, so its Q leads to the INFO screen.
        notePictureNotKept();
        screenState = screen == kFileScreen ? kFileScreen : kInfoScreen;
    }
    leaveToText();
    return 0;
}
