// Serwen fires homing single-target projectiles for all players: a slowing one, and a heavy one
// whose cast also puts an effect on the enemy that follows it.
#pragma once

#include "champions/champion_base.h"
#include "champions/skill_shot.h"

namespace champions {

class Serwen : public ChampionBase {
  RANDEF_COMPONENT(Serwen, ChampionBase)
 public:
  std::span<const OperationRow> Operations() const override;
};

class SerwenSkill : public SingleHoming {
  RANDEF_COMPONENT(SerwenSkill, SingleHoming)
};

class SerwenUltimate : public SingleHoming {
  RANDEF_COMPONENT(SerwenUltimate, SingleHoming)
};

}  // namespace champions
