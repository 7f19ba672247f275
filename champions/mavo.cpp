/*
 * Lists Mavo's skill and ultimate, each a single projectile that leaves him turned to his facing
 * and is created for all players.
 */
#include "champions/mavo.h"

namespace champions {

namespace {

using namespace ops;  // NOLINT: the row names

constexpr OperationRow kRows[] = {
    {Op::Skill, From::Skill, At::Champion, Turn::Facing, Made::ForAllPlayers, Arms::TowerTarget},
    {Op::Ultimate, From::Ultimate, At::Champion, Turn::Facing, Made::ForAllPlayers,
     Arms::TowerTarget},
};

}  // namespace

std::span<const OperationRow> Mavo::Operations() const {
  return kRows;
}

}  // namespace champions
