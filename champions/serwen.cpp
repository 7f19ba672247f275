/*
 * Hands the champion base three rows: the skill has one, and the ultimate has two, so a single
 * cast makes both a projectile and an effect on the aim enemy.
 */
#include "champions/serwen.h"

namespace champions {

namespace {

using namespace ops;  // NOLINT: the row names

constexpr OperationRow kRows[] = {
    {Op::Skill, From::Skill, At::Champion, Turn::Facing, Made::ForAllPlayers, Arms::TowerTarget},
    {Op::Ultimate, From::Ultimate, At::Champion, Turn::Facing, Made::ForAllPlayers,
     Arms::TowerThenTarget},
    {Op::Ultimate, From::UltimateEffect, At::AimEnemy, Turn::Zero, Made::ForAllPlayers, Arms::None,
     Parent::AimEnemy},
};

}  // namespace

std::span<const OperationRow> Serwen::Operations() const {
  return kRows;
}

}  // namespace champions
