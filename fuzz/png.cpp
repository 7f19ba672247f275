// The PNG reader of sprite images.
#include <SDL.h>

#include <string>

#include "engine/sdl/png_io.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = fuzz::Write(".png", data, size);
  std::string error;
  SDL_Surface* s = engine::ReadPng(path, &error);
  if (s) {
    // Touch every pixel the surface claims to hold.
    volatile uint32_t sum = 0;
    const auto* p = static_cast<const uint8_t*>(s->pixels);
    for (int y = 0; y < s->h; ++y)
      for (int x = 0; x < s->w * 4; ++x) sum = sum + p[y * s->pitch + x];
    SDL_FreeSurface(s);
  } else if (error.empty()) {
    std::abort();  // a refusal says why
  }
  return 0;
}
