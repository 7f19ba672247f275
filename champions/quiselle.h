// Quiselle fires a stunning homing single-target projectile whose hit effect follows its enemy;
// her ultimate needs no enemy: a stunning strike around herself that shows two effects at each
// enemy it strikes.
#pragma once

#include "champions/champion_base.h"
#include "champions/skill_shot.h"

namespace champions {

class Quiselle : public ChampionBase {
  RANDEF_COMPONENT(Quiselle, ChampionBase)
 public:
  static void Describe(engine::Describer<Quiselle>& d);
  std::span<const OperationRow> Operations() const override;
  // Event target "Ultimate": after the ownership test its rows run without an aim enemy.
  void Ultimate();
};

class QuiselleSkill : public SingleHoming {
  RANDEF_COMPONENT(QuiselleSkill, SingleHoming)
};

// An area strike around the champion. At each enemy struck, after its hit and stun: the hit
// effect at the strike, turned toward that enemy, and `hitEffect2` at the enemy, both for all
// players. It does not test its champion.
class QuiselleUltimate : public AreaStrike {
  RANDEF_COMPONENT(QuiselleUltimate, AreaStrike)
 public:
  engine::Handle<engine::GameObject> hitEffect2;

  static void Describe(engine::Describer<QuiselleUltimate>& d);
  engine::Handle<engine::GameObject>* SecondHitEffect() override { return &hitEffect2; }

 protected:
  void Struck(core::EnemyBase& enemy, engine::Vec3 where) override;
};

}  // namespace champions
