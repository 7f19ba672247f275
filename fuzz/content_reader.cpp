// The content reader: any document, walked everywhere with every typed reader. Each either
// returns or throws std::runtime_error naming the file and the path; nothing else escapes.
#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>

#include "engine/json_table.h"
#include "fuzz_input.h"

namespace {

using engine::table::Reader;

enum class Kind { A, B, C };
constexpr engine::table::Name<Kind> kKinds[] = {{"a", Kind::A}, {"b", Kind::B}, {"c", Kind::C}};

template <class F>
void Try(const Reader& r, F&& read) {
  try {
    read();
  } catch (const std::runtime_error& e) {
    if (std::string(e.what()).rfind(r.file(), 0) != 0) std::abort();  // names the file
  }
}

void Walk(const Reader& r, int depth) {
  Try(r, [&] { r.Float(); });
  Try(r, [&] { r.Float(-1.0f, 1.0f); });
  Try(r, [&] { r.FloatAbove(0.0f, 100.0f); });
  Try(r, [&] { r.Int(); });
  Try(r, [&] { r.Int(0, 10); });
  Try(r, [&] { r.Bool(); });
  Try(r, [&] { r.String(); });
  Try(r, [&] { r.Text(); });
  Try(r, [&] { r.Vec2(); });
  Try(r, [&] { r.Color(); });
  Try(r, [&] { r.Enum(kKinds); });
  Try(r, [&] { r.Strings(1, 3); });
  Try(r, [&] { r.Colors(); });
  Try(r, [&] { r.Only({"a", "b"}); });
  Try(r, [&] { r.Exactly({"a"}); });
  Try(r, [&] { r.At("a"); });
  Try(r, [&] { r.Find("b"); });
  if (depth > 8) return;
  if (r.IsObject()) {
    for (const auto& item : r.json().items()) {
      const std::string key = item.key();
      Try(r, [&] { Walk(r.At(key), depth + 1); });
    }
  } else if (r.IsArray()) {
    Try(r, [&] {
      for (const Reader& item : r.Items(0, 64)) Walk(item, depth + 1);
    });
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The file as the reader opens it: unreadable JSON is its own error.
  std::string path = fuzz::Write(".json", data, size);
  try {
    Walk(Reader::Open(path), 0);
  } catch (const std::runtime_error& e) {
    if (std::string(e.what()).rfind(path, 0) != 0) std::abort();
  }
  return 0;
}
