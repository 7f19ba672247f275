// Lirien's skill is a 5-second buff of its neighbours (the synergy rules read `buff` and move
// the markers of `buffs`); a second skill while it runs stops the running buff and starts a
// fresh one, so the buff lasts 5 seconds after the last skill. Its ultimate is a local homing
// area stun with an effect for all players.
#pragma once

#include "champions/champion_base.h"
#include "champions/skill_shot.h"

namespace champions {

class Lirien : public ChampionBase {
  RANDEF_COMPONENT(Lirien, ChampionBase)
 public:
  static void Describe(engine::Describer<Lirien>& d);
  std::span<const OperationRow> Operations() const override;
  // Event target "Skill": needs no enemy; restarts `Buff`.
  void Skill();

 private:
  // buff on and a synergy pass; 5 seconds of game time; buff off and a synergy pass.
  engine::Routine Buff();
  engine::RoutineHandle buffRoutine;  // the last started buff, or none
};

class LirienUltimate : public AreaHoming {
  RANDEF_COMPONENT(LirienUltimate, AreaHoming)
};

}  // namespace champions
