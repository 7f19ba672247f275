/*
 * Moves RGBA pixels between memory and PNG files with libpng's simplified interface, in which one
 * png_image carries size, format and error text from call to call. Both functions tell failure by
 * their result, and fill in a reason when given a string for it.
 */
#include "engine/sdl/png_io.h"

#include <png.h>

#include <cstring>

namespace engine {

bool WritePng(const std::string& path, int width, int height, const uint8_t* rgba, int pitch,
              std::string* error) {
  png_image image;
  // The interface requires a zeroed struct with its version set before the first call.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  if (!png_image_write_to_file(&image, path.c_str(), 0, rgba, pitch, nullptr)) {
    if (error) *error = "can't write " + path + ": " + image.message;
    png_image_free(&image);
    return false;
  }
  return true;
}

SDL_Surface* ReadPng(const std::string& path, std::string* error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  auto fail = [&](const std::string& why) -> SDL_Surface* {
    if (error) *error = "can't read " + path + ": " + why;
    png_image_free(&image);
    return nullptr;
  };
  if (!png_image_begin_read_from_file(&image, path.c_str())) return fail(image.message);
  // Set after the header is read, which fills in the file's own format; libpng then converts grey
  // or palette images to match the surface.
  image.format = PNG_FORMAT_RGBA;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(
      0, static_cast<int>(image.width), static_cast<int>(image.height), 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return fail(SDL_GetError());
  if (!png_image_finish_read(&image, nullptr, s->pixels, s->pitch, nullptr)) {
    SDL_FreeSurface(s);
    return fail(image.message);
  }
  return s;
}

}  // namespace engine
