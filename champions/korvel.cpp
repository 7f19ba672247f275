/*
 * Lists what Korvel's operations create: one strike for the skill, and a projectile with two
 * effects for the ultimate.
 */
#include "champions/korvel.h"

namespace champions {

namespace {

using namespace ops;  // NOLINT: the row names

// The objects that hit are local; only the two effects are made for all players.
constexpr OperationRow kRows[] = {
    {Op::Skill, From::Skill, At::AimEnemy, Turn::Own, Made::Locally, Arms::TowerTarget},
    {Op::Ultimate, From::Ultimate, At::AimEnemy, Turn::Zero, Made::Locally, Arms::TowerThenTarget},
    {Op::Ultimate, From::UltimateEffect, At::Champion, Turn::Zero, Made::ForAllPlayers,
     Arms::TravelTarget},
    {Op::Ultimate, From::UltimateEffect2, At::AimEnemy, Turn::Own, Made::ForAllPlayers, Arms::None},
};

}  // namespace

std::span<const OperationRow> Korvel::Operations() const {
  return kRows;
}

}  // namespace champions
