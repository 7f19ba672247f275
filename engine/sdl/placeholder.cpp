// PLACEHOLDER: the render developer replaces this file with the SDL backends.
#include <iostream>

#include "engine/capture.h"
#include "engine/sdl/window.h"

namespace engine {
bool CaptureScreenshot(Engine&, const std::string&, std::string* error) {
  if (error) *error = "screenshots are not available yet";
  return false;
}
bool DisplayAvailable() { return false; }
int RunWindow(Engine&, const WindowOptions&) {
  std::cerr << "randef: the window is not available yet\n";
  return 1;
}
}  // namespace engine
