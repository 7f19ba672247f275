// The base of every attacking champion class. Per frame it runs the attack cycle of the piece
// (TowerBase::AttackCycle), which plays the states "Attack", "Skill" and "Ultimate"; their
// animation events call the operations of the same names. A plain TowerBase (the gold bar, the
// golden club, the golden keg) has no per-frame routine and never swings.
//
// "Attack" is the kind's basic attack (core::FireBasicAttack, its form in the kind's row).
// "Skill" and "Ultimate" run the class's operation rows: after the ownership test and the
// choice of the aim enemy, each row of the operation creates one object from one of the
// champion's templates, in the row's order. A kind whose operation does something no row can
// say registers its own "Skill" or "Ultimate" (found before these) and may still run rows.
#pragma once

#include <cstdint>
#include <span>

#include "core/tower_base.h"
#include "engine/engine.h"

namespace champions {

// One object that an operation creates.
struct OperationRow {
  // Skill1 to Skill3: the three skills of a kind whose controller plays three in a row.
  enum class Op : uint8_t { Skill, Ultimate, Skill1, Skill2, Skill3 };
  // The champion's template it copies. Skill2 to SkillEffect3 are fields of the one kind with
  // three skills (ChampionBase::TemplateField).
  enum class From : uint8_t {
    Skill,
    Ultimate,
    SkillEffect,
    UltimateEffect,
    UltimateEffect2,
    Skill2,
    Skill3,
    SkillEffect1,
    SkillEffect2,
    SkillEffect3,
  };
  enum class At : uint8_t { Champion, AimEnemy };
  // Zero rotation, the champion's own, or the facing angle toward the aim enemy (+-90).
  enum class Turn : uint8_t { Zero, Own, Facing, FacingPlus90, FacingMinus90 };
  enum class Made : uint8_t { Locally, ForAllPlayers };
  // What the creator sets on the projectile: nothing (an effect), its champion, its champion
  // and enemy, or its champion now and its enemy once the operation's later rows have run;
  // `TravelTarget`: the aim enemy becomes the `target` of a travelling effect.
  enum class Arms : uint8_t { None, Tower, TowerTarget, TowerThenTarget, TravelTarget };
  enum class Parent : uint8_t { None, AimEnemy };  // made a child of it, keeping its place

  Op op;
  From from;
  At at;
  Turn turn;
  Made made;
  Arms arms;
  Parent parent = Parent::None;
  engine::Vec2 offset{};  // added to the place (x and y; z stays)
};

// Whether a row reads the aim enemy: its place, its turn or what it sets.
constexpr bool NeedsAimEnemy(const OperationRow& r) {
  return r.at == OperationRow::At::AimEnemy || r.turn == OperationRow::Turn::Facing ||
         r.turn == OperationRow::Turn::FacingPlus90 ||
         r.turn == OperationRow::Turn::FacingMinus90 || r.arms == OperationRow::Arms::TowerTarget ||
         r.arms == OperationRow::Arms::TowerThenTarget ||
         r.arms == OperationRow::Arms::TravelTarget || r.parent == OperationRow::Parent::AimEnemy;
}

// Short names for the rows in the class files (`using namespace champions::ops;`).
namespace ops {
using Op = OperationRow::Op;
using From = OperationRow::From;
using At = OperationRow::At;
using Turn = OperationRow::Turn;
using Made = OperationRow::Made;
using Arms = OperationRow::Arms;
using Parent = OperationRow::Parent;
}  // namespace ops

class ChampionBase : public core::TowerBase {
  RANDEF_COMPONENT(ChampionBase, core::TowerBase)
 public:
  // Effect templates (replaced per skin); each kind uses those its rows name.
  engine::Handle<engine::GameObject> skillEffect, ultimateEffect, ultimateEffect2;

  static void Describe(engine::Describer<ChampionBase>& d);

  void Update() override;
  // Event targets "Skill" and "Ultimate" of the states of the same names.
  void Skill();
  void Ultimate();

  // The kind's operation rows, every operation's in order; none for a kind whose skills are
  // not written yet.
  virtual std::span<const OperationRow> Operations() const { return {}; }
  // The champion's template field that rows name `f` (content fills it); null for a field the
  // class does not have. A class with fields of its own adds them.
  virtual engine::Handle<engine::GameObject>* TemplateField(OperationRow::From f);
  // Adds the effect fields to the base's.
  engine::Handle<engine::GameObject>* SkinTemplateField(core::SkinField f) override;

 protected:
  // Runs the rows of `op`: nothing on the other player's copy or without an aim enemy.
  void RunOperation(OperationRow::Op op);
  // Runs the rows of `op` for `aim` (which an operation that needs no aim enemy leaves null:
  // a row that reads it is then an error line and makes nothing). No ownership test.
  void RunRows(OperationRow::Op op, engine::GameObject* aim);
};

}  // namespace champions
