// A networked text: the owner streams the text of its text mesh every network tick and the
// other players show what they receive, so a floating text made by one player reads the same
// on both. A text longer than kMaxTextBytes is refused (logged).
#pragma once

#include <cstddef>

#include "engine/object.h"
#include "engine/render.h"

namespace engine {
class Stream;
}  // namespace engine

namespace core {

class TextSync : public engine::Behaviour {
  RANDEF_COMPONENT(TextSync, engine::Behaviour)
 public:
  // The longest text a stream may carry (a floating text is a number or a short line).
  static constexpr size_t kMaxTextBytes = 256;

  engine::Handle<engine::TextMesh> selfText;

  static void Describe(engine::Describer<TextSync>& d);
  void Serialize(engine::Stream& stream) override;
};

}  // namespace core
