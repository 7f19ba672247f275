// The projectile base: every projectile and strike that a champion fires. On its own it is the
// plain basic-attack projectile: it flies to one enemy, hits it at ratio 1 with the on-hit item
// of its champion, and goes. The roster's skill and ultimate projectiles derive from it and
// reuse its fields, its creation, its position stream and SkillItemEffect. Two small subclasses
// are the item projectiles: Felwick (the extra bolt of 펠윅의허리케인) and VoltakDagger (the
// strike of 볼타크의단검).
//
// Only the player who fired a projectile simulates it. In a two-player battle the other
// player's copy of a networked projectile glides toward the positions the owner streams and
// never hits anything.
//
// A projectile ends without a hit when its champion is gone (sold, merged) or its target is no
// longer a live enemy (gone, dying, escaped): nothing of such a shot reaches an enemy, neither
// the hit nor the item effect nor the shared hit counter.
//
// Physics queries return colliders in registration order (engine/physics.h): enemies that came
// onto the field earlier come first. That order decides which two enemies get the bolts of
// 펠윅의허리케인 and which five a dagger strike hits.
#pragma once

#include <cstdint>

#include "engine/engine.h"
#include "engine/network.h"

namespace core {

class Battle;

class EnemyBase;
class TowerBase;

// A pair of integers set on a template.
struct IntPair {
  int32_t x = -1;
  int32_t y = -1;
};

// The enemy component of `o` while it is a live enemy: present, not dying, not escaped; null
// otherwise (and for a null object).
EnemyBase* LiveEnemy(const engine::GameObject* o);

class ArrowBase : public engine::Behaviour {
  RANDEF_COMPONENT(ArrowBase, engine::Behaviour)
 public:
  // The item effect templates of the battle manager's `itemEffects`, by entry.
  static constexpr size_t kDaggerEffect = 0;
  static constexpr size_t kFelwickEffect = 1;
  static constexpr size_t kFrostEffect = 2;

  // ---- fields, in declaration order ----
  // Units per tick on the template; creation multiplies it by 30 (units per second after).
  float speed = 0.0f;
  engine::Handle<engine::GameObject> hitEffect;  // created where a subclass strikes
  engine::Handle<TowerBase> tower;               // the champion that fired
  engine::Handle<engine::GameObject> target;     // the enemy aimed at
  // x: the champion index whose skin re-dresses the projectile online, y: the replacement
  // part of the skin variant; x = -1: never re-dressed. Only networked templates may set x.
  IntPair skinIndex;
  engine::Vec3 targetPos{};  // the last position the owner streamed

  static void Describe(engine::Describer<ArrowBase>& d);

  // ---- write-only properties (set by the creator right after creating the projectile) ----
  void SetTower(engine::Handle<TowerBase> t) { tower = std::move(t); }
  void SetTarget(engine::Handle<engine::GameObject> t) { target = std::move(t); }

  // The frost burst of a skill hit (얼어붙은건틀렛): every enemy within 1 of the projectile
  // gets a burst at the projectile's position and a slow of 90 ticks. Nothing when `all`.
  void SkillItemEffect(bool all);

  // ---- engine callbacks ----
  void Awake() override;   // creation, every subclass included
  void Update() override;  // the plain projectile's flight and hit
  // The one position stream of every projectile: the owner writes its position, the other
  // player's copy stores it in `targetPos` (a non-finite position is refused).
  void Serialize(engine::Stream& stream) final;

  // ---- helpers for the subclasses and the roster ----
  // The live battle manager, or null.
  Battle* Manager() const;
  // The battle is paused or over: every projectile stands still.
  bool Frozen() const;
  // A two-player battle.
  bool Multi() const;
  // The other player's networked copy: it only follows the stream.
  bool IsRemoteCopy() const;
  // The arrival test: a collider of `target` contains the projectile's position.
  bool Arrived() const;
  // One step toward the target's position, in the plane (z becomes 0).
  void StepTowardTarget();
  // On the other player's networked copy: one step toward the streamed position (in three
  // dimensions), and true; false on the owner's copy, which simulates.
  bool FollowStream();
  // Removed for all players when it is networked in a two-player battle, else locally.
  void End();
  // Removed on this side only.
  void EndLocally();
  // Creates item effect template `entry` of the battle manager locally; an empty handle (and
  // an error line) when the battle has no such template.
  engine::Handle<engine::GameObject> CreateItemEffect(size_t entry, engine::Vec3 position,
                                                      engine::Quat rotation);

 private:
  // The online re-dress by the owner's skin.
  void Redress();
  // The on-hit item of the champion's weapon; returns the ratio of this hit.
  float ApplyOnHitItem();
  void SpawnFelwickBolts();
};

// The extra bolt of 펠윅의허리케인: local, flies to its enemy and hits it at ratio 0.7.
class Felwick : public ArrowBase {
  RANDEF_COMPONENT(Felwick, ArrowBase)
 public:
  void Update() override;
};

// The strike of 볼타크의단검: local; on its first unpaused frame it hits up to five enemies
// within 1.25 at ratio 1.4, each with a hit effect, and goes.
class VoltakDagger : public ArrowBase {
  RANDEF_COMPONENT(VoltakDagger, ArrowBase)
 public:
  static constexpr float kRadius = 1.25f;
  static constexpr int32_t kMaxStrikes = 5;
  static constexpr float kRatio = 1.4f;

  int32_t count = 0;  // enemies struck so far

  static void Describe(engine::Describer<VoltakDagger>& d);
  void Update() override;
};

}  // namespace core
