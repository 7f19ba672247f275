// Tolgar fights in melee: a slowing homing area projectile, and a stunning one whose burst
// leaves a hit effect on every enemy struck, following it. His ultimate sends a travelling
// effect turned a quarter back from his facing.
#pragma once

#include "champions/champion_base.h"
#include "champions/skill_shot.h"

namespace champions {

class Tolgar : public ChampionBase {
  RANDEF_COMPONENT(Tolgar, ChampionBase)
 public:
  std::span<const OperationRow> Operations() const override;
};

class TolgarSkill : public AreaHoming {
  RANDEF_COMPONENT(TolgarSkill, AreaHoming)
};

class TolgarUltimate : public AreaHoming {
  RANDEF_COMPONENT(TolgarUltimate, AreaHoming)
};

}  // namespace champions
