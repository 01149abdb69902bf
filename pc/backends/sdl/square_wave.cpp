#include "pc/backends/sdl/square_wave.h"

#include "pc/backends/sdl/quiet_stderr.h"

namespace pc::sdl {
namespace {
constexpr std::int16_t kAmplitude = 6000;  // a quarter of full scale: audible, not harsh
}

SquareWave::SquareWave() {
    // Without a sound card the audio libraries list every device they tried.
    const QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        problem_ = SDL_GetError();
        return;
    }
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
        problem_ = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    sampleRate_ = have.freq;
    SDL_PauseAudioDevice(device_, 0);  // an empty queue plays silence
}

SquareWave::~SquareWave() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SquareWave::start(int hertz, int milliseconds) {
    if (device_ == 0 || hertz <= 0 || milliseconds <= 0) return;
    const auto count = static_cast<std::size_t>(static_cast<std::int64_t>(sampleRate_) * milliseconds / 1000);
    samples_.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Half periods elapsed at sample i, counted exactly so the pitch does not drift.
        const std::int64_t halfPeriods = static_cast<std::int64_t>(i) * 2 * hertz / sampleRate_;
        samples_[i] = (halfPeriods % 2 == 0) ? kAmplitude : static_cast<std::int16_t>(-kAmplitude);
    }
    SDL_ClearQueuedAudio(device_);
    SDL_QueueAudio(device_, samples_.data(), static_cast<Uint32>(count * sizeof(std::int16_t)));
}

}  // namespace pc::sdl
