// The skill and ultimate projectiles of the champions, by shape. A shape class holds the whole
// algorithm; each named projectile class (HubbokSkill, KestorUltimate, ...) is a thin subclass
// of its shape that declares nothing: its numbers are the row of the projectile table named
// after the class (content/skills.json), which the class reads when it is created.
//
//   A AreaStrike    instant area strike: on its first frame every enemy within R of it
//   B AreaHoming    homing area projectile: flies to its target and bursts with radius R there,
//                   or where it is when the target is lost; removed when its champion is gone
//   C SingleHoming  homing single-target projectile (networked): flies to its target and hits
//                   it alone; removed when its champion or target is gone
//   D SingleStrike  instant single-target strike: on its first frame its target, when one of
//                   the target's colliders is where the strike stands
//
// A hit is the skill ratio SynergySkillDamage / divisor + N of the champion (read when the hit
// lands; the divisor is 1 but for the rows that take a third),
// a critical roll with 30 extra points when the champion holds the tome item (드라노미움), then
// the row's debuff of (Grade x 0.15 + 0.6) x K ticks (in floats; the arrival of shape B
// truncates the same product taken in doubles to whole ticks). After its hits a shape runs
// the frost-burst item effect; a single-target strike that misses does not.
//
// Enemies are found by their object name "Enemy" on a collider, in the physics' query order;
// an enemy whose death already ran this frame (its script goes at the frame's end) is left
// alone: no text, meter credit or debuff on a corpse. Nothing moves or strikes while the
// battle is paused (gameOver).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "core/arrow_base.h"
#include "engine/engine.h"

namespace core {
class EnemyBase;
}  // namespace core

namespace champions {

enum class Shape : int32_t { AreaStrike, AreaHoming, SingleHoming, SingleStrike };

// Where a projectile creates its hit effect (`hitEffect`), always for all players and in the
// zero rotation.
enum class HitEffectAt : int32_t {
  None,
  Target,         // on a hit, at the target (a homing area burst that lost it: at itself)
  Own,            // on a hit, at the projectile's own position
  OnMiss,         // only when a single-target strike misses, at its own position
  PerEnemy,       // at each enemy struck
  ChildOfTarget,  // on a hit, at the target, made a child of it
  ChildOfEach,    // at each enemy struck, made a child of it
};

// One row of the projectile table.
struct ShotRow {
  Shape shape = Shape::AreaStrike;
  float radius = 0.0f;  // R of the area shapes
  int32_t n = 0;        // the skill ratio is SynergySkillDamage / divisor + n
  int32_t debuff = -1;  // -1 none, else core::EnemyBase::kStun, kSlow or kAirborne
  float factor = 0.0f;  // K: the debuff lasts (Grade x 0.15 + 0.6) x K ticks
  HitEffectAt hitEffect = HitEffectAt::None;
  float divisor = 1.0f;     // the skill damage bonus is divided by it, as a float
  float lostFactor = 0.0f;  // K of a homing area burst that lost its target; 0: `factor`
  float delay = 0.0f;       // ticks a delayed strike waits (a class that counts one)
  // After the hit: poison of `poisonTicks` ticks at ratio `poisonRatio` (0 ticks: none).
  int32_t poisonTicks = 0;
  float poisonRatio = 0.0f;
  // -1: the tome rule; otherwise every hit is a critical roll with this many extra points,
  // whatever item the champion holds.
  int32_t criticalBonus = -1;
  // A single-target hit shows its hit effect between the damage and the poison and debuff.
  bool effectBeforeDebuff = false;
};

// Whether a shape places its hit effect this way.
bool ShapeTakes(Shape s, HitEffectAt at);

// The projectile table of one engine, by class name. Content fills it at registration.
class ShotTable {
 public:
  static ShotTable& Of(engine::Engine& e);
  void Set(std::string className, const ShotRow& row) { rows_[std::move(className)] = row; }
  const ShotRow* Find(std::string_view className) const;
  const std::map<std::string, ShotRow, std::less<>>& rows() const { return rows_; }

 private:
  std::map<std::string, ShotRow, std::less<>> rows_;
};

// The debuff duration in ticks: (grade x 0.15 + 0.6) x factor, multiply, add, multiply in
// floats; `truncated` takes the product in doubles and cuts it to whole ticks.
float DebuffTicks(int32_t grade, float factor, bool truncated);

// What every shape shares: its row, the hit, the debuff, the burst and the hit effect.
class SkillShot : public core::ArrowBase {
  RANDEF_ABSTRACT_COMPONENT(SkillShot, core::ArrowBase)
 public:
  void Awake() override;
  void Update() override = 0;  // the shape's

  // The row read at creation; null when the table has none for this class (an error line;
  // the projectile then ends on its first frame without effect).
  const ShotRow* Row() const { return hasRow_ ? &row_ : nullptr; }
  // A class with a second effect template returns its field (content fills it).
  virtual engine::Handle<engine::GameObject>* SecondHitEffect() { return nullptr; }
  // Whether the class counts the row's delay before it strikes.
  virtual bool CountsDelay() const { return false; }

 protected:
  // The skill ratio of this row: the champion's skill damage bonus divided (as a float) by the
  // row's divisor, plus N.
  float SkillRatio() const;
  // Hits `enemy` with the skill ratio (the tome rule or the row's critical bonus), then gives
  // it the row's poison and debuff of factor K (the row's own unless given).
  void Strike(core::EnemyBase& enemy, bool truncated, float factor = -1.0f);
  // The same with a ratio the class works out itself.
  void StrikeAtRatio(core::EnemyBase& enemy, float ratio, bool truncated, float factor = -1.0f);
  // The two halves of a strike: the hit alone, then the row's poison and debuff.
  void SkillHit(core::EnemyBase& enemy, float ratio);
  void Afflict(core::EnemyBase& enemy, bool truncated, float factor = -1.0f);
  // A single-target strike and its hit effect (`show`), in the row's order.
  void StrikeAndShow(core::EnemyBase& enemy, const std::function<void()>& show);
  // Every live "Enemy" within the row's radius of the projectile, struck in query order, each
  // followed by Struck. Returns how many.
  int Burst(bool truncated, float factor = -1.0f);
  // After each enemy of a burst took its hit and debuff (`where`: its place before the hit):
  // the hit effect there when the row places one at each enemy.
  virtual void Struck(core::EnemyBase& enemy, engine::Vec3 where);
  // The live enemy of `target` when one of its colliders is at the projectile's position.
  core::EnemyBase* ArrivedEnemy() const;
  // The hit effect at `at`, for all players under the network name of the firing champion;
  // made a child of `parent` (keeping its place) when given.
  void ShowHitEffect(engine::Vec3 at, engine::GameObject* parent = nullptr);
  // The same for any effect template of the projectile, in `rotation`.
  void ShowEffect(const engine::Handle<engine::GameObject>& effect, engine::Vec3 at,
                  engine::Quat rotation, engine::GameObject* parent = nullptr);
  // The row, or the end of a projectile without one (returns null then).
  const ShotRow* RowOrEnd();

 private:
  ShotRow row_;
  bool hasRow_ = false;
};

class AreaStrike : public SkillShot {
  RANDEF_COMPONENT(AreaStrike, SkillShot)
 public:
  void Update() override;
};

class AreaHoming : public SkillShot {
  RANDEF_COMPONENT(AreaHoming, SkillShot)
 public:
  void Update() override;
};

class SingleHoming : public SkillShot {
  RANDEF_COMPONENT(SingleHoming, SkillShot)
 public:
  void Update() override;
};

class SingleStrike : public SkillShot {
  RANDEF_COMPONENT(SingleStrike, SkillShot)
 public:
  void Update() override;
};

// The shape a projectile class plays (its nearest shape base); false when `type` is none.
bool ShapeOfClass(const engine::TypeInfo& type, Shape& shape);

}  // namespace champions
