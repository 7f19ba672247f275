/*
 * Lists Ludmi's ultimate and picks the state of each swing from a counter and a stock of bonus
 * swings.
 */
#include "champions/ludmi.h"

namespace champions {

namespace {

using namespace ops;  // NOLINT: the row names

constexpr OperationRow kRows[] = {
    {Op::Ultimate, From::Ultimate, At::Champion, Turn::Facing, Made::ForAllPlayers,
     Arms::TowerTarget},
};

}  // namespace

std::span<const OperationRow> Ludmi::Operations() const {
  return kRows;
}

// From counter 1 with no reduction and no bonus left: four "Attack", the empty frame at 5, three
// "Skill", one "Attack", then "Ultimate" at 10. With reduction 2 the ultimate comes at 6, after
// only two "Skill", and the third plays at counter 1.
std::string_view Ludmi::NextSwingState() {
  const int64_t c = SkillDelay();
  const int64_t r = SkillCooldownReduce();
  if (c == 5 - r) {
    SetBonusAttack(kBonusSwings);
    SetSkillDelay(static_cast<int32_t>(c + 1));
    return "";
  }
  if (c < 10 - 2 * r) {
    SetSkillDelay(static_cast<int32_t>(c + 1));
    if (BonusAttack() > 0) {
      SetBonusAttack(BonusAttack() - 1);
      return "Skill";
    }
    return "Attack";
  }
  SetSkillDelay(1);
  return "Ultimate";
}

}  // namespace champions
