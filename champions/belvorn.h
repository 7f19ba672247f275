// Belvorn plays three skills in a row where the others play one ("Skill1" to "Skill3"), each an
// airborne area strike at his enemy whose every hit is a critical roll with 100 extra points;
// his ultimate stacks a damage bonus (at most 3, 35 % of his damage each through the synergy
// rules) that lapses at once after 3 seconds of game time without a swing event. The aura
// object `ultimate` on the champion shows while stacks last.
#pragma once

#include "champions/champion_base.h"
#include "champions/skill_shot.h"

namespace champions {

class Belvorn : public ChampionBase {
  RANDEF_COMPONENT(Belvorn, ChampionBase)
 public:
  static constexpr int32_t kMaxStacks = 3;
  static constexpr float kBuffSeconds = 3.0f;

  // ---- fields, in declaration order (`ultimate` is the aura object on the champion) ----
  engine::Handle<engine::GameObject> skill2, skill3;  // the second and third skill's strikes
  engine::Handle<engine::GameObject> skillEffect1, skillEffect2, skillEffect3;
  float buffTimer = 0.0f;  // seconds until the stacks lapse

  static void Describe(engine::Describer<Belvorn>& d);
  std::span<const OperationRow> Operations() const override;
  engine::Handle<engine::GameObject>* TemplateField(OperationRow::From f) override;

  // The attack cycle, then the buff timer (on the owner's side, placed or not, never while the
  // battle is paused).
  void Update() override;
  // The state by the counter: "Skill1", "Skill2", "Skill3" at 5, 6 and 7 - reduction (tested
  // in that order), "Ultimate" from 10 - 2 x reduction on, else "Attack".
  std::string_view NextSwingState() override;

  // Event targets. Each first refreshes the buff timer (with or without an enemy).
  void Attack();
  void Skill1();
  void Skill2();
  void Skill3();
  void Ultimate();

 private:
  void SkillN(OperationRow::Op op);
  void ShowAura(bool shown);
};

class BelvornSkill1 : public AreaStrike {
  RANDEF_COMPONENT(BelvornSkill1, AreaStrike)
};

class BelvornSkill2 : public AreaStrike {
  RANDEF_COMPONENT(BelvornSkill2, AreaStrike)
};

class BelvornSkill3 : public AreaStrike {
  RANDEF_COMPONENT(BelvornSkill3, AreaStrike)
};

}  // namespace champions
