// Ludmi has no skill operation: at the skill's place in the cycle a frame without a swing sets
// three bonus swings, and the next swings that are not the ultimate play "Skill" while any are
// left (its clip fires three basic arrows in a row). Bonus swings an ultimate interrupts carry
// over. Its ultimate is a networked homing stun.
#pragma once

#include "champions/champion_base.h"
#include "champions/skill_shot.h"
#include "core/masked.h"

namespace champions {

class Ludmi : public ChampionBase {
  RANDEF_COMPONENT(Ludmi, ChampionBase)
 public:
  static constexpr int32_t kBonusSwings = 3;

  core::MaskedInt bonusAttack = core::MaskedInt::Of(0);  // bonus swings left

  std::span<const OperationRow> Operations() const override;
  // At 5 - reduction: the bonus frame (no swing; the counter goes on). Below 10 - 2 x
  // reduction: "Skill" while bonus swings are left (one used), else "Attack". Then
  // "Ultimate" (counter back to 1).
  std::string_view NextSwingState() override;

 private:
  int32_t BonusAttack() const { return bonusAttack.Get(); }
  void SetBonusAttack(int32_t v) { bonusAttack.Set(v); }
};

class LudmiUltimate : public SingleHoming {
  RANDEF_COMPONENT(LudmiUltimate, SingleHoming)
};

}  // namespace champions
