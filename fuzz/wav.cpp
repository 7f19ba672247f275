// The WAV reader of sound files.
#include <cmath>
#include <string>

#include "engine/sdl/sound.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = fuzz::Write(".wav", data, size);
  std::string error;
  std::vector<float> samples = engine::LoadWav(path, 44100, &error);
  if (samples.empty() && error.empty()) std::abort();  // a refusal says why
  for (float f : samples)
    if (std::isnan(f)) std::abort();
  return 0;
}
