// The travelling effect that several champions send toward their enemy: a networked effect
// that does no damage. On its first frame the owner fixes one step from the effect's position
// toward where the enemy then stands, scaled by that first frame's duration; afterwards it
// moves by that step every frame, past the enemy and on, until its age passes 90 ticks and the
// owner removes it (for all players online). The other player's copy glides toward the
// positions the owner streams. An effect created on its enemy's point, or whose enemy is gone
// on its first frame, keeps a zero step and stays where it is.
#pragma once

#include "engine/engine.h"
#include "engine/network.h"

namespace champions {

class BuldarUltimateEffect : public engine::Behaviour {
  RANDEF_COMPONENT(BuldarUltimateEffect, engine::Behaviour)
 public:
  // The age, in ticks, past which the owner removes it.
  static constexpr float kLifeTicks = 90.0f;

  // ---- fields, in declaration order ----
  engine::Handle<engine::GameObject> target;  // the enemy, set by the creator
  float speed = 0.125f;                       // units per tick on the template; x 30 at creation
  engine::Vec2 moveVector{};
  float timer = 0.0f;        // ticks
  engine::Vec3 targetPos{};  // the last position the owner streamed

  static void Describe(engine::Describer<BuldarUltimateEffect>& d);

  void Awake() override;
  void Start() override;  // the first frame: the step is fixed
  void Update() override;
  // The owner writes its position; the other player's copy stores it in `targetPos`
  // (a missing, mistyped or non-finite position is refused and the last one kept).
  void Serialize(engine::Stream& stream) override;

 private:
  bool Frozen() const;
  bool Multi() const;
  bool Mine() const;
};

}  // namespace champions
