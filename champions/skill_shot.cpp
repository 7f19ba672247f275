/*
 * Carries a projectile from creation to its end: Awake fetches the numbers of its class, then each
 * frame the Update of its shape either moves it or strikes and ends it. Strikes come down to
 * SkillHit followed by Afflict, which read the row and the firing champion. Area shapes get there
 * through Burst, which calls the virtual Struck after each enemy; single-target shapes strike the
 * target alone.
 */
#include "champions/skill_shot.h"

#include <cmath>
#include <vector>

#include "core/enemy_base.h"
#include "core/enums.h"
#include "core/global.h"
#include "core/tower_attack.h"
#include "core/tower_base.h"
#include "engine/network.h"
#include "engine/physics.h"

namespace champions {

namespace {

// The tome item turns every skill hit into a critical roll with this many extra points.
constexpr int32_t kTomeCriticalBonus = 30;

}  // namespace

// Mirrors the branches of the Update methods and of Struck, and has to change with them.
// AreaStrike with Target gives false, for example, because that shape never looks at a target.
bool ShapeTakes(Shape s, HitEffectAt at) {
  if (at == HitEffectAt::None) return true;
  switch (s) {
    case Shape::AreaStrike:
      return at == HitEffectAt::Own || at == HitEffectAt::PerEnemy ||
             at == HitEffectAt::ChildOfEach;
    case Shape::AreaHoming:
      return at == HitEffectAt::Target || at == HitEffectAt::Own || at == HitEffectAt::PerEnemy ||
             at == HitEffectAt::ChildOfEach;
    case Shape::SingleHoming:
      return at == HitEffectAt::Target || at == HitEffectAt::Own ||
             at == HitEffectAt::ChildOfTarget;
    case Shape::SingleStrike:
      return at == HitEffectAt::Target || at == HitEffectAt::OnMiss;
  }
  return false;
}

ShotTable& ShotTable::Of(engine::Engine& e) {
  return e.Ext<ShotTable>();
}

const ShotRow* ShotTable::Find(std::string_view className) const {
  auto it = rows_.find(className);
  return it == rows_.end() ? nullptr : &it->second;
}

// Grade 3 with factor 50 gives about 52.5 ticks, or 52 when truncated. The cut falls on the double
// product, so a value that is whole on paper can land just below it and lose a tick; keep the
// types as they are.
float DebuffTicks(int32_t grade, float factor, bool truncated) {
  if (truncated)
    return static_cast<float>(
        std::trunc((static_cast<double>(grade) * 0.15 + 0.6) * static_cast<double>(factor)));
  return (static_cast<float>(grade) * 0.15f + 0.6f) * factor;
}

// Climbs from the class itself through its bases and stops at the first shape, so QuiselleUltimate
// gives AreaStrike. When no shape is found, the output argument keeps its old value.
bool ShapeOfClass(const engine::TypeInfo& type, Shape& shape) {
  for (const engine::TypeInfo* t = &type; t; t = t->base) {
    if (t == &AreaStrike::StaticType()) {
      shape = Shape::AreaStrike;
    } else if (t == &AreaHoming::StaticType()) {
      shape = Shape::AreaHoming;
    } else if (t == &SingleHoming::StaticType()) {
      shape = Shape::SingleHoming;
    } else if (t == &SingleStrike::StaticType()) {
      shape = Shape::SingleStrike;
    } else {
      continue;
    }
    return true;
  }
  return false;
}

// ---- what the shapes share ----

void SkillShot::Awake() {
  ArrowBase::Awake();
  // Looked up by the concrete class, so QuiselleSkill and SerwenSkill have separate rows although
  // both are SingleHoming.
  const ShotRow* row = ShotTable::Of(*engine()).Find(Type().name);
  hasRow_ = row != nullptr;
  if (row) {
    // A copy, so the table must be filled before the projectile awakes; a later Set does not reach
    // it.
    row_ = *row;
  } else {
    engine()->LogError("'" + Type().name + "' has no row in the projectile table");
  }
}

const ShotRow* SkillShot::RowOrEnd() {
  if (hasRow_) return &row_;
  End();
  return nullptr;
}

float SkillShot::SkillRatio() const {
  if (tower.empty()) return 0.0f;
  // The bonus as a float, divided as a float (4 / 3 = 1.333...; a divisor of 1 keeps it).
  return static_cast<float>(tower->SynergySkillDamage()) / row_.divisor +
         static_cast<float>(row_.n);
}

void SkillShot::Strike(core::EnemyBase& enemy, bool truncated, float factor) {
  if (tower.empty()) return;
  StrikeAtRatio(enemy, SkillRatio(), truncated, factor);
}

void SkillShot::StrikeAtRatio(core::EnemyBase& enemy, float ratio, bool truncated, float factor) {
  if (tower.empty()) return;
  // A gone champion's hit does nothing (the hit tests it); its debuff still lands with the
  // grade it had.
  SkillHit(enemy, ratio);
  Afflict(enemy, truncated, factor);
}

// The show callback runs in either order, even when there is no champion and the strike itself
// does nothing.
void SkillShot::StrikeAndShow(core::EnemyBase& enemy, const std::function<void()>& show) {
  if (!row_.effectBeforeDebuff) {
    Strike(enemy, false);
    show();
    return;
  }
  if (!tower.empty()) SkillHit(enemy, SkillRatio());
  show();
  Afflict(enemy, false);
}

void SkillShot::SkillHit(core::EnemyBase& enemy, float ratio) {
  if (tower.empty()) return;
  const core::TowerBase& t = *tower;
  const core::Item* weapon = t.Weapon().get();
  // The row wins over the item: a bonus of 0 is still a critical roll, with 0 extra points and not
  // 30, even when the champion holds the tome.
  if (row_.criticalBonus >= 0) {
    enemy.HitWithCritical(tower, ratio, row_.criticalBonus);
  } else if (weapon && weapon->kind == core::ItemKind::Dranomium) {
    enemy.HitWithCritical(tower, ratio, kTomeCriticalBonus);
  } else {
    enemy.Hit(tower, ratio);
  }
}

void SkillShot::Afflict(core::EnemyBase& enemy, bool truncated, float factor) {
  if (tower.empty()) return;
  const core::TowerBase& t = *tower;
  if (row_.poisonTicks > 0) enemy.Poison(row_.poisonTicks, tower, row_.poisonRatio);
  // A negative factor means none was given and selects the row's. Zero counts as given and yields
  // zero ticks.
  if (row_.debuff >= 0)
    enemy.Debuff(tower, row_.debuff,
                 DebuffTicks(t.Grade(), factor < 0.0f ? row_.factor : factor, truncated));
}

void SkillShot::Struck(core::EnemyBase& enemy, engine::Vec3 where) {
  if (row_.hitEffect == HitEffectAt::PerEnemy) ShowHitEffect(where);
  if (row_.hitEffect == HitEffectAt::ChildOfEach) ShowHitEffect(where, &enemy.gameObject());
}

int SkillShot::Burst(bool truncated, float factor) {
  const engine::Vec3 at = transform().position();
  // Hits send calls and may kill: pick the enemies before the first hit.
  std::vector<engine::Handle<core::EnemyBase>> struck;
  for (const engine::Collider2D* c : engine()->physics().OverlapCircleAll(at.xy(), row_.radius))
    if (c->gameObject().name() == "Enemy")
      if (core::EnemyBase* e = core::LiveEnemy(&c->gameObject())) struck.emplace_back(e);
  int n = 0;
  for (const auto& e : struck) {
    // An earlier hit of this loop may have removed or killed this enemy; it is then neither struck
    // nor counted.
    if (!e || e->dead) continue;
    const engine::Vec3 where = e->transform().position();
    Strike(*e, truncated, factor);
    // Tests the handle, not the dead flag: an enemy killed by this hit still gets its effects
    // while its object exists.
    if (e) Struck(*e, where);
    ++n;
  }
  return n;
}

core::EnemyBase* SkillShot::ArrivedEnemy() const {
  return Arrived() ? core::LiveEnemy(target.get()) : nullptr;
}

void SkillShot::ShowHitEffect(engine::Vec3 at, engine::GameObject* parent) {
  ShowEffect(hitEffect, at, core::G(*engine()).zeroRotation, parent);
}

void SkillShot::ShowEffect(const engine::Handle<engine::GameObject>& effect, engine::Vec3 at,
                           engine::Quat rotation, engine::GameObject* parent) {
  if (!effect) return;
  engine::Engine& e = *engine();
  engine::Handle<engine::GameObject> o;
  // The network name is built from the champion's kind, so without a champion the effect is
  // created locally, even in a multiplayer game.
  if (Multi() && !tower.empty()) {
    o = e.network().Instantiate(core::NetworkName(*effect, tower->champ), at, rotation);
  } else {
    o = e.Instantiate(*effect, at, rotation);
  }
  if (o && parent) o->transform().SetParent(parent, true);
}

// ---- A: the instant area strike ----

void AreaStrike::Update() {
  if (Frozen()) return;
  const ShotRow* row = RowOrEnd();
  if (!row) return;
  // The count goes unused: the effect at its own position and the item effect follow even when no
  // enemy was in range.
  Burst(false);
  if (row->hitEffect == HitEffectAt::Own) ShowHitEffect(transform().position());
  SkillItemEffect(false);
  End();
}

// ---- B: the homing area projectile ----

void AreaHoming::Update() {
  if (Frozen()) return;
  const ShotRow* row = RowOrEnd();
  if (!row) return;
  if (!tower) {
    End();
    return;
  }
  const bool lost = !core::LiveEnemy(target.get());
  if (!lost && !Arrived()) {
    StepTowardTarget();
    return;
  }
  // Reached: the truncated duration, the effect at the target. Lost: where it stands.
  const engine::Vec3 own = transform().position();
  // The target is read only when it is not lost, and before the burst, which may kill it.
  const engine::Vec3 at = lost ? own : target->transform().position();
  // Passing -1 selects the row's factor. A lost target with a lostFactor of 40 uses 40; with 0 it
  // falls back to the row's factor. Only an arrival truncates.
  Burst(!lost, lost && row->lostFactor > 0.0f ? row->lostFactor : -1.0f);
  if (row->hitEffect == HitEffectAt::Target) ShowHitEffect(at);
  if (row->hitEffect == HitEffectAt::Own) ShowHitEffect(own);
  SkillItemEffect(false);
  End();
}

// ---- C: the homing single-target projectile ----

void SingleHoming::Update() {
  // When FollowStream returns true, the frame ends here with no step and no strike.
  if (Frozen() || FollowStream()) return;
  const ShotRow* row = RowOrEnd();
  if (!row) return;
  core::EnemyBase* enemy = core::LiveEnemy(target.get());
  if (!tower || !enemy) {
    End();
    return;
  }
  if (!Arrived()) {
    StepTowardTarget();
    return;
  }
  const engine::Vec3 at = enemy->transform().position();
  StrikeAndShow(*enemy, [&] {
    switch (row->hitEffect) {
      case HitEffectAt::Target:
        ShowHitEffect(at);
        break;
      case HitEffectAt::Own:
        ShowHitEffect(transform().position());
        break;
      case HitEffectAt::ChildOfTarget:
        // The target is asked for again after the damage; if it gives null by then, the effect
        // stays in place without a parent.
        ShowHitEffect(at, target.get());
        break;
      default:
        break;
    }
  });
  SkillItemEffect(false);
  End();
}

// ---- D: the instant single-target strike ----

void SingleStrike::Update() {
  if (Frozen()) return;
  const ShotRow* row = RowOrEnd();
  if (!row) return;
  // A target that is dead or not reached takes the miss branch.
  if (core::EnemyBase* enemy = ArrivedEnemy()) {
    const engine::Vec3 at = enemy->transform().position();
    Strike(*enemy, false);
    if (row->hitEffect == HitEffectAt::Target) ShowHitEffect(at);
    SkillItemEffect(false);
  } else if (row->hitEffect == HitEffectAt::OnMiss) {
    ShowHitEffect(transform().position());
  }
  End();
}

}  // namespace champions
