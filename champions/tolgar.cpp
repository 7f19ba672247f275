/*
 * Supplies the fixed table of what Tolgar's skill and ultimate create, with the place, turn,
 * sharing and arming of each; the rows are constant data, so the returned span stays valid
 * throughout the run.
 */
#include "champions/tolgar.h"

namespace champions {

namespace {

using namespace ops;  // NOLINT: the row names

constexpr OperationRow kRows[] = {
    {Op::Skill, From::Skill, At::Champion, Turn::Zero, Made::Locally, Arms::TowerTarget},
    {Op::Skill, From::SkillEffect, At::Champion, Turn::Facing, Made::ForAllPlayers, Arms::None},
    {Op::Ultimate, From::Ultimate, At::Champion, Turn::Own, Made::Locally, Arms::TowerTarget},
    {Op::Ultimate, From::UltimateEffect, At::Champion, Turn::FacingMinus90, Made::ForAllPlayers,
     Arms::TravelTarget},
};

}  // namespace

std::span<const OperationRow> Tolgar::Operations() const {
  return kRows;
}

}  // namespace champions
