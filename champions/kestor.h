// Kestor strikes where the enemy stands: a slowing area strike with an effect only this player
// sees, and a stunning area strike with an effect for all players.
#pragma once

#include "champions/champion_base.h"
#include "champions/skill_shot.h"

namespace champions {

class Kestor : public ChampionBase {
  RANDEF_COMPONENT(Kestor, ChampionBase)
 public:
  std::span<const OperationRow> Operations() const override;
};

class KestorSkill : public AreaStrike {
  RANDEF_COMPONENT(KestorSkill, AreaStrike)
};

class KestorUltimate : public AreaStrike {
  RANDEF_COMPONENT(KestorUltimate, AreaStrike)
};

}  // namespace champions
