// Tobrin marks every enemy his skill's burst hits: the mark goes off on that enemy's next hit
// for an extra hit of Tobrin's (core::TobrinMark). His ultimate is a homing area projectile
// sent with a travelling effect.
#pragma once

#include "champions/champion_base.h"
#include "champions/skill_shot.h"

namespace champions {

class Tobrin : public ChampionBase {
  RANDEF_COMPONENT(Tobrin, ChampionBase)
 public:
  std::span<const OperationRow> Operations() const override;
};

// Networked, it flies like a homing single-target projectile (the other player's copy follows
// the stream) and bursts like a homing area projectile, where it reaches its enemy or where it
// is once the enemy is lost. Each enemy of the burst takes the hit (which sets off a mark it
// carries) and then a new mark, made locally as its child; a hit that kills leaves no mark.
// Then the hit effect at its own position and the item effect.
class TobrinSkill : public AreaHoming {
  RANDEF_COMPONENT(TobrinSkill, AreaHoming)
 public:
  engine::Handle<engine::GameObject> mark;  // the mark's template, carrying a core::TobrinMark

  static void Describe(engine::Describer<TobrinSkill>& d);
  void Update() override;

 private:
  void BurstAndMark();
};

class TobrinUltimate : public AreaHoming {
  RANDEF_COMPONENT(TobrinUltimate, AreaHoming)
};

}  // namespace champions
