/*
 * Lists what Olvane's operations create: each makes one local object that hits and one effect for
 * all players.
 */
#include "champions/olvane.h"

namespace champions {

namespace {

using namespace ops;  // NOLINT: the row names

// The offset follows the parent in a row, so `Parent::None` has to be written out; with an enemy
// at (2, 1) the ultimate starts at (2, 5).
constexpr OperationRow kRows[] = {
    {Op::Skill, From::Skill, At::AimEnemy, Turn::Zero, Made::Locally, Arms::TowerThenTarget},
    {Op::Skill, From::SkillEffect, At::Champion, Turn::Facing, Made::ForAllPlayers, Arms::None},
    {Op::Ultimate, From::Ultimate, At::AimEnemy, Turn::Zero, Made::Locally, Arms::TowerTarget,
     Parent::None, Olvane::ultimateOffsetVector},
    {Op::Ultimate, From::UltimateEffect, At::AimEnemy, Turn::Zero, Made::ForAllPlayers, Arms::None},
};

}  // namespace

std::span<const OperationRow> Olvane::Operations() const {
  return kRows;
}

}  // namespace champions
