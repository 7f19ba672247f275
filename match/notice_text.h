// The script on each notice line: the end of the line's "Show" clip calls `RemoveCall`.
#pragma once

#include "engine/object.h"
#include "engine/render.h"

namespace match {

class NoticeText : public engine::Behaviour {
  RANDEF_COMPONENT(NoticeText, engine::Behaviour)
 public:
  engine::Handle<engine::Text> selfText;

  // Takes the line out of the battle manager's list of showing lines and clears its text.
  void RemoveCall();

  static void Describe(engine::Describer<NoticeText>& d);
};

}  // namespace match
