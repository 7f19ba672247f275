/*
 * Lists what Ondrel's operations create: each sends a local projectile from his position and adds
 * an effect for all players.
 */
#include "champions/ondrel.h"

namespace champions {

namespace {

using namespace ops;  // NOLINT: the row names

// The skill's effect is placed at the enemy, while the ultimate's starts at Ondrel and is armed to
// travel.
constexpr OperationRow kRows[] = {
    {Op::Skill, From::Skill, At::Champion, Turn::Zero, Made::Locally, Arms::TowerTarget},
    {Op::Skill, From::SkillEffect, At::AimEnemy, Turn::Own, Made::ForAllPlayers, Arms::None},
    {Op::Ultimate, From::Ultimate, At::Champion, Turn::Own, Made::Locally, Arms::TowerThenTarget},
    {Op::Ultimate, From::UltimateEffect, At::Champion, Turn::FacingPlus90, Made::ForAllPlayers,
     Arms::TravelTarget},
};

}  // namespace

std::span<const OperationRow> Ondrel::Operations() const {
  return kRows;
}

}  // namespace champions
