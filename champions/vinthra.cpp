/*
 * Supplies the rows of what Vinthra's skill and ultimate create, and puts one gate in front of the
 * shared AreaStrike::Update for each: the skill needs its tower, the ultimate its delay.
 */
#include "champions/vinthra.h"

namespace champions {

namespace {

using namespace ops;  // NOLINT: the row names

constexpr OperationRow kRows[] = {
    {Op::Skill, From::Skill, At::AimEnemy, Turn::Zero, Made::Locally, Arms::Tower},
    {Op::Skill, From::SkillEffect, At::Champion, Turn::Facing, Made::ForAllPlayers,
     Arms::TravelTarget},
    {Op::Ultimate, From::Ultimate, At::AimEnemy, Turn::Own, Made::Locally, Arms::Tower},
    {Op::Ultimate, From::UltimateEffect, At::AimEnemy, Turn::Zero, Made::ForAllPlayers, Arms::None},
};

}  // namespace

std::span<const OperationRow> Vinthra::Operations() const {
  return kRows;
}

void VinthraSkill::Update() {
  if (Frozen()) return;
  if (!tower) {
    End();
    return;
  }
  AreaStrike::Update();
}

void VinthraUltimate::Describe(engine::Describer<VinthraUltimate>& d) {
  d.Field("timer", &VinthraUltimate::timer);
}

void VinthraUltimate::Update() {
  if (Frozen()) return;
  const ShotRow* row = RowOrEnd();
  if (!row) return;
  // With a delay of 10 ticks at 60 frames a second, each frame adds about 0.5, so some twenty
  // frames only count before one strikes.
  if (timer < row->delay) {
    timer += 30.0f * engine()->deltaTime();
    return;
  }
  AreaStrike::Update();
}

}  // namespace champions
