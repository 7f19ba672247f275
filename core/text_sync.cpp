/*
 * Sends the mesh's text when writing; when reading, checks the received text before showing it.
 */
#include "core/text_sync.h"

#include <string>

#include "engine/engine.h"
#include "engine/network.h"

namespace core {

void TextSync::Describe(engine::Describer<TextSync>& d) {
  d.Field("selfText", &TextSync::selfText);
}

void TextSync::Serialize(engine::Stream& stream) {
  if (stream.IsWriting()) {
    // Without a mesh an empty text still goes out.
    stream.Send(selfText ? selfText->text() : std::string());
    return;
  }
  std::string text;
  if (!stream.Receive(text)) return;
  // Counts bytes, not characters; exactly 256 still passes.
  if (text.size() > kMaxTextBytes) {
    engine()->LogError("TextSync: refused a text of " + std::to_string(text.size()) + " bytes");
    return;
  }
  if (selfText) selfText->SetText(std::move(text));
}

}  // namespace core
