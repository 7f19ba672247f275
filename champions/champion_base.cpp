/*
 * Turns a champion's operation rows into objects in the scene. RunOperation checks ownership and
 * picks the aim enemy, then RunRows walks the rows of that operation, finds each template through
 * the virtual TemplateField, and places, turns, creates and arms the copy. A class with its own
 * conditions can call RunRows directly with an enemy of its choice. A row that lacks its template
 * or its enemy is logged and skipped, and the rows after it still run.
 */
#include "champions/champion_base.h"

#include <string>
#include <vector>

#include "champions/travelling_effect.h"
#include "core/arrow_base.h"
#include "core/champion_kinds.h"
#include "core/global.h"
#include "core/tower_attack.h"

namespace champions {

namespace {

using Row = OperationRow;

// The field's name for error lines. The switch has no default, so a compiler can point out a new
// enumerator; the last case leaves it to reach the final return.
const char* FieldName(Row::From f) {
  switch (f) {
    case Row::From::Skill:
      return "skill";
    case Row::From::Ultimate:
      return "ultimate";
    case Row::From::SkillEffect:
      return "skillEffect";
    case Row::From::UltimateEffect:
      return "ultimateEffect";
    case Row::From::UltimateEffect2:
      return "ultimateEffect2";
    case Row::From::Skill2:
      return "skill2";
    case Row::From::Skill3:
      return "skill3";
    case Row::From::SkillEffect1:
      return "skillEffect1";
    case Row::From::SkillEffect2:
      return "skillEffect2";
    case Row::From::SkillEffect3:
      break;
  }
  return "skillEffect3";
}

}  // namespace

void ChampionBase::Describe(engine::Describer<ChampionBase>& d) {
  d.Field("skillEffect", &ChampionBase::skillEffect)
      .Field("ultimateEffect", &ChampionBase::ultimateEffect)
      .Field("ultimateEffect2", &ChampionBase::ultimateEffect2);
  d.Method("Skill", &ChampionBase::Skill).Method("Ultimate", &ChampionBase::Ultimate);
}

engine::Handle<engine::GameObject>* ChampionBase::TemplateField(Row::From f) {
  switch (f) {
    case Row::From::Skill:
      return &skill;
    case Row::From::Ultimate:
      return &ultimate;
    case Row::From::SkillEffect:
      return &skillEffect;
    case Row::From::UltimateEffect:
      return &ultimateEffect;
    case Row::From::UltimateEffect2:
      return &ultimateEffect2;
    default:
      // RunRows treats null and an empty handle alike: an error line, and the row is skipped.
      return nullptr;
  }
}

engine::Handle<engine::GameObject>* ChampionBase::SkinTemplateField(core::SkinField f) {
  switch (f) {
    case core::SkinField::SkillEffect:
      return &skillEffect;
    case core::SkinField::UltimateEffect:
      return &ultimateEffect;
    case core::SkinField::UltimateEffect2:
      return &ultimateEffect2;
    default:
      return TowerBase::SkinTemplateField(f);
  }
}

void ChampionBase::Update() {
  AttackCycle();
}

void ChampionBase::Skill() {
  RunOperation(Row::Op::Skill);
}

void ChampionBase::Ultimate() {
  RunOperation(Row::Op::Ultimate);
}

void ChampionBase::RunOperation(Row::Op op) {
  // Tested before an enemy is chosen. Without an enemy no row runs at all, not even one that could
  // do without it.
  if (!core::ActsOnSwing(*this)) return;
  engine::GameObject* aim = core::AimEnemy(*this);
  if (!aim) return;
  RunRows(op, aim);
}

void ChampionBase::RunRows(Row::Op op, engine::GameObject* aim) {
  engine::Engine& e = *engine();
  // Positions and rotations as they are when the operation runs.
  const engine::Vec3 own = transform().position();
  // Without an aim enemy the champion's own place stands in, so nothing is dereferenced; rows that
  // read the enemy are skipped below. Reading the places once gives all rows the same geometry,
  // even if creating an object moves something.
  const engine::Vec3 enemyAt = aim ? aim->transform().position() : own;
  const engine::Quat ownRotation = transform().rotation();
  // Handles, not pointers, because a projectile may be gone by the time the later rows have run.
  std::vector<engine::Handle<core::ArrowBase>> aimLater;
  for (const Row& row : Operations()) {
    if (row.op != op) continue;
    const engine::Handle<engine::GameObject>* field = TemplateField(row.from);
    if (!field || !*field) {
      e.LogError(std::string("'") + core::KindOf(champ).objectName + "' has no " +
                 FieldName(row.from) + " template");
      continue;
    }
    const engine::Handle<engine::GameObject>& original = *field;
    // Past this test `aim` is set for each row that reads it, which the facing angles, the arming
    // and the parenting below rely on. A new row option that uses the enemy must be added to
    // NeedsAimEnemy.
    if (!aim && NeedsAimEnemy(row)) {
      e.LogError(std::string("'") + core::KindOf(champ).objectName + "': the " +
                 FieldName(row.from) + " row needs an aim enemy");
      continue;
    }
    // A copy for this row, so its offset does not carry over to the next one.
    engine::Vec3 at = row.at == Row::At::Champion ? own : enemyAt;
    at.x += row.offset.x;
    at.y += row.offset.y;
    engine::Quat rotation = core::G(e).zeroRotation;
    switch (row.turn) {
      case Row::Turn::Zero:
        break;
      case Row::Turn::Own:
        rotation = ownRotation;
        break;
      case Row::Turn::Facing:
        rotation = core::FacingRotation(own, enemyAt);
        break;
      case Row::Turn::FacingPlus90:
        rotation = core::FacingRotation(own, enemyAt, 90.0f);
        break;
      case Row::Turn::FacingMinus90:
        rotation = core::FacingRotation(own, enemyAt, -90.0f);
        break;
    }
    engine::Handle<engine::GameObject> made =
        row.made == Row::Made::Locally ? core::CreateLocally(e, *original, at, rotation)
                                       : core::CreateForAllPlayers(*this, *original, at, rotation);
    // Creation may yield nothing; there is then no object to arm or attach.
    if (!made) continue;
    switch (row.arms) {
      case Row::Arms::None:
        break;
      case Row::Arms::Tower:
        core::Arm(made, *this, nullptr);
        break;
      case Row::Arms::TowerTarget:
        core::Arm(made, *this, aim);
        break;
      case Row::Arms::TowerThenTarget:
        // The champion is set now and the target after the loop. For Buldar's skill the order is
        // projectile, effect, then the projectile's target.
        if (core::ArrowBase* a = core::Arm(made, *this, nullptr)) aimLater.emplace_back(a);
        break;
      case Row::Arms::TravelTarget:
        if (auto* travel = made->GetComponent<BuldarUltimateEffect>()) {
          travel->target = aim->handle();
        } else {
          // The object stays in the scene without a target; only the missing component is
          // reported.
          e.LogError(std::string("'") + made->name() + "' carries no travelling effect");
        }
        break;
    }
    if (row.parent == Row::Parent::AimEnemy) made->transform().SetParent(aim, true);
  }
  // The list is filled only by rows that need an aim enemy, so `aim` is not null whenever this
  // body runs.
  for (const auto& a : aimLater)
    if (a) a->SetTarget(aim->handle());
}

}  // namespace champions
