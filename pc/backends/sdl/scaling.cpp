/*
 * Integer arithmetic that fits the frame into an output, picks the whole enlargement factors for
 * that box, and converts mouse motion across it into emulated pixels.
 */
#include "pc/backends/sdl/scaling.h"

namespace pc::sdl {

Rect letterbox(int outputWidth, int outputHeight, int aspectWidth, int aspectHeight) {
    if (outputWidth <= 0 || outputHeight <= 0) return {};
    if (aspectWidth <= 0 || aspectHeight <= 0) {
        aspectWidth = 4;
        aspectHeight = 3;
    }
    const long aw = aspectWidth, ah = aspectHeight;
    Rect r;
    // Cross-multiplying compares the proportions without fractions: 1920 x 1080 at 4:3 gives 5760
    // >= 4320, so height limits, the width becomes 1440 and x 240.
    if (static_cast<long>(outputWidth) * ah >= static_cast<long>(outputHeight) * aw) {
        r.height = outputHeight;
        r.width = static_cast<int>(static_cast<long>(outputHeight) * aw / ah);
    } else {
        r.width = outputWidth;
        r.height = static_cast<int>(static_cast<long>(outputWidth) * ah / aw);
    }
    r.x = (outputWidth - r.width) / 2;
    r.y = (outputHeight - r.height) / 2;
    return r;
}

Prescale prescaleFor(int frameWidth, int frameHeight, const Rect& target) {
    // Rounds up, so 640 shown at 1440 gives 3, not 2.
    auto factor = [](int frame, int shown) { return frame <= 0 || shown <= frame ? 1 : (shown + frame - 1) / frame; };
    return {factor(frameWidth, target.width), factor(frameHeight, target.height)};
}

int MickeyCounter::take(int windowMotion, int frameSpan, int windowSpan) {
    if (windowSpan <= 0) return 0;
    // With 320 pixels across 960 units, three motions of 1 leave 320, then 640, then yield one
    // mickey.
    remainder_ += static_cast<long>(windowMotion) * frameSpan;
    const long whole = remainder_ / windowSpan;  // towards zero: the rest keeps its sign
    remainder_ -= whole * windowSpan;
    return static_cast<int>(whole);
}

}  // namespace pc::sdl
