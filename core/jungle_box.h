// A jungle box: on stages with automatic boxes the host puts one on a random path point every
// 180 seconds. It counts its own three minutes down (shown as whole seconds on the box) and
// then turns into the next jungle monster at its place.
//
// In a two-player battle the box is the host's networked object: only the host counts and
// summons, and removes the box for both players; the other player's copy follows the host's
// count through the stream (one float a tick). The count stands still while the battle is
// paused or over (`gameOver`).
//
// A box turns into one monster only: once its count has run out it neither counts nor
// summons again, even while its removal for all players is still under way. The stream is
// outside input: a value that is missing, of another type or not finite is refused and the
// count kept.
#pragma once

#include "engine/object.h"
#include "engine/render.h"

namespace engine {
class Stream;
}  // namespace engine

namespace core {

class JungleBox : public engine::Behaviour {
  RANDEF_COMPONENT(JungleBox, engine::Behaviour)
 public:
  // The box's time at creation, in seconds.
  static constexpr float kLifeTime = 180.0f;

  engine::Handle<engine::TextMesh> text;  // the count shown on the box
  float lifeTime = 0.0f;                  // seconds left
  // Ours: the count ran out and the monster was made (it is made once).
  bool summoned = false;

  static void Describe(engine::Describer<JungleBox>& d);

  float LifeTime() const { return lifeTime; }
  // Also writes the whole seconds, cut toward zero, to `text`.
  void SetLifeTime(float v);

  void Awake() override;
  void Update() override;
  void Serialize(engine::Stream& stream) override;
};

}  // namespace core
