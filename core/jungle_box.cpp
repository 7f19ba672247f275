/*
 * Counts a box down frame by frame and turns it into a monster at zero. Update runs on the side
 * that owns the box and sends each new time through SetLifeTime, which keeps field and label in
 * step; Serialize carries the time to the other side, where the same setter stores it.
 */
#include "core/jungle_box.h"

#include <cmath>
#include <string>

#include "core/battle.h"
#include "core/global.h"
#include "engine/engine.h"
#include "engine/network.h"
#include "engine/numbers.h"

namespace core {

void JungleBox::Describe(engine::Describer<JungleBox>& d) {
  d.Field("text", &JungleBox::text)
      .Field("lifeTime", &JungleBox::lifeTime)
      .Field("summoned", &JungleBox::summoned);
}

void JungleBox::SetLifeTime(float v) {
  lifeTime = v;
  // 179.98 shows as "179".
  if (text) text->SetText(std::to_string(engine::FloatToInt(v)));
}

void JungleBox::Awake() {
  SetLifeTime(kLifeTime);
}

void JungleBox::Update() {
  if (summoned || !engine()) return;
  engine::Engine& e = *engine();
  const auto& registered = G(e).ingameManager;
  Battle* m = registered.alive() ? registered.get() : nullptr;
  if (m && m->gameOver) return;
  // Stays null outside a two-player battle, so this one pointer decides both who counts and how
  // the box is removed.
  const engine::NetworkView* view = m && m->multi ? GetComponent<engine::NetworkView>() : nullptr;
  if (view && !view->IsMine()) return;

  SetLifeTime(LifeTime() - e.deltaTime());
  if (LifeTime() > 0.0f) return;
  // Set before summoning, so a later Update returns at its first test.
  summoned = true;
  if (m) m->SummonJungle(transform().position());
  if (view) {
    e.network().Destroy(&gameObject());
  } else {
    e.Destroy(&gameObject());
  }
}

void JungleBox::Serialize(engine::Stream& stream) {
  if (stream.IsWriting()) {
    // Built in place: passing the float through Send trips a false uninitialised-use warning
    // of GCC 12.
    stream.mutableValues().emplace_back(std::in_place_type<float>, lifeTime);
    return;
  }
  float received = 0.0f;
  // A NaN would fail the "> 0" test in Update and pass for a count that has run out.
  if (!stream.Receive(received) || !std::isfinite(received)) return;
  SetLifeTime(received);
}

}  // namespace core
