// Faskel fires local single-target projectiles (the other player never sees them) and marks
// the enemy with an effect for all players that follows it; skill and ultimate share it.
#pragma once

#include "champions/champion_base.h"
#include "champions/local_shot.h"

namespace champions {

class Faskel : public ChampionBase {
  RANDEF_COMPONENT(Faskel, ChampionBase)
 public:
  std::span<const OperationRow> Operations() const override;
};

class FaskelSkill : public LocalSingle {
  RANDEF_COMPONENT(FaskelSkill, LocalSingle)
};

class FaskelUltimate : public LocalSingle {
  RANDEF_COMPONENT(FaskelUltimate, LocalSingle)
};

}  // namespace champions
