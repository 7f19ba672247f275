// Drevik's skill is a local single-target projectile sent with a travelling effect; his
// ultimate a local projectile dropped on the enemy that cannot hit before its `wait` has passed
// 2 ticks (its fourth frame at 30 frames a second), with an effect for all players.
#pragma once

#include "champions/champion_base.h"
#include "champions/local_shot.h"

namespace champions {

class Drevik : public ChampionBase {
  RANDEF_COMPONENT(Drevik, ChampionBase)
 public:
  std::span<const OperationRow> Operations() const override;
};

class DrevikSkill : public LocalSingle {
  RANDEF_COMPONENT(DrevikSkill, LocalSingle)
};

class DrevikUltimate : public LocalSingle {
  RANDEF_COMPONENT(DrevikUltimate, LocalSingle)
 public:
  static constexpr float kWaitTicks = 2.0f;

  float wait = 0.0f;  // ticks since creation, counted while it may not hit

  static void Describe(engine::Describer<DrevikUltimate>& d);
  // While `wait` <= 2: it counts and moves toward its enemy, with no arrival test.
  void Update() override;
};

}  // namespace champions
