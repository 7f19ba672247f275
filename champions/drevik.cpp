/*
 * Lists what Drevik's two operations create and runs his ultimate's projectile, which spends its
 * first frames only closing in before the shared `FlyAndHit` may land it.
 */
#include "champions/drevik.h"

#include "core/enemy_base.h"
#include "core/tower_base.h"

namespace champions {

namespace {

using namespace ops;  // NOLINT: the row names

constexpr OperationRow kRows[] = {
    {Op::Skill, From::Skill, At::Champion, Turn::Zero, Made::Locally, Arms::TowerTarget},
    {Op::Skill, From::SkillEffect, At::Champion, Turn::FacingMinus90, Made::ForAllPlayers,
     Arms::TravelTarget},
    {Op::Ultimate, From::Ultimate, At::AimEnemy, Turn::Zero, Made::Locally, Arms::TowerTarget},
    {Op::Ultimate, From::UltimateEffect, At::AimEnemy, Turn::Own, Made::ForAllPlayers, Arms::None},
};

}  // namespace

std::span<const OperationRow> Drevik::Operations() const {
  return kRows;
}

void DrevikUltimate::Describe(engine::Describer<DrevikUltimate>& d) {
  d.Field("wait", &DrevikUltimate::wait);
}

void DrevikUltimate::Update() {
  if (Frozen()) return;
  if (!tower || !core::LiveEnemy(target.get())) {
    EndLocally();
    return;
  }
  // The frame that passes the limit still only moves: at 20 frames a second `wait` goes 0, 1.5, 3,
  // so the third frame is the first that can hit.
  if (wait <= kWaitTicks) {
    wait += 30.0f * engine()->deltaTime();
    StepTowardTarget();
    return;
  }
  FlyAndHit();
}

}  // namespace champions
