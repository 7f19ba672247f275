/*
 * Lists what Faskel's skill and ultimate create: for each, one local projectile leaving him and
 * one effect on the enemy.
 */
#include "champions/faskel.h"

namespace champions {

namespace {

using namespace ops;  // NOLINT: the row names

// Both effect rows use `From::SkillEffect`, so a change to that template shows in the ultimate
// too.
constexpr OperationRow kRows[] = {
    {Op::Skill, From::Skill, At::Champion, Turn::Facing, Made::Locally, Arms::TowerTarget},
    {Op::Skill, From::SkillEffect, At::AimEnemy, Turn::Zero, Made::ForAllPlayers, Arms::None,
     Parent::AimEnemy},
    {Op::Ultimate, From::Ultimate, At::Champion, Turn::Facing, Made::Locally,
     Arms::TowerThenTarget},
    {Op::Ultimate, From::SkillEffect, At::AimEnemy, Turn::Zero, Made::ForAllPlayers, Arms::None,
     Parent::AimEnemy},
};

}  // namespace

std::span<const OperationRow> Faskel::Operations() const {
  return kRows;
}

}  // namespace champions
