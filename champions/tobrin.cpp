/*
 * Supplies three cast rows and a homing projectile that bursts and leaves a mark on the enemies
 * that survive it. Update flies until the target is reached or lost, then BurstAndMark collects
 * the enemies in range before striking and marking them in turn.
 */
#include "champions/tobrin.h"

#include <vector>

#include "core/enemy_base.h"
#include "core/global.h"
#include "core/tobrin_mark.h"
#include "core/tower_base.h"
#include "engine/physics.h"

namespace champions {

namespace {

using namespace ops;  // NOLINT: the row names

constexpr OperationRow kRows[] = {
    {Op::Skill, From::Skill, At::Champion, Turn::Zero, Made::ForAllPlayers, Arms::TowerTarget},
    {Op::Ultimate, From::Ultimate, At::Champion, Turn::Own, Made::Locally, Arms::TowerThenTarget},
    {Op::Ultimate, From::UltimateEffect, At::Champion, Turn::Facing, Made::ForAllPlayers,
     Arms::TravelTarget},
};

}  // namespace

std::span<const OperationRow> Tobrin::Operations() const {
  return kRows;
}

void TobrinSkill::Describe(engine::Describer<TobrinSkill>& d) {
  d.Field("mark", &TobrinSkill::mark);
}

void TobrinSkill::Update() {
  if (Frozen() || FollowStream()) return;
  if (!RowOrEnd()) return;
  if (!tower) {
    End();
    return;
  }
  // A lost target does not cancel the projectile: control falls through and it bursts where it
  // stands.
  if (core::LiveEnemy(target.get()) && !Arrived()) {
    StepTowardTarget();
    return;
  }
  BurstAndMark();
  ShowHitEffect(transform().position());
  SkillItemEffect(false);
  End();
}

void TobrinSkill::BurstAndMark() {
  engine::Engine& e = *engine();
  // Dereferenced without a test, so this may run only after RowOrEnd has returned a row, as in
  // Update.
  const ShotRow& row = *Row();
  std::vector<engine::Handle<core::EnemyBase>> struck;
  for (const engine::Collider2D* c :
       e.physics().OverlapCircleAll(transform().position().xy(), row.radius))
    if (c->gameObject().name() == "Enemy")
      if (core::EnemyBase* enemy = core::LiveEnemy(&c->gameObject())) struck.emplace_back(enemy);
  for (const auto& enemy : struck) {
    if (!enemy || enemy->dead) continue;
    // The hit sets off the mark the enemy carries; the new mark takes its place after it.
    Strike(*enemy, false);
    // Without a mark template the strikes still land and only the marking is skipped.
    if (enemy->dead || !mark) continue;
    engine::GameObject& body = enemy->gameObject();
    engine::Handle<engine::GameObject> o =
        e.Instantiate(*mark, body.transform().position(), core::G(e).zeroRotation);
    auto* m = o ? o->GetComponent<core::TobrinMark>() : nullptr;
    if (!m) {
      e.LogError("'" + mark->name() + "' carries no mark");
      // Destroyed so that no unattached object stays behind; the remaining enemies are still
      // served.
      if (o) e.Destroy(o);
      continue;
    }
    o->transform().SetParent(&body, true);
    // Set before the enemy receives the mark, so the enemy is handed one that already has its
    // champion.
    m->SetTower(tower);
    enemy->SetTobrinMark(engine::Handle<core::TobrinMark>(m));
  }
}

}  // namespace champions
