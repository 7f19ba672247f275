/*
 * Runs Lirien's skill as a timed buff in code, so the table holds rows for the ultimate alone.
 * `Skill` keeps at most one `Buff` routine running, which flips the flag and asks the battle for a
 * synergy pass at both ends.
 */
#include "champions/lirien.h"

#include "core/battle.h"
#include "core/global.h"
#include "core/tower_attack.h"

namespace champions {

namespace {

using namespace ops;  // NOLINT: the row names

constexpr OperationRow kRows[] = {
    {Op::Ultimate, From::Ultimate, At::Champion, Turn::Zero, Made::Locally, Arms::TowerThenTarget},
    {Op::Ultimate, From::UltimateEffect, At::Champion, Turn::Facing, Made::ForAllPlayers,
     Arms::None},
};

}  // namespace

void Lirien::Describe(engine::Describer<Lirien>& d) {
  d.Method("Skill", &Lirien::Skill);
}

std::span<const OperationRow> Lirien::Operations() const {
  return kRows;
}

void Lirien::Skill() {
  if (!core::ActsOnSwing(*this)) return;
  // Without the stop, the older routine would clear the flag early: for skills at 0 and 3 seconds,
  // at 5 instead of 8.
  if (buffRoutine) StopRoutine(buffRoutine);
  buffRoutine = StartRoutine(Buff());
}

engine::Routine Lirien::Buff() {
  buff = true;
  if (core::Battle* m = Manager()) m->SynergyOperation();
  co_await core::G(*this).fiveSec;
  buff = false;
  if (core::Battle* m = Manager()) m->SynergyOperation();
}

}  // namespace champions
