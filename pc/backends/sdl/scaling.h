// Where and how large the emulated display appears in the window: at 4:3, as
// on a monitor of the time, or on request with square pixels (the frame's own
// proportions), centred with black bars ("letterboxed").
// Sharp scaling first enlarges by whole factors with no smoothing and then
// smooths only the last, fractional step.
#pragma once

namespace pc::sdl {

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};

// The largest rectangle of proportions aspectWidth : aspectHeight (4:3 unless
// given) centred in an output of the given size.
Rect letterbox(int outputWidth, int outputHeight, int aspectWidth = 4, int aspectHeight = 3);

// The whole factors by which a frame is enlarged before the final smoothing
// step: the smallest that reach the target size in each direction, at least 1.
struct Prescale {
    int x = 1, y = 1;
};
Prescale prescaleFor(int frameWidth, int frameHeight, const Rect& target);

// Turns the window's mouse motion into mickeys, one per emulated pixel,
// carrying the fractions over so that slow motion is not lost.
class MickeyCounter {
public:
    // `windowSpan` window units show `frameSpan` emulated pixels.
    int take(int windowMotion, int frameSpan, int windowSpan);
    void reset() { remainder_ = 0; }

private:
    long remainder_ = 0;  // in units of 1 / windowSpan mickey
};

}  // namespace pc::sdl
