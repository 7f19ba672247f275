// Olvane strikes where his enemy stands: an area strike with one hit effect after its hits, and
// an ultimate that falls onto the enemy from above (a homing area projectile created
// `ultimateOffsetVector` above it) with an effect there for all players.
#pragma once

#include "champions/champion_base.h"
#include "champions/skill_shot.h"

namespace champions {

class Olvane : public ChampionBase {
  RANDEF_COMPONENT(Olvane, ChampionBase)
 public:
  // Where the ultimate starts, from its enemy.
  static constexpr engine::Vec2 ultimateOffsetVector{0.0f, 4.0f};

  std::span<const OperationRow> Operations() const override;
};

class OlvaneSkill : public AreaStrike {
  RANDEF_COMPONENT(OlvaneSkill, AreaStrike)
};

class OlvaneUltimate : public AreaHoming {
  RANDEF_COMPONENT(OlvaneUltimate, AreaHoming)
};

}  // namespace champions
