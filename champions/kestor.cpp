/*
 * Lists what Kestor's operations create: each pairs a local area strike with an effect, both
 * placed at the enemy.
 */
#include "champions/kestor.h"

namespace champions {

namespace {

using namespace ops;  // NOLINT: the row names

// The strike rows use `Arms::Tower`, so they get their champion but no target.
constexpr OperationRow kRows[] = {
    {Op::Skill, From::Skill, At::AimEnemy, Turn::Zero, Made::Locally, Arms::Tower},
    {Op::Skill, From::SkillEffect, At::AimEnemy, Turn::Zero, Made::Locally, Arms::None},
    {Op::Ultimate, From::Ultimate, At::AimEnemy, Turn::Zero, Made::Locally, Arms::Tower},
    {Op::Ultimate, From::UltimateEffect, At::AimEnemy, Turn::Zero, Made::ForAllPlayers, Arms::None},
};

}  // namespace

std::span<const OperationRow> Kestor::Operations() const {
  return kRows;
}

}  // namespace champions
