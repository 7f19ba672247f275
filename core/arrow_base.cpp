/*
 * Moves projectiles from a champion to their target, deals the hit there and applies the on-hit
 * effect of the champion's weapon. Each frame the plain projectile stops if the battle is over,
 * follows the network stream if it is a remote copy, and otherwise flies, hits and ends. Some
 * weapons make further projectiles from the battle's item effect templates: Felwick flies like its
 * base but with a fixed ratio, while VoltakDagger strikes an area at once. The hit counter that
 * these weapons use is kept on the tower, so it outlasts the single projectile.
 */
#include "core/arrow_base.h"

#include <array>
#include <string>

#include "core/battle.h"
#include "core/enemy_base.h"
#include "core/enums.h"
#include "core/global.h"
#include "core/skin_dress.h"
#include "core/skin_system.h"
#include "core/tower_attack.h"
#include "core/tower_base.h"
#include "engine/physics.h"

namespace core {

namespace {

// 펠윅의허리케인: bolts toward other enemies this close to the hit, at most this many.
constexpr float kFelwickRadius = 1.25f;
constexpr size_t kFelwickBolts = 2;
constexpr float kFelwickRatio = 0.7f;
// 하벤로의격노검: every third hit at this ratio.
constexpr int32_t kHavenloEvery = 3;
constexpr float kHavenloRatio = 3.0f;
// 볼타크의단검: the seventh hit sets off a strike.
constexpr int32_t kVoltakEvery = 7;
// 얼어붙은건틀렛: a slow of this many ticks (before tolerance) within this radius.
constexpr float kFrostRadius = 1.0f;
constexpr float kFrostTicks = 90.0f;

// Enemies are recognised by object name, so renaming their objects would hide them from the area
// queries below.
bool IsEnemyObject(const engine::Collider2D* c) {
  return c && !c->gone() && c->gameObject().name() == "Enemy";
}

}  // namespace

// Tells whether an enemy can still be hit. One that is dead or has escaped may still have its
// object, so a live handle alone is not enough; null is accepted and gives null.
EnemyBase* LiveEnemy(const engine::GameObject* o) {
  if (!o || o->destroyed()) return nullptr;
  auto* e = o->GetComponent<EnemyBase>();
  return e && !e->gone() && !e->dead && !e->escaped ? e : nullptr;
}

void ArrowBase::Describe(engine::Describer<ArrowBase>& d) {
  d.Field("speed", &ArrowBase::speed)
      .Field("hitEffect", &ArrowBase::hitEffect)
      .Field("tower", &ArrowBase::tower)
      .Field("target", &ArrowBase::target)
      .Field("targetPos", &ArrowBase::targetPos);
}

void VoltakDagger::Describe(engine::Describer<VoltakDagger>& d) {
  d.Field("count", &VoltakDagger::count);
}

// ---- helpers ----

Battle* ArrowBase::Manager() const {
  // Without an engine there is no shared state to ask. Callers take a null battle as neither over
  // nor multiplayer.
  if (!engine()) return nullptr;
  const auto& m = G(*this).ingameManager;
  return m.alive() ? m.get() : nullptr;
}

bool ArrowBase::Frozen() const {
  const Battle* m = Manager();
  return m && m->gameOver;
}

bool ArrowBase::Multi() const {
  const Battle* m = Manager();
  return m && m->multi;
}

bool ArrowBase::IsRemoteCopy() const {
  const auto* view = GetComponent<engine::NetworkView>();
  return Multi() && view && view->isNetworked() && !view->IsMine();
}

// Arrival means that the projectile's position lies inside a collider of the target, so it hits at
// the edge and not at the centre. Other enemies on the way are ignored because the object itself
// is compared.
bool ArrowBase::Arrived() const {
  if (!target) return false;
  const engine::GameObject* goal = target.get();
  for (const engine::Collider2D* c :
       engine()->physics().OverlapPointAll(transform().position().xy()))
    if (&c->gameObject() == goal) return true;
  return false;
}

void ArrowBase::StepTowardTarget() {
  engine::Transform& t = transform();
  engine::Vec2 to = target->transform().position().xy();
  t.SetPosition(engine::MoveTowards(t.position().xy(), to, speed * engine()->deltaTime()));
}

// Returns true when the stream drives this projectile. The caller must then stop, so that a remote
// copy neither hits nor ends the projectile itself.
bool ArrowBase::FollowStream() {
  if (!IsRemoteCopy()) return false;
  engine::Transform& t = transform();
  t.SetPosition(engine::MoveTowards(t.position(), targetPos, speed * engine()->deltaTime()));
  return true;
}

void ArrowBase::End() {
  const auto* view = GetComponent<engine::NetworkView>();
  if (Multi() && view && view->isNetworked()) {
    engine()->network().Destroy(&gameObject());
  } else {
    EndLocally();
  }
}

void ArrowBase::EndLocally() {
  engine()->Destroy(&gameObject());
}

// Creates the effect through the engine and not through the network, which is why Felwick and
// VoltakDagger finish with EndLocally. On a missing template it logs an error and returns an empty
// handle, so callers test the result before using it.
engine::Handle<engine::GameObject> ArrowBase::CreateItemEffect(size_t entry, engine::Vec3 position,
                                                               engine::Quat rotation) {
  Battle* m = Manager();
  if (!m || entry >= m->itemEffects.size() || m->itemEffects[entry].empty()) {
    engine()->LogError("item effect " + std::to_string(entry) + ": the battle has no template");
    return {};
  }
  return engine()->Instantiate(*m->itemEffects[entry], position, rotation);
}

// ---- creation ----

void ArrowBase::Awake() {
  // Scales the template's speed once; the steps then multiply it by the frame time. A template
  // speed of 0.2 becomes 6 units per second, or 0.12 units in a frame of 0.02 s.
  speed = speed * 30.0f;
  // Starting from its own position keeps a remote copy still until the first streamed position
  // arrives.
  targetPos = transform().position();
  if (Multi() && skinIndex.x != -1) Redress();
}

void ArrowBase::Redress() {
  int32_t kind = -1;
  const ChampParts* v =
      CopyOwnersVariant(Manager(), *this, skinIndex.x, "projectile re-dress", kind);
  if (!v) return;
  const engine::GameObject* part = VariantPart(*v, skinIndex.y);
  if (!part) {
    engine()->LogError("projectile re-dress: skin kind " + std::to_string(kind) + " has no part " +
                       std::to_string(skinIndex.y));
    return;
  }
  // Reached only with both the variant and its part found; in the other cases the projectile keeps
  // the look it was created with.
  DressFrom(gameObject(), *part);
}

// ---- the plain projectile ----

void ArrowBase::Update() {
  if (Frozen() || FollowStream()) return;
  EnemyBase* enemy = LiveEnemy(target.get());
  if (!tower || !enemy) {
    End();
    return;
  }
  // Arrival is tested before moving, so a projectile that steps into its target hits on the next
  // frame.
  if (!Arrived()) {
    StepTowardTarget();
    return;
  }
  // The item comes first because it advances the counter and decides the ratio of this very hit.
  const float ratio = ApplyOnHitItem();
  enemy->Hit(tower, ratio);
  End();
}

float ArrowBase::ApplyOnHitItem() {
  TowerBase& t = *tower;
  const Item* weapon = t.Weapon().get();
  if (!weapon) return 1.0f;
  switch (weapon->kind) {
    case ItemKind::FelwickHurricane:
      t.SetBasicAttack(0);
      SpawnFelwickBolts();
      return 1.0f;
    case ItemKind::HavenloRageblade:
      t.SetBasicAttack(t.BasicAttack() + 1);
      // With the counter at 0, hits one and two return 1 and the third returns 3 and resets it. A
      // counter already past three, left by another weapon, triggers on the next hit.
      if (t.BasicAttack() >= kHavenloEvery) {
        t.SetBasicAttack(0);
        return kHavenloRatio;
      }
      return 1.0f;
    case ItemKind::VoltakDagger:
      t.SetBasicAttack(t.BasicAttack() + 1);
      if (t.BasicAttack() == kVoltakEvery) {
        auto strike =
            CreateItemEffect(kDaggerEffect, transform().position(), G(*this).zeroRotation);
        if (strike)
          if (auto* dagger = strike->GetComponent<ArrowBase>()) dagger->SetTower(tower);
        t.SetBasicAttack(0);
      }
      return 1.0f;
    default:
      return 1.0f;
  }
}

// Takes the first enemies the query returns, not the nearest, and leaves out the one just hit. The
// bolts start at the champion, not at the point of impact.
void ArrowBase::SpawnFelwickBolts() {
  // The query's buffer is reused by the next query: pick the enemies first.
  std::array<engine::GameObject*, kFelwickBolts> picked{};
  size_t n = 0;
  const engine::GameObject* aimed = target.get();
  for (const engine::Collider2D* c :
       engine()->physics().OverlapCircleAll(transform().position().xy(), kFelwickRadius)) {
    if (!IsEnemyObject(c) || &c->gameObject() == aimed) continue;
    picked[n++] = &c->gameObject();
    // Leaving the loop here also keeps `n` within the array.
    if (n == kFelwickBolts) break;
  }
  const engine::Vec3 from = tower->transform().position();
  for (size_t i = 0; i < n; ++i) {
    engine::GameObject& enemy = *picked[i];
    auto bolt =
        CreateItemEffect(kFelwickEffect, from, FacingRotation(from, enemy.transform().position()));
    if (!bolt) continue;
    if (auto* b = bolt->GetComponent<ArrowBase>()) {
      b->SetTower(tower);
      b->SetTarget(enemy.handle());
    }
    engine()->Log("펠윅생성");
  }
}

// ---- the frost burst of skill hits ----

void ArrowBase::SkillItemEffect(bool all) {
  if (all || tower.empty()) return;
  // A strike that does not test its champion still applies the item its champion had.
  const Item* weapon = tower->Weapon().get();
  if (!weapon || weapon->kind != ItemKind::FrozenGauntlet) return;
  const engine::Vec3 at = transform().position();
  // Debuff may start routines and send calls; the query's buffer must not be walked across it.
  std::vector<engine::Handle<EnemyBase>> struck;
  for (const engine::Collider2D* c : engine()->physics().OverlapCircleAll(at.xy(), kFrostRadius))
    if (IsEnemyObject(c))
      if (EnemyBase* e = LiveEnemy(&c->gameObject())) struck.emplace_back(e);
  // Each struck enemy adds one effect, all at the strike's own position. The handle is tested
  // again because an earlier Debuff may have removed the enemy.
  for (const auto& e : struck) {
    CreateItemEffect(kFrostEffect, at, G(*this).zeroRotation);
    if (e) e->Debuff(tower, EnemyBase::kSlow, kFrostTicks);
  }
}

// ---- the stream ----

void ArrowBase::Serialize(engine::Stream& stream) {
  if (stream.IsWriting()) {
    // In place: moving a Value here upsets GCC 12's uninitialised-use warning.
    stream.mutableValues().emplace_back(transform().position());
    return;
  }
  // Receive refuses a missing, mistyped or non-finite value; the last position then stays.
  engine::Vec3 p;
  // Only the goal is stored; FollowStream moves toward it over the next frames, so the copy glides
  // instead of jumping.
  if (stream.Receive(p)) targetPos = p;
}

// ---- Felwick ----

void Felwick::Update() {
  if (Frozen()) return;
  EnemyBase* enemy = LiveEnemy(target.get());
  if (!tower || !enemy) {
    EndLocally();
    return;
  }
  if (Arrived()) {
    // The hit skips ApplyOnHitItem, so a bolt neither advances the champion's counter nor creates
    // more bolts.
    enemy->Hit(tower, kFelwickRatio);
    EndLocally();
  }
  StepTowardTarget();
}

// ---- VoltakDagger ----

void VoltakDagger::Update() {
  if (Frozen()) return;
  // A strike whose champion is gone strikes nothing.
  if (tower) {
    const engine::Vec3 at = transform().position();
    // Hit may query again (and kill): pick the enemies first.
    std::array<engine::Handle<EnemyBase>, kMaxStrikes> picked{};
    size_t n = 0;
    for (const engine::Collider2D* c : engine()->physics().OverlapCircleAll(at.xy(), kRadius)) {
      if (!IsEnemyObject(c)) continue;
      if (EnemyBase* e = LiveEnemy(&c->gameObject())) picked[n++] = engine::Handle<EnemyBase>(e);
      if (n == static_cast<size_t>(kMaxStrikes)) break;
    }
    for (size_t i = 0; i < n; ++i) {
      EnemyBase& e = *picked[i];
      // The position is read before the hit, since the hit may kill the enemy and the effect still
      // needs a place.
      const engine::Vec3 where = e.transform().position();
      e.Hit(tower, kRatio);
      if (hitEffect) engine()->Instantiate(*hitEffect, where, G(*this).zeroRotation);
      ++count;
    }
  }
  EndLocally();
}

}  // namespace core
