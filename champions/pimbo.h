// Pimbo poisons with his skill and plants mushrooms on the path with his ultimate: three, and
// one more for each house beside him (`SpecialEffect`, counted by the synergy pass). A
// mushroom arms itself, waits for an enemy to stand on its point and bursts. The house is a
// piece that never attacks.
#pragma once

#include "champions/champion_base.h"
#include "champions/skill_shot.h"

namespace champions {

class Pimbo : public ChampionBase {
  RANDEF_COMPONENT(Pimbo, ChampionBase)
 public:
  // Mushrooms beyond the extra ones of `SpecialEffect`.
  static constexpr int32_t kMushrooms = 3;

  static void Describe(engine::Describer<Pimbo>& d);
  std::span<const OperationRow> Operations() const override;
  // Event target "Ultimate": no aim enemy; `SpecialEffect` + 3 mushrooms (read again before
  // each), each for all players at a random point of the path with its champion set. A
  // battle without path points plants none.
  void Ultimate();
};

// Networked; only the owner's copy acts. Removed without effect once its champion is gone.
// Arming: while `timer` <= 15 ticks it only counts. Armed: an enemy's collider on its point
// bursts it (radius 1, the skill ratio / (SpecialEffect + 3) + 1 as the champion has it then,
// poison, slow; the hit effect and the item effect); with none there `lifeTime` counts, and
// past 900 ticks the mushroom is removed unstepped.
class PimboUltimate : public AreaStrike {
  RANDEF_COMPONENT(PimboUltimate, AreaStrike)
 public:
  static constexpr float kArmingTicks = 15.0f;
  static constexpr float kLifeTicks = 900.0f;

  float timer = 0.0f;     // ticks of arming
  float lifeTime = 0.0f;  // ticks armed and unstepped

  static void Describe(engine::Describer<PimboUltimate>& d);
  void Update() override;

 private:
  bool Stepped() const;
  void BurstHere();
};

class PimboSkill : public SingleHoming {
  RANDEF_COMPONENT(PimboSkill, SingleHoming)
};

// A house: never swings and runs no item effect (its per-frame routine does nothing).
class PimboHouse : public core::TowerBase {
  RANDEF_COMPONENT(PimboHouse, core::TowerBase)
 public:
  void Update() override {}
};

}  // namespace champions
