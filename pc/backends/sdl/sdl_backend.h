// The SDL2 window backend: window, audio, keyboard and mouse.
#pragma once

#include <memory>
#include <string>

#include "pc/backend.h"

struct SDL_Window;

namespace pc {
// nullptr with `error` set when no display can be opened.
std::unique_ptr<Backend> makeSdlBackend(const std::string& title, std::string& error);
// The window of a backend made by makeSdlBackend (nullptr for any other), for
// tests and tools that look at what it shows.
SDL_Window* sdlWindowOf(Backend& backend);
}  // namespace pc
