// The champion base: every piece that stands in the waiting area or on the board. The champion
// classes derive from it, and the plain pieces (gold bar, golden club, golden keg) are this
// class itself. A piece is a networked object: one player owns it, and in a two-player battle
// the other player's copy follows the owner's per-tick state stream (Serialize).
//
// Per frame every champion class runs the attack cycle (AttackCycle); this class itself has no
// per-frame routine, so a plain piece never swings. A swing starts when the
// attack delay has run out and the target is in range; the swing's state comes from
// NextSwingState, the one step a champion class may replace. Every 0.3 s the target routine
// (FindTarget) chooses the target among the battle manager's enemies.
//
// Masked fields are reached only through their properties (Damage(), SetDamage(), ...).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/champion_kinds.h"
#include "core/enums.h"
#include "core/item.h"
#include "core/masked.h"
#include "core/skin_system.h"
#include "engine/animation.h"
#include "engine/engine.h"
#include "engine/network.h"

namespace core {

class Battle;

class Slot;
class EnemyBase;
struct SynergyRule;

class TowerBase : public engine::Behaviour {
  RANDEF_COMPONENT(TowerBase, engine::Behaviour)
 public:
  // The attack delay never falls below this many ticks.
  static constexpr float kAttackDelayFloor = -196682.0f;
  // Synergy counts: one element per giving kind and grade (champion index x 5 + grade - 1).
  static constexpr size_t kSynergyStateSize = static_cast<size_t>(kChampCount) * 5;

  // ---- fields, in declaration order ----
  MaskedInt damage;
  MaskedInt bossDamage;      // added against bosses and semi-bosses
  MaskedInt critical;        // percent
  MaskedInt criticalDamage;  // percent
  MaskedInt attackCooldown;  // ticks between attacks at no bonus
  float attackRange = 0.0f;  // world units
  bool noSkill = false;      // the selection shows no skill buttons
  bool master = false;       // online, the tile shows the master sprite of the tile skin
  MaskedInt grade;           // 1 to 5
  Champion champ = Champion::Hubbok;
  Position champPosiiton = Position::Jungle;
  ChampionType champType = ChampionType::MinionSpecialist;
  engine::Handle<engine::GameObject> arrow, skill, ultimate;  // projectile templates
  std::shared_ptr<Item> weapon;                               // the held item, or none
  engine::Handle<engine::GameObject> target;                  // chosen by the target routine
  engine::Handle<engine::GameObject> tempTarget;  // the target when the current swing began
  float targetDistance = 100.0f;
  float attackDelay = 0.0f;         // ticks until the next swing may start
  MaskedInt skillDelay;             // the swing counter that schedules skill and ultimate
  MaskedInt basicAttack;            // basic-hit counter of the item projectiles
  float itemTimeCount = 0.0f;       // tick accumulator of the item auras
  engine::Handle<core::Slot> slot;  // the board cell the piece stands on
  bool assign = false;              // on the board; false in the waiting area
  MaskedInt synergyDamage;
  MaskedInt synergyBossDamage;
  MaskedInt synergyAttackCooldown;  // percent
  MaskedInt synergyCritical;        // percent
  MaskedInt synergyCriticalDamage;  // percent
  MaskedInt synergySkillDamage;     // added to every skill ratio
  MaskedInt skillCooldownReduce;    // swings taken out of the skill and ultimate cycle
  float tempAttackRange = 0.0f;     // base range, taken from attackRange at creation
  std::string synergyText;
  engine::Handle<engine::Animator> selfAnimator;
  MaskedArray synergyState;                       // kSynergyStateSize masked counts
  MaskedInt specialEffect;                        // extra traps of Pimbo
  engine::Handle<engine::Animator> itemAnimator;  // the burning-aura effect
  float jungleRangeBonus = 0.25f;                 // a jungle enemy counts this much closer
  // Fields of two champion classes that the synergy rules read; the classes set them.
  // Belvorn: its ultimate's stacks, 0 to 3. Lirien: `buff` is set while its skill's buff
  // runs; `buffs` is the parent of its four markers (top, bottom, left, right neighbour).
  MaskedInt buffCount;
  bool buff = false;
  engine::Handle<engine::GameObject> buffs;

  static void Describe(engine::Describer<TowerBase>& d);

  // ---- properties ----
  int32_t Damage() const { return damage.Get(); }
  void SetDamage(int32_t v) { damage.Set(v); }
  int32_t BossDamage() const { return bossDamage.Get(); }
  void SetBossDamage(int32_t v) { bossDamage.Set(v); }
  int32_t Critical() const { return critical.Get(); }
  void SetCritical(int32_t v) { critical.Set(v); }
  int32_t CriticalDamage() const { return criticalDamage.Get(); }
  void SetCriticalDamage(int32_t v) { criticalDamage.Set(v); }
  int32_t AttackCooldown() const { return attackCooldown.Get(); }
  void SetAttackCooldown(int32_t v) { attackCooldown.Set(v); }
  int32_t Grade() const { return grade.Get(); }
  void SetGrade(int32_t v) { grade.Set(v); }
  const std::shared_ptr<Item>& Weapon() const { return weapon; }
  void SetWeapon(std::shared_ptr<Item> item) { weapon = std::move(item); }
  float AttackDelay() const { return attackDelay; }
  // Floored at kAttackDelayFloor.
  void SetAttackDelay(float v) { attackDelay = v < kAttackDelayFloor ? kAttackDelayFloor : v; }
  int32_t SkillDelay() const { return skillDelay.Get(); }
  void SetSkillDelay(int32_t v) { skillDelay.Set(v); }
  int32_t BasicAttack() const { return basicAttack.Get(); }
  void SetBasicAttack(int32_t v) { basicAttack.Set(v); }
  float ItemTimeCount() const { return itemTimeCount; }
  void SetItemTimeCount(float v) { itemTimeCount = v; }
  const engine::Handle<core::Slot>& Slot() const { return slot; }
  int32_t SynergyDamage() const { return synergyDamage.Get(); }
  void SetSynergyDamage(int32_t v) { synergyDamage.Set(v); }
  int32_t SynergyBossDamage() const { return synergyBossDamage.Get(); }
  void SetSynergyBossDamage(int32_t v) { synergyBossDamage.Set(v); }
  int32_t SynergyAttackCooldown() const { return synergyAttackCooldown.Get(); }
  void SetSynergyAttackCooldown(int32_t v) { synergyAttackCooldown.Set(v); }
  int32_t SynergyCritical() const { return synergyCritical.Get(); }
  void SetSynergyCritical(int32_t v) { synergyCritical.Set(v); }
  int32_t SynergyCriticalDamage() const { return synergyCriticalDamage.Get(); }
  void SetSynergyCriticalDamage(int32_t v) { synergyCriticalDamage.Set(v); }
  int32_t SynergySkillDamage() const { return synergySkillDamage.Get(); }
  void SetSynergySkillDamage(int32_t v) { synergySkillDamage.Set(v); }
  int32_t SkillCooldownReduce() const { return skillCooldownReduce.Get(); }
  void SetSkillCooldownReduce(int32_t v) { skillCooldownReduce.Set(v); }
  int32_t SpecialEffect() const { return specialEffect.Get(); }
  void SetSpecialEffect(int32_t v) { specialEffect.Set(v); }
  int32_t BuffCount() const { return buffCount.Get(); }
  void SetBuffCount(int32_t v) { buffCount.Set(v); }

  // The test for plain stats: a piece whose damage reads negative through the mask still
  // holds its plain editor stats, and has its six stats re-stored through their setters.
  // Returns whether it masked them (an already masked piece is left alone).
  bool MaskIfPlain();

  // ---- engine callbacks ----
  void Awake() override;  // creation
  void Start() override;  // the first frame
  // The per-tick state stream; the same for every champion class.
  void Serialize(engine::Stream& stream) final;

  // ---- operations ----
  // One frame of the attack cycle. Returns false when the battle holds the piece (paused or
  // over, or the other player's copy online) and nothing ran.
  bool AttackCycle();
  // The state of the swing that starts now, advancing the swing counter: "Skill" when the
  // counter equals 5 - reduction, else "Ultimate" (counter back to 1) from 10 - 2 x reduction
  // on, else "Attack". A class with another schedule replaces it; returning "" starts no swing
  // this frame (the delay is not reset and the target not locked).
  virtual std::string_view NextSwingState();
  // The target routine: one search now, then three waits of 0.1 s of game time and a fresh
  // instance of itself.
  engine::Routine FindTarget();
  // Remote-call target "PlayAnimation": plays one of the piece's swing states ("Attack",
  // "Skill", "Ultimate", "Skill1" to "Skill3") on its animation controller. Any other name, or
  // one the controller lacks, is refused.
  void PlayAnimation(std::string name);
  // Event target "Attack" of the swing state "Attack": the kind's basic attack toward the aim
  // enemy (tower_attack.cpp).
  void Attack();

  // ---- items (tower_items.cpp) ----
  // Online, the three do nothing on a piece of the other player.
  // Uses bag place `index` on the piece: the biscuit, the elixirs and the safe-sale ticket act
  // on it; any other item is equipped, or combined onto the item the piece holds.
  void EquipItem(int32_t index);
  // The follow-up on the held item: the badge's tint, the champion-item achievement (when
  // signed in, on every use), and the burning aura's effect for the sun-flame cape.
  void CheckItem();
  // The auras of the held item, every frame wherever the piece stands: the prophecy slows
  // the enemies within 1.5 every 150 ticks, the cape burns them every 30 ticks.
  void ItemIdleEffect();
  // The held item; null without one (the stand-in of "no item" counts as none).
  Item* HeldItem() const;

  // ---- placing, selling and the info panel (tower_placing.cpp) ----
  // Online, the three actions do nothing on a piece of the other player.
  // Places the piece on `cell`, or moves it there from its board cell; the callers check
  // that the cell is free.
  void AssignTower(core::Slot& cell);
  // Sells the piece for 5 x 2^(grade - 1) gold (the gold bar for 50).
  void SellTower();
  // Sells the piece with the safe-sale ticket of bag place `index`, for 10 x 2^(grade - 1)
  // + 30 gold; the ticket is used up.
  void SafeSell(int32_t index);
  // Shows the piece in the battle manager's info panel.
  void ShowInfo();

  // ---- synergies (tower_synergy.cpp) ----
  // Online, the four do nothing on a piece of the other player.
  // Clears every bonus and the synergy counts; the attack range stays as it is.
  void RemoveSynergy();
  // The kind's rule on the neighbours or the piece itself (placed pieces only), then the
  // lane, item, card and mastery bonuses (placed or waiting).
  void ApplySynergy();
  // The held item's effect on the neighbour `tower` (may be null: nothing), for a rule that
  // covers `synergyCount` sides.
  void ItemSynergyEffect(TowerBase* tower, int32_t synergyCount);
  // Delmok's after-step: it absorbs the damage of its left and right neighbours.
  void AfterSynergy();
  // Counts one grant from `giver` (its kind and grade) in `synergyState`.
  void CountSynergyFrom(const TowerBase& giver);

  // ---- skins ----
  // Online: dresses the piece in the skins player `owner` chose (its tile, its body and
  // controller, Lirien's markers). A choice naming no variant leaves the template's look.
  void DressForOwner(int owner);
  // The field that a skin's replacement template of role `f` goes into; null for a field the
  // class does not have (the base has `arrow`, `skill` and `ultimate`).
  virtual engine::Handle<engine::GameObject>* SkinTemplateField(SkinField f);

  // ---- helpers ----
  // The live battle manager, or null.
  Battle* Manager() const;
  // A two-player online battle.
  bool Multi() const;
  // Owned by the local player (always when the piece has no network identity).
  bool IsMine() const;
  // 0 when the piece belongs to the room's first player, 1 otherwise.
  int OwnerIndex() const;
  // The enemy component of the current target, or null when there is no target or its enemy
  // component is gone (a dying enemy keeps its object for its death animation).
  EnemyBase* TargetEnemy() const;

 private:
  // One search of the target routine (placed pieces only).
  void SearchTarget();
  // Plays a swing state: on all players by remote call online, else on this piece.
  void PlaySwing(std::string_view state);
  // Shows the item's tier badge (child 0 of child 1), tinted with the tier's colour.
  void ShowTierBadge(int32_t tier);
  // Every bonus 0 and every synergy count masked 0.
  void ClearSynergy();
  // The grants of the kind's rule (placed pieces).
  void ApplyRule(const SynergyRule& rule, Battle& m);
  // Lirien's markers, and its buff's grants while the buff runs.
  void LirienBuff(Battle& m);
  // Sets the attack range and sizes the range circle (child 0) to it; the circle's children
  // keep their own size.
  void WidenRange(float range);
  // The tier badge (child 0 of child 1), or null.
  engine::GameObject* TierBadge() const;
};

}  // namespace core
