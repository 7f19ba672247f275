/*
 * Gives the champion base one row per cast and runs the ultimate's row from an event, while the
 * ultimate's area burst calls back here once for each enemy struck to show two effects.
 */
#include "champions/quiselle.h"

#include "core/enemy_base.h"
#include "core/global.h"
#include "core/tower_attack.h"

namespace champions {

namespace {

using namespace ops;  // NOLINT: the row names

constexpr OperationRow kRows[] = {
    {Op::Skill, From::Skill, At::Champion, Turn::Facing, Made::ForAllPlayers, Arms::TowerTarget},
    {Op::Ultimate, From::Ultimate, At::Champion, Turn::Zero, Made::Locally, Arms::Tower},
};

}  // namespace

void Quiselle::Describe(engine::Describer<Quiselle>& d) {
  d.Method("Ultimate", &Quiselle::Ultimate);
}

std::span<const OperationRow> Quiselle::Operations() const {
  return kRows;
}

void Quiselle::Ultimate() {
  if (!core::ActsOnSwing(*this)) return;
  RunRows(OperationRow::Op::Ultimate, nullptr);
}

void QuiselleUltimate::Describe(engine::Describer<QuiselleUltimate>& d) {
  d.Field("hitEffect2", &QuiselleUltimate::hitEffect2);
}

// Replaces the base Struck without calling it, so the row's PerEnemy and ChildOfEach placements do
// nothing here. With three enemies struck, hitEffect appears three times at one spot, each turned
// differently.
void QuiselleUltimate::Struck(core::EnemyBase& /*enemy*/, engine::Vec3 where) {
  const engine::Vec3 own = transform().position();
  ShowEffect(hitEffect, own, core::FacingRotation(own, where));
  ShowEffect(hitEffect2, where, core::G(*engine()).zeroRotation);
}

}  // namespace champions
