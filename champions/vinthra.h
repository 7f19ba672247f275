// Vinthra strikes the spot where her enemy stands: a stunning area strike that tests its
// champion and shows a hit effect at each enemy, sent with a travelling effect; and a lifting
// area strike that waits its delay first.
#pragma once

#include "champions/champion_base.h"
#include "champions/skill_shot.h"

namespace champions {

class Vinthra : public ChampionBase {
  RANDEF_COMPONENT(Vinthra, ChampionBase)
 public:
  std::span<const OperationRow> Operations() const override;
};

// An area strike that is removed without effect when its champion is gone by its first frame.
class VinthraSkill : public AreaStrike {
  RANDEF_COMPONENT(VinthraSkill, AreaStrike)
 public:
  void Update() override;
};

// An area strike that counts `timer` up to its row's delay (30 x the frame time a frame, while
// the battle runs), then strikes once where it was created. It does not test its champion.
class VinthraUltimate : public AreaStrike {
  RANDEF_COMPONENT(VinthraUltimate, AreaStrike)
 public:
  float timer = 0.0f;  // ticks

  static void Describe(engine::Describer<VinthraUltimate>& d);
  bool CountsDelay() const override { return true; }
  void Update() override;
};

}  // namespace champions
