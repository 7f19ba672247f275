// Grovek's skill is a slowing strike on his enemy alone (a miss shows its hit effect); his
// ultimate a slowing area strike with an effect for all players.
#pragma once

#include "champions/champion_base.h"
#include "champions/skill_shot.h"

namespace champions {

class Grovek : public ChampionBase {
  RANDEF_COMPONENT(Grovek, ChampionBase)
 public:
  std::span<const OperationRow> Operations() const override;
};

class GrovekSkill : public SingleStrike {
  RANDEF_COMPONENT(GrovekSkill, SingleStrike)
};

class GrovekUltimate : public AreaStrike {
  RANDEF_COMPONENT(GrovekUltimate, AreaStrike)
};

// A statue of Grovek: a piece that never attacks (no per-frame routine of its own).
class GrovekStatue : public core::TowerBase {
  RANDEF_COMPONENT(GrovekStatue, core::TowerBase)
};

}  // namespace champions
