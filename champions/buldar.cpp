/*
 * Supplies the rows that the inherited Skill and Ultimate run: each makes a local projectile and
 * then an effect for all players, and the projectile gets its target only after both exist.
 */
#include "champions/buldar.h"

namespace champions {

namespace {

using namespace ops;  // NOLINT: the row names

constexpr OperationRow kRows[] = {
    {Op::Skill, From::Skill, At::Champion, Turn::Zero, Made::Locally, Arms::TowerThenTarget},
    {Op::Skill, From::SkillEffect, At::Champion, Turn::Facing, Made::ForAllPlayers, Arms::None},
    {Op::Ultimate, From::Ultimate, At::Champion, Turn::Own, Made::Locally, Arms::TowerThenTarget},
    {Op::Ultimate, From::UltimateEffect, At::Champion, Turn::Own, Made::ForAllPlayers,
     Arms::TravelTarget},
};

}  // namespace

std::span<const OperationRow> Buldar::Operations() const {
  return kRows;
}

}  // namespace champions
