// Ondrel fires from afar: two lifting homing area projectiles, an effect on his enemy and a
// travelling effect turned a quarter on from his facing.
#pragma once

#include "champions/champion_base.h"
#include "champions/skill_shot.h"

namespace champions {

class Ondrel : public ChampionBase {
  RANDEF_COMPONENT(Ondrel, ChampionBase)
 public:
  std::span<const OperationRow> Operations() const override;
};

class OndrelSkill : public AreaHoming {
  RANDEF_COMPONENT(OndrelSkill, AreaHoming)
};

class OndrelUltimate : public AreaHoming {
  RANDEF_COMPONENT(OndrelUltimate, AreaHoming)
};

}  // namespace champions
