/*
 * Lists what Hadvel's two operations create: for each, a strike placed at the enemy on the owner's
 * side.
 */
#include "champions/hadvel.h"

namespace champions {

namespace {

using namespace ops;  // NOLINT: the row names

// The skill has no effect row, so only the ultimate creates something for all players.
constexpr OperationRow kRows[] = {
    {Op::Skill, From::Skill, At::AimEnemy, Turn::Zero, Made::Locally, Arms::TowerTarget},
    {Op::Ultimate, From::Ultimate, At::AimEnemy, Turn::Zero, Made::Locally, Arms::TowerThenTarget},
    {Op::Ultimate, From::UltimateEffect, At::Champion, Turn::Zero, Made::ForAllPlayers, Arms::None,
     Parent::AimEnemy},
};

}  // namespace

std::span<const OperationRow> Hadvel::Operations() const {
  return kRows;
}

}  // namespace champions
