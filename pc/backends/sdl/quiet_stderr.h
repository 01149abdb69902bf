// The libraries behind SDL (ALSA, Wayland, Mesa) write their own diagnostics
// to stderr while they look for a sound card or a display, even when SDL then
// carries on without one. While a QuietStderr lives, those go nowhere; the
// program reports what matters itself, in its own words.
#pragma once

namespace pc::sdl {

class QuietStderr {
public:
    QuietStderr();
    ~QuietStderr();
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;  // the real stderr, put back at the end
};

}  // namespace pc::sdl
