// Hadvel's skill is a slowing strike on his enemy alone (nothing shows on a miss); his ultimate
// lifts every enemy near his enemy, with an effect made at him that then follows the enemy.
#pragma once

#include "champions/champion_base.h"
#include "champions/skill_shot.h"

namespace champions {

class Hadvel : public ChampionBase {
  RANDEF_COMPONENT(Hadvel, ChampionBase)
 public:
  std::span<const OperationRow> Operations() const override;
};

class HadvelSkill : public SingleStrike {
  RANDEF_COMPONENT(HadvelSkill, SingleStrike)
};

class HadvelUltimate : public AreaStrike {
  RANDEF_COMPONENT(HadvelUltimate, AreaStrike)
};

}  // namespace champions
