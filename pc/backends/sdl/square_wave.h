// The PC speaker through SDL audio: a square wave of a given pitch and length.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

namespace pc::sdl {

class SquareWave {
public:
    // Opens the default audio device; without one the tones are silent.
    SquareWave();
    ~SquareWave();
    SquareWave(const SquareWave&) = delete;
    SquareWave& operator=(const SquareWave&) = delete;

    bool audible() const { return device_ != 0; }
    // Why there is no sound (SDL's words), when not audible.
    const std::string& problem() const { return problem_; }
    // Queues the tone and returns at once; the caller waits for its length.
    void start(int hertz, int milliseconds);

private:
    SDL_AudioDeviceID device_ = 0;
    int sampleRate_ = 0;
    std::vector<std::int16_t> samples_;
    std::string problem_;
};

}  // namespace pc::sdl
