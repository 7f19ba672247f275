// Hubbok fires homing area projectiles from where he stands: both burst where they reach their
// enemy (a slow, an airborne) with a hit effect there.
#pragma once

#include "champions/champion_base.h"
#include "champions/skill_shot.h"

namespace champions {

class Hubbok : public ChampionBase {
  RANDEF_COMPONENT(Hubbok, ChampionBase)
 public:
  std::span<const OperationRow> Operations() const override;
};

class HubbokSkill : public AreaHoming {
  RANDEF_COMPONENT(HubbokSkill, AreaHoming)
};

class HubbokUltimate : public AreaHoming {
  RANDEF_COMPONENT(HubbokUltimate, AreaHoming)
};

}  // namespace champions
