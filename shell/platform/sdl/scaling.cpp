/*
 * Fits a 4:3 picture centred into the output, picks whole enlargement factors for it, and turns
 * window mouse motion into frame motion.
 */
#include "shell/platform/sdl/scaling.h"

namespace pc::sdl {

Rect letterbox(int outputWidth, int outputHeight) {
    if (outputWidth <= 0 || outputHeight <= 0) return {};
    Rect r;
    // Cross-multiplied to stay in integers: 1920 x 1080 gives 5760 >= 4320, so 1440 x 1080 at x
    // 240.
    if (static_cast<long>(outputWidth) * 3 >= static_cast<long>(outputHeight) * 4) {
        r.height = outputHeight;
        r.width = static_cast<int>(static_cast<long>(outputHeight) * 4 / 3);
    } else {
        r.width = outputWidth;
        r.height = static_cast<int>(static_cast<long>(outputWidth) * 3 / 4);
    }
    r.x = (outputWidth - r.width) / 2;
    r.y = (outputHeight - r.height) / 2;
    return r;
}

Prescale prescaleFor(int frameWidth, int frameHeight, const Rect& target) {
    // Rounds up: 320 shown as 1440 gives 5.
    auto factor = [](int frame, int shown) { return frame <= 0 || shown <= frame ? 1 : (shown + frame - 1) / frame; };
    return {factor(frameWidth, target.width), factor(frameHeight, target.height)};
}

int MickeyCounter::take(int windowMotion, int frameSpan, int windowSpan) {
    if (windowSpan <= 0) return 0;
    // Carries the fraction over, so slow motion still adds up.
    remainder_ += static_cast<long>(windowMotion) * frameSpan;
    const long whole = remainder_ / windowSpan;  // towards zero: the rest keeps its sign
    remainder_ -= whole * windowSpan;
    return static_cast<int>(whole);
}

}  // namespace pc::sdl
