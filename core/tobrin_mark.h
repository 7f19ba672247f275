// The mark that Tobrin's skill leaves on an enemy: a plain per-object script (not networked)
// on a child of its enemy. The enemy holds at most one (`EnemyBase::tobrinMark`); its next
// `Hit` or `HitWithCritical` sets it off for an extra hit of the mark's champion
// (`EnemyBase::MarkHit`), after which the enemy destroys it. A mark whose champion is gone is
// not set off. Each frame, also while the battle is paused, the mark removes itself once its
// champion is gone (sold, merged); the enemy then holds a gone mark, which counts as none.
#pragma once

#include "engine/object.h"

namespace core {

class TowerBase;

class TobrinMark : public engine::Behaviour {
  RANDEF_COMPONENT(TobrinMark, engine::Behaviour)
 public:
  engine::Handle<engine::GameObject> hitEffect;  // created where the mark goes off
  engine::Handle<TowerBase> tower;               // the champion whose skill placed the mark

  const engine::Handle<TowerBase>& Tower() const { return tower; }
  void SetTower(engine::Handle<TowerBase> t) { tower = std::move(t); }

  static void Describe(engine::Describer<TobrinMark>& d);
  void Update() override;
};

}  // namespace core
