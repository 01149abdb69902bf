// The window's own settings, kept for the next start in the user's config
// directory ($XDG_CONFIG_HOME/vornax/window.conf, or ~/.config/vornax/): a
// few "name=value" lines. Only the window reads them; they never reach the
// program. A missing, damaged or hostile file gives the defaults.
#pragma once

#include <string>

namespace host {

struct WindowSettings {
    // Each emulated pixel square, instead of every mode filling a 4:3 monitor.
    bool squarePixels = false;
};

// The file's path, or "" when neither XDG_CONFIG_HOME (absolute) nor HOME
// (absolute) names a place for it.
std::string windowSettingsPath();
// The settings of `path`; the defaults for what is missing or not understood.
WindowSettings readWindowSettings(const std::string& path);
// Replaces `path` whole (a temporary file beside it, flushed, then renamed),
// making its directory if needed. False, with `error`, when that fails; the
// old file then stays as it was.
bool writeWindowSettings(const std::string& path, const WindowSettings& settings, std::string& error);

}  // namespace host
