// Rich text (colour tags): nothing in a text makes parsing fail.
#include <string>

#include "engine/richtext.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text = fuzz::Text(data, size);
  auto lines = engine::ParseRichText(text);
  if (lines.empty()) std::abort();  // an empty text is one empty line
  std::string visible = engine::VisibleText(text);
  if (visible.size() > text.size()) std::abort();  // tags are only ever taken away
  engine::Color c{};
  engine::ParseHexColor(text, c);
  for (const auto& line : lines)
    for (const auto& span : line.spans) engine::SpanColor(span, engine::Color{1, 1, 1, 1});
  return 0;
}
