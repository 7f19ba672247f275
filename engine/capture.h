// Screenshots without a display: the window's drawing code renders the current draw list
// into an off-screen 720 x 1280 surface and writes it as a PNG file.
#pragma once

#include <string>

namespace engine {

class Engine;

// Writes what the engine shows now to `path`. On failure returns false with a reason.
bool CaptureScreenshot(Engine& e, const std::string& path, std::string* error);

}  // namespace engine
