// Mavo fires two homing single-target projectiles for all players, without debuffs; his
// ultimate takes a third of the skill damage bonus.
#pragma once

#include "champions/champion_base.h"
#include "champions/skill_shot.h"

namespace champions {

class Mavo : public ChampionBase {
  RANDEF_COMPONENT(Mavo, ChampionBase)
 public:
  std::span<const OperationRow> Operations() const override;
};

class MavoSkill : public SingleHoming {
  RANDEF_COMPONENT(MavoSkill, SingleHoming)
};

class MavoUltimate : public SingleHoming {
  RANDEF_COMPONENT(MavoUltimate, SingleHoming)
};

}  // namespace champions
