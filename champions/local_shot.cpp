/*
 * Flies a local single-target projectile frame by frame to its enemy, strikes once and removes it.
 */
#include "champions/local_shot.h"

#include "core/enemy_base.h"
#include "core/tower_base.h"

namespace champions {

void LocalSingle::Update() {
  if (Frozen()) return;
  FlyAndHit();
}

void LocalSingle::FlyAndHit() {
  const ShotRow* row = Row();
  if (!row) {
    EndLocally();
    return;
  }
  core::EnemyBase* enemy = core::LiveEnemy(target.get());
  if (!tower || !enemy) {
    EndLocally();
    return;
  }
  // Arrival is tested before the step, so a step that reaches the enemy hits on the next frame.
  if (!Arrived()) {
    StepTowardTarget();
    return;
  }
  StrikeAndShow(*enemy, [&] {
    if (row->hitEffect == HitEffectAt::Own) ShowHitEffect(transform().position());
  });
  SkillItemEffect(false);
  EndLocally();
}

}  // namespace champions
