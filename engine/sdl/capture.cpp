/*
 * Renders the engine into a pixel buffer and writes it as a PNG; when rendering fails, no file is
 * written.
 */
#include "engine/capture.h"

#include <vector>

#include "engine/render.h"
#include "engine/sdl/painter.h"
#include "engine/sdl/png_io.h"

namespace engine {

bool CaptureScreenshot(Engine& e, const std::string& path, std::string* error) {
  std::vector<uint8_t> rgba;
  if (!RenderToPixels(e, rgba, error)) return false;
  return WritePng(path, kScreenWidth, kScreenHeight, rgba.data(), kScreenWidth * 4, error);
}

}  // namespace engine
