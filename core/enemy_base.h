// The one class of every enemy: minions, semi-bosses, bosses, the stage's last boss, jungle
// monsters and the dragon's monsters. An enemy walks the looping path by turning at path
// points, carries the debuff timers and the HP that hits reduce, may spawn children, may escape
// when it is a jungle monster, and on death pays its rewards and leaves the field.
//
// In a two-player battle the host creates the enemies as networked objects and owns them: only
// the owner moves them, counts their timers and reacts to path points; the other player's copy
// follows the owner's state stream. Hits are computed on the side of the player whose champion
// strikes and reach everyone as the remote calls "SetHP", "Die", "SetDebuff", "Airborn" and
// "RefreshIcon" (damage.cpp).
//
// Remote calls are outside input. "Die" credits a kill only to player 0 or 1 (the death still
// runs); "SetDebuff" ignores an index outside 0 to 2 or a duration that is not finite;
// "Airborn" ignores a duration that is not above 0 (or not finite); "SetStaticValues" refuses a
// maximum HP below 1; the stream takes exactly three finite timers. Once an enemy is dead
// (`dead`), hits, debuffs, poison and marks leave it alone and send nothing.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/enums.h"
#include "core/masked.h"
#include "engine/animation.h"
#include "engine/math.h"
#include "engine/network.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/routine.h"

namespace core {

class Battle;

class TowerBase;
class TobrinMark;

class EnemyBase : public engine::Behaviour {
  RANDEF_COMPONENT(EnemyBase, engine::Behaviour)
 public:
  // Debuff timer indices.
  static constexpr int kStun = 0;
  static constexpr int kSlow = 1;
  static constexpr int kAirborne = 2;
  // The enemy count at which the run is lost.
  static constexpr int kEnemyLimit = 40;

  // ---- fields, in declaration order ("template": set on the enemy's template) ----
  int32_t maxHp = 1;   // plain; the spawner may raise it past the level table
  float speed = 0.0f;  // template: units per tick; x 30 at creation, then units per second
  // Debuff tolerance in percent, written by the spawner (0 until then).
  MaskedInt debuffValdoon = MaskedInt::Of(0);
  engine::Handle<engine::GameObject> hpMask;  // fill of the health bar: x scale HP / maxHp
  engine::Handle<engine::TextMesh> timeText;  // remaining seconds of a jungle monster, or none
  bool lastBoss = false;
  bool boss = false;
  bool semiBoss = false;
  bool magician = false;                           // debuff tolerance fixed at 100
  bool divide = false;                             // splits into children on death
  bool mother = false;                             // spawns children periodically
  engine::Handle<engine::GameObject> spawnObject;  // the child's template
  MaskedInt spawnCount;                            // plain on the template, masked at creation
  float spawnCooldown = 10.0f;                     // seconds
  float spawnCoolTimer = 0.0f;                     // seconds
  bool drop = false;                               // drops a random basic item on death
  bool jungle = false;                             // jungle monster
  // -1: the battle's common death sound; otherwise an index into the jungle sounds.
  int32_t dieSound = -1;
  MaskedInt hp;
  bool dead = false;
  engine::Handle<engine::Rigidbody2D> selfRigidbody2D;
  engine::Handle<engine::BoxCollider2D> selfCollider;
  engine::Handle<engine::Animator> selfAnimator;
  std::vector<engine::Handle<engine::SpriteRenderer>> selfSpriteRenderers;
  MaskedInt index;  // the last path point passed; -1 before the first
  Look look = Look::Left;
  Direction direction = Direction::Bottom;
  std::array<float, 3> debuff{};          // ticks: 0 stun, 1 slow, 2 airborne; active while above 0
  int32_t poisonCount = 0;                // poison processes running on this player's side
  engine::Handle<TobrinMark> tobrinMark;  // the mark Tobrin's skill left, or none
  float lifeTime = 0.0f;                  // ticks left for a jungle monster
  engine::Vec3 targetPos{};               // last position received from the owner's stream
  // Ours: the escape of a jungle monster has run (it runs once).
  bool escaped = false;

  // Offset of the card bonus text from the enemy.
  static constexpr engine::Vec2 damageOffsetVector{0.25f, -0.05f};

  static void Describe(engine::Describer<EnemyBase>& d);

  // ---- masked properties ----
  int32_t HP() const { return hp.Get(); }
  void SetHPValue(int32_t v) { hp.Set(v < 0 ? 0 : v); }
  int32_t Index() const { return index.Get(); }
  void SetIndex(int32_t v) { index.Set(v); }
  int32_t SpawnCount() const { return spawnCount.Get(); }
  void SetSpawnCount(int32_t v) { spawnCount.Set(v); }
  int32_t DebuffValdoon() const { return debuffValdoon.Get(); }
  void SetDebuffValdoon(int32_t v) { debuffValdoon.Set(v); }

  // ---- engine callbacks ----
  void Awake() override;  // creation
  void Update() override;
  void OnTriggerEnter2D(engine::Collider2D& other) override;
  void Serialize(engine::Stream& stream) override;

  // ---- movement, children and death (enemy_base.cpp) ----
  // Death in a one-player battle.
  void Die();
  // Remote-call target "Die": `index` is the player credited with the kill (0 the host, 1 the
  // second player); any other index credits nobody, and the death still runs.
  void Die(int32_t index);
  // Creates one child of `spawnObject` here.
  void SpawnChild();
  // Spreads a new enemy out: moves it by moveVector x frame time each frame (its collider's
  // offset back by half of that) until `sum` reaches 0.2 s.
  engine::Routine PositionAdjust(engine::Vec3 moveVector, float sum);
  // Sends "SetStaticValues"(maxHP, debuffValdoon) and then "SetHP"(maxHP) to all players;
  // `debuffValdoon` travels as stored (masked).
  void SetStaticValuesCall(int32_t maxHP, int32_t debuffValdoon);
  // Remote-call target: stores both values as received; a maximum HP below 1 is refused.
  void SetStaticValues(int32_t maxHP, int32_t debuffValdoon);
  // Remote-call target: re-tints the enemy (poison over slow over stun).
  void RefreshIcon();
  // Remote-call target: a jungle monster escapes (once).
  void RemoveJungle();

  // ---- damage and status effects (damage.cpp) ----
  void Hit(engine::Handle<TowerBase> tower, float damageRatio);
  void HitWithCritical(engine::Handle<TowerBase> tower, float damageRatio, int32_t bonus);
  // Sets the carried mark off (called by Hit and HitWithCritical).
  void MarkHit();
  void SunfireHit(engine::Handle<TowerBase> tower);
  void PoisonHit(engine::Handle<TowerBase> tower, float damageRatio);
  // Remote-call target "SetHP"; called directly in a one-player battle.
  void SetHP(int32_t value);
  // index: 0 stun, 1 slow, 2 airborne; duration in ticks.
  void Debuff(engine::Handle<TowerBase> tower, int32_t index, float duration);
  // Remote-call target "SetDebuff".
  void SetDebuff(int32_t index, float duration);
  // Remote-call target "Airborn"; called directly in a one-player battle.
  void Airborn(float duration);
  engine::Routine DelayedHit(engine::Handle<TowerBase> tower, float ratio);
  void Poison(int32_t duration, engine::Handle<TowerBase> tower, float damageRatio);
  engine::Routine PoisonProcess(int32_t duration, engine::Handle<TowerBase> tower,
                                float damageRatio);
  void SetTobrinMark(engine::Handle<TobrinMark> mark);

  // ---- helpers ----
  // Whether debuff timer `i` is active.
  bool DebuffActive(int i) const { return debuff[static_cast<size_t>(i)] > 0.0f; }
  // The live battle manager, or null.
  Battle* Manager() const;
  // The level of mastery `i`; 0 with no mastery record.
  int32_t MasteryLevel(int i) const;

 private:
  enum class HitKind { Normal, Mark, Sunfire, Poison };
  // The one formula of every hit; `kind` picks the variant's steps.
  void DealHit(const engine::Handle<TowerBase>& tower, float ratio, int32_t bonus, HitKind kind);
  // The network identity that remote calls go through in a two-player battle; null in a
  // one-player battle, where every call is made here directly.
  engine::NetworkView* RemoteView() const;
  // Owned by the local player (always in a one-player battle).
  bool Mine() const;
  // "RefreshIcon" to all players in a two-player battle, else RefreshIcon() here.
  void Retint();
  void TurnBody();
  void ShowEnemyCount(Battle& m) const;
  void RemoveFromEnemyList(Battle& m);
  // The death's steps, once `dead` has been tested.
  void RunDeath();
};

// The HP factor of an enemy past the end of the level table (level > rows):
// 1 + (a + b / 10 x k) x n with n = level - rows and k = (level - rows - 1) / 10 (integer
// division), in floats; a and b are the normal (`currectionValue1`, `currectionValue2`) or the
// boss (`currectionValue3`, `currectionValue4`) coefficients of the battle manager.
float PastTableHpFactor(int32_t level, int32_t rows, float a, float b);

}  // namespace core
