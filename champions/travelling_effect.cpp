#include "champions/travelling_effect.h"

#include "core/battle.h"
#include "core/global.h"

namespace champions {

void BuldarUltimateEffect::Describe(engine::Describer<BuldarUltimateEffect>& d) {
  d.Field("target", &BuldarUltimateEffect::target)
      .Field("speed", &BuldarUltimateEffect::speed)
      .Field("moveVector", &BuldarUltimateEffect::moveVector)
      .Field("timer", &BuldarUltimateEffect::timer)
      .Field("targetPos", &BuldarUltimateEffect::targetPos);
}

bool BuldarUltimateEffect::Frozen() const {
  const auto& m = core::G(*this).ingameManager;
  return m && m->gameOver;
}

bool BuldarUltimateEffect::Multi() const {
  const auto& m = core::G(*this).ingameManager;
  return m && m->multi;
}

bool BuldarUltimateEffect::Mine() const {
  const auto* view = GetComponent<engine::NetworkView>();
  return !Multi() || !view || view->IsMine();
}

void BuldarUltimateEffect::Awake() {
  speed = speed * 30.0f;
  targetPos = transform().position();
}

void BuldarUltimateEffect::Start() {
  // The step is fixed once, from this first frame's duration; the other player's copy keeps
  // a zero step. An enemy already gone, or standing on the effect's point, leaves it zero
  // (a zero vector normalises to zero).
  if (!Mine() || !target) return;
  const engine::Vec3 n = (transform().position() - target->transform().position()).Normalized();
  const float dt = engine()->deltaTime();
  moveVector = {-n.x * speed * dt, -n.y * speed * dt};
}

void BuldarUltimateEffect::Update() {
  if (Frozen()) return;
  engine::Engine& e = *engine();
  engine::Transform& t = transform();
  if (!Mine()) {
    t.SetPosition(engine::MoveTowards(t.position(), targetPos, speed * e.deltaTime()));
    return;
  }
  // Removed at the end of the frame; this frame still moves and ages it.
  if (timer > kLifeTicks) {
    const auto* view = GetComponent<engine::NetworkView>();
    if (Multi() && view && view->isNetworked()) {
      e.network().Destroy(&gameObject());
    } else {
      e.Destroy(&gameObject());
    }
  }
  const engine::Vec3 p = t.position();
  t.SetPosition({p.x + moveVector.x, p.y + moveVector.y, p.z});
  timer += 30.0f * e.deltaTime();
}

void BuldarUltimateEffect::Serialize(engine::Stream& stream) {
  if (stream.IsWriting()) {
    stream.mutableValues().emplace_back(transform().position());
    return;
  }
  engine::Vec3 p;
  if (stream.Receive(p)) targetPos = p;
}

}  // namespace champions
