// The preferences file: whatever it holds is read without harm, and what is read is saved and
// read back to the same values (a second save writes the same file).
#include <fstream>
#include <sstream>
#include <string>

#include "engine/prefs.h"
#include "fuzz_input.h"

namespace {
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = fuzz::Write(".ini", data, size);
  auto quiet = [](std::string_view) {};
  engine::Prefs first(path, quiet);
  if (!first.Save()) std::abort();
  std::string saved = Slurp(path);
  engine::Prefs second(path, quiet);
  if (!second.Save()) std::abort();
  if (Slurp(path) != saved) std::abort();  // the round trip changed a value
  return 0;
}
