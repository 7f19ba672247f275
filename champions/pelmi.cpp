/*
 * Lists what Pelmi's operations create: each makes a local area strike at the enemy and an effect
 * for all players.
 */
#include "champions/pelmi.h"

namespace champions {

namespace {

using namespace ops;  // NOLINT: the row names

// The skill's effect is placed at Pelmi, the ultimate's at the enemy.
constexpr OperationRow kRows[] = {
    {Op::Skill, From::Skill, At::AimEnemy, Turn::Zero, Made::Locally, Arms::TowerTarget},
    {Op::Skill, From::SkillEffect, At::Champion, Turn::Facing, Made::ForAllPlayers, Arms::None},
    {Op::Ultimate, From::Ultimate, At::AimEnemy, Turn::Facing, Made::Locally, Arms::TowerTarget},
    {Op::Ultimate, From::UltimateEffect, At::AimEnemy, Turn::Own, Made::ForAllPlayers, Arms::None},
};

}  // namespace

std::span<const OperationRow> Pelmi::Operations() const {
  return kRows;
}

}  // namespace champions
