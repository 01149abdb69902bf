// The SDL2 window backend: window, audio, keyboard and mouse.
#pragma once

#include <memory>
#include <string>

#include "shell/platform/backend.h"

namespace pc {
// nullptr with `error` set when no display can be opened.
std::unique_ptr<Backend> makeSdlBackend(const std::string& title, std::string& error);
}  // namespace pc
