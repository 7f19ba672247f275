// Delmok's skill strikes one circle five times, 0.2 seconds of game time apart; his ultimate
// strikes every enemy of the battle once, in range or not, each with an effect that follows it.
#pragma once

#include "champions/champion_base.h"
#include "champions/skill_shot.h"
#include "core/masked.h"

namespace champions {

class Delmok : public ChampionBase {
  RANDEF_COMPONENT(Delmok, ChampionBase)
 public:
  static void Describe(engine::Describer<Delmok>& d);
  std::span<const OperationRow> Operations() const override;
  // Event target "Ultimate": the ultimate's rows once per live enemy of the battle, in list
  // order (gone and dying entries are skipped: the effect is made a child of its enemy).
  void Ultimate();
};

// Networked; the owner's copy (every copy offline) starts its routine `Attack` on its first
// frame: the item effect once, then five bursts of the skill ratio / 5 + 0.6 with the shared
// 0.2-second wait after each, then it is removed for all players. It is removed earlier, which
// ends the routine, once its champion is gone. The other player's copy does nothing.
class DelmokSkill : public AreaStrike {
  RANDEF_COMPONENT(DelmokSkill, AreaStrike)
 public:
  static constexpr int32_t kBursts = 5;

  void Start() override;
  void Update() override;
  engine::Routine Attack();

 private:
  void BurstAtRatio(float ratio);
};

// Local, one frame of unpaused play: its enemy alone takes the skill ratio when the champion
// and the enemy are there; no debuff, no hit effect, no item effect. Removed in every case.
class DelmokUltimate : public SingleStrike {
  RANDEF_COMPONENT(DelmokUltimate, SingleStrike)
 public:
  void Update() override;
};

}  // namespace champions
