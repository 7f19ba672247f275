// Korvel fights in melee: an area strike on his enemy, and an ultimate that falls on the enemy
// (a lifting homing area projectile created there, its factor larger when the enemy is lost)
// with a travelling effect and an effect on the enemy for all players.
#pragma once

#include "champions/champion_base.h"
#include "champions/skill_shot.h"

namespace champions {

class Korvel : public ChampionBase {
  RANDEF_COMPONENT(Korvel, ChampionBase)
 public:
  std::span<const OperationRow> Operations() const override;
};

class KorvelSkill : public AreaStrike {
  RANDEF_COMPONENT(KorvelSkill, AreaStrike)
};

class KorvelUltimate : public AreaHoming {
  RANDEF_COMPONENT(KorvelUltimate, AreaHoming)
};

}  // namespace champions
