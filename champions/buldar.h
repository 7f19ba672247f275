// Buldar fights in melee and fires two lifting homing area projectiles from where he stands;
// both show their hit effect where they burst. His ultimate sends a travelling effect in his
// own rotation.
#pragma once

#include "champions/champion_base.h"
#include "champions/skill_shot.h"

namespace champions {

class Buldar : public ChampionBase {
  RANDEF_COMPONENT(Buldar, ChampionBase)
 public:
  std::span<const OperationRow> Operations() const override;
};

class BuldarSkill : public AreaHoming {
  RANDEF_COMPONENT(BuldarSkill, AreaHoming)
};

class BuldarUltimate : public AreaHoming {
  RANDEF_COMPONENT(BuldarUltimate, AreaHoming)
};

}  // namespace champions
