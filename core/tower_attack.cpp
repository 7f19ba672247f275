// The champion's basic attack and the pieces that every attack operation of the roster shares.
#include "core/tower_attack.h"

#include <cmath>

#include "core/arrow_base.h"
#include "core/global.h"
#include "core/tower_base.h"
#include "engine/network.h"

namespace core {

bool ActsOnSwing(const TowerBase& t) {
  return !t.Multi() || t.IsMine();
}

engine::GameObject* AimEnemy(const TowerBase& t) {
  // The attack cycle sets `tempTarget` when a swing starts, so the shot goes to the enemy the
  // swing began on even if the search has since changed `target`.
  if (t.tempTarget && LiveEnemy(t.tempTarget.get())) return t.tempTarget.get();
  return t.target ? t.target.get() : nullptr;
}

float FacingAngle(engine::Vec3 from, engine::Vec3 to) {
  // The x difference comes first, so the angle is measured from the vertical. For an enemy up and
  // to the right by equal amounts, atan2(-1, -1) is -135 degrees, and the negative factor makes it
  // 135.
  const float theta = std::atan2(from.x - to.x, from.y - to.y);
  return theta * -180.0f / 3.1415927f;
}

engine::Quat FacingRotation(engine::Vec3 from, engine::Vec3 to, float added) {
  return engine::Quat::Euler(0.0f, 0.0f, FacingAngle(from, to) + added);
}

std::string NetworkName(const engine::GameObject& original, Champion c) {
  return original.name() + std::to_string(ChampionIndex(c));
}

engine::Handle<engine::GameObject> CreateLocally(engine::Engine& e,
                                                 const engine::GameObject& original,
                                                 engine::Vec3 position, engine::Quat rotation) {
  return e.Instantiate(original, position, rotation);
}

engine::Handle<engine::GameObject> CreateForAllPlayers(const TowerBase& firing,
                                                       const engine::GameObject& original,
                                                       engine::Vec3 position,
                                                       engine::Quat rotation) {
  engine::Engine& e = *firing.engine();
  if (!firing.Multi()) return e.Instantiate(original, position, rotation);
  // Online the original supplies only its name, so the template must be known to the network under
  // exactly this NetworkName.
  return e.network().Instantiate(NetworkName(original, firing.champ), position, rotation);
}

ArrowBase* Arm(const engine::Handle<engine::GameObject>& o, TowerBase& t,
               engine::GameObject* enemy) {
  if (!o) return nullptr;
  auto* arrow = o->GetComponent<ArrowBase>();
  if (!arrow) {
    t.engine()->LogError("'" + o->name() + "' carries no projectile");
    return nullptr;
  }
  arrow->SetTower(t.handle<TowerBase>());
  // With no enemy given, the projectile keeps whatever target it already has.
  if (enemy) arrow->SetTarget(enemy->handle());
  return arrow;
}

engine::Handle<ArrowBase> FireBasicAttack(TowerBase& t) {
  // Tested before anything is created: online both copies play the swing, and without this each
  // would fire its own shot.
  if (!ActsOnSwing(t)) return {};
  engine::GameObject* aim = AimEnemy(t);
  if (!aim || !t.arrow) return {};
  engine::Engine& e = *t.engine();
  const engine::Vec3 enemyAt = aim->transform().position();
  engine::Handle<engine::GameObject> shot;
  // A ranged shot starts at the champion, turned toward the enemy, and exists for every player.
  // Both melee forms appear directly on the enemy and differ only in rotation; online they exist
  // on the owner's side alone.
  switch (KindOf(t.champ).basicAttack) {
    case BasicAttackForm::Ranged: {
      const engine::Vec3 from = t.transform().position();
      shot = CreateForAllPlayers(t, *t.arrow, from, FacingRotation(from, enemyAt));
      break;
    }
    case BasicAttackForm::Melee:
      shot = CreateLocally(e, *t.arrow, enemyAt, G(e).zeroRotation);
      break;
    case BasicAttackForm::MeleeOwnRotation:
      shot = CreateLocally(e, *t.arrow, enemyAt, t.transform().rotation());
      break;
  }
  // An empty `shot` passes through Arm as null and becomes the empty handle below.
  ArrowBase* arrow = Arm(shot, t, aim);
  return arrow ? engine::Handle<ArrowBase>(arrow) : engine::Handle<ArrowBase>();
}

void TowerBase::Attack() {
  FireBasicAttack(*this);
}

}  // namespace core
