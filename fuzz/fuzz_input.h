// What the fuzz targets share: a quiet standard error (the game logs every refusal there)
// and a scratch file for readers that take a path.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>

namespace fuzz {

// The refusals a fuzzer provokes are the expected outcome: they are not printed (the
// sanitizers write their reports past the streams). RANDEF_FUZZ_VERBOSE=1 keeps them.
inline void Quiet() {
  static bool done = false;
  if (done) return;
  done = true;
  if (!std::getenv("RANDEF_FUZZ_VERBOSE")) std::cerr.rdbuf(nullptr);
}

// A file of this process in the temporary folder, written anew with each input.
inline std::string ScratchFile(const char* suffix) {
  // Memory, where there is such a folder: the preferences flush every write to disk.
  static const std::filesystem::path dir = std::filesystem::is_directory("/dev/shm")
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
  static const std::string base = (dir / ("randef-fuzz-" + std::to_string(::getpid()))).string();
  return base + suffix;
}

inline std::string Write(const char* suffix, const uint8_t* data, size_t size) {
  std::string path = ScratchFile(suffix);
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  return path;
}

inline std::string_view Text(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// In an input of steps, the message at `at`: a two-byte length (little-endian), then that many
// bytes (fewer at the input's end). False when not even the length is left.
inline bool NextMessage(const uint8_t* data, size_t size, size_t& at, std::string_view& out) {
  if (size - at < 2) return false;
  const size_t length = data[at] | static_cast<size_t>(data[at + 1]) << 8;
  at += 2;
  out = Text(data + at, std::min(length, size - at));
  at += out.size();
  return true;
}

}  // namespace fuzz
