// PNG files through libpng: writing a screenshot and reading a sprite image.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

namespace engine {

// Writes `width` x `height` RGBA pixels (`pitch` bytes a row) to `path`.
bool WritePng(const std::string& path, int width, int height, const uint8_t* rgba, int pitch,
              std::string* error);

// Reads a PNG into a new RGBA surface (the caller frees it); null with a reason on failure.
SDL_Surface* ReadPng(const std::string& path, std::string* error);

}  // namespace engine
