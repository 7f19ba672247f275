/*
 * Copies a skin's look from one object tree to another, pairing children by index, and swaps the
 * animator's controller. Sprites and controller are independent steps, so either can apply without
 * the other.
 */
#include "core/skin_dress.h"

#include <algorithm>

#include "engine/animation.h"
#include "engine/render.h"

namespace core {

void CopySpritesByPosition(engine::GameObject& target, const engine::GameObject& source,
                           int levels) {
  // Ends the recursion: with 2 levels, children and grandchildren are copied, then the call with 0
  // returns.
  if (levels < 1) return;
  const int n = std::min(target.transform().childCount(), source.transform().childCount());
  for (int i = 0; i < n; ++i) {
    engine::GameObject* to = target.transform().GetChild(i);
    const engine::GameObject* from = source.transform().GetChild(i);
    if (!to || !from) continue;
    auto* r = to->GetComponent<engine::SpriteRenderer>();
    const auto* s = from->GetComponent<engine::SpriteRenderer>();
    // A pair without renderers is skipped here, yet its children are still visited below.
    if (r && s) r->sprite = s->sprite;
    CopySpritesByPosition(*to, *from, levels - 1);
  }
}

bool SwapController(engine::GameObject& target, const engine::GameObject& source) {
  auto* to = target.GetComponent<engine::Animator>();
  const auto* from = source.GetComponent<engine::Animator>();
  // Without this test, an empty source controller would replace a working one.
  if (!to || !from || !from->controller()) return false;
  to->SetController(from->controller());
  return true;
}

void DressFrom(engine::GameObject& target, const engine::GameObject& source) {
  CopySpritesByPosition(target, source);
  SwapController(target, source);
}

}  // namespace core
