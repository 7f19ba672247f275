// Pelmi fires ranged basic attacks; his skill is an area strike without a debuff with an effect
// leaving him toward the enemy, his ultimate a stunning area strike turned toward the enemy.
#pragma once

#include "champions/champion_base.h"
#include "champions/skill_shot.h"

namespace champions {

class Pelmi : public ChampionBase {
  RANDEF_COMPONENT(Pelmi, ChampionBase)
 public:
  std::span<const OperationRow> Operations() const override;
};

class PelmiSkill : public AreaStrike {
  RANDEF_COMPONENT(PelmiSkill, AreaStrike)
};

class PelmiUltimate : public AreaStrike {
  RANDEF_COMPONENT(PelmiUltimate, AreaStrike)
};

}  // namespace champions
