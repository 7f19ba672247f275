// The synergy rules of the champion kinds, one row per kind, as the content table gives them
// (content/synergy.json). A row says which neighbour cells the kind covers and in what order,
// which partners qualify, who receives the grant, which bonus stat rises and by how much, the
// quest check, and the kind's description text. What a row cannot say stays in code: Lirien's
// buff, Belvorn's stacks and Delmok's absorbing after-step (tower_synergy.cpp).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/enums.h"

namespace core {

class TowerBase;

// A neighbour cell of a board slot.
enum class SynergySide : uint8_t { Top, Bottom, Left, Right };

// Which piece on a covered side takes part.
enum class PartnerTest : uint8_t {
  Any,         // every piece
  Lane,        // pieces of `lane`
  NotLane,     // pieces of any other lane
  Kind,        // pieces of kind `kind`
  RangeBelow,  // pieces whose attack range is below `range`
};

// Who receives a grant.
enum class SynergyReceiver : uint8_t {
  Neighbour,  // the partner on the side
  Self,       // the giver, once per partner
  Board,      // every board piece that passes the test, the giver included (no sides)
};

// The bonus stat a grant raises.
enum class SynergyStat : uint8_t {
  Damage,
  BossDamage,
  Critical,
  CriticalDamage,
  AttackCooldown,
  SkillDamage,
  SkillCooldownReduce,
  SpecialEffect,
};

// How an amount grows with the giver's grade g: not at all, times g, or times 2^(g - 1).
enum class GradeScale : uint8_t { One, Grade, GradeFactor };

struct SynergyAmount {
  int32_t amount = 0;
  GradeScale per = GradeScale::One;
  // The amount for a giver of grade `grade`.
  int32_t For(int32_t grade) const;
};

struct SynergyRule {
  Champion champ = Champion::Hubbok;
  // The covered neighbour cells, in the order the rule visits them (none for board rows).
  std::vector<SynergySide> sides;
  // The count passed to the held item's neighbour effect; 0: the rule calls no item effect.
  int32_t itemCount = 0;
  PartnerTest partner = PartnerTest::Any;
  Position lane = Position::Top;     // for Lane and NotLane
  Champion kind = Champion::Hubbok;  // for Kind
  float range = 0.0f;                // for RangeBelow
  SynergyReceiver receiver = SynergyReceiver::Neighbour;
  // A rule without a grant (Delmok, the gold bar) covers nothing here.
  std::optional<SynergyStat> stat;
  SynergyAmount grant;
  // Quest check: when at least `questPartners` partners of the giver's grade made a grant,
  // the quest `questKind` is reported with the giver's grade as the tier; 0 partners: none.
  int32_t questPartners = 0;
  int32_t questKind = 0;
  // The description: a whole text, or `textPrefix`, the number for the grade and
  // `textSuffix` joined with nothing between.
  std::string textPrefix;
  std::optional<SynergyAmount> textNumber;
  std::string textSuffix;

  // Whether `piece` takes part as a partner.
  bool Accepts(const TowerBase& piece) const;
  // The description of a piece of grade `grade`.
  std::string Text(int32_t grade) const;
};

// The rows by champion index; a kind without a row has no rule and no text. Also the lanes in
// the order of the lane reinforcement (`championReinforce`), which is not the Position order.
struct SynergyRules {
  std::array<std::optional<SynergyRule>, kChampCount> rows;
  std::array<Position, 5> reinforceLanes{};
  const SynergyRule* Find(Champion c) const;
  // The reinforcement index of `lane`, -1 for none.
  int32_t ReinforceIndex(Position lane) const;
};

// Adds `amount` to the bonus stat `stat` of `piece` (32-bit arithmetic, wrapping).
void AddSynergyStat(TowerBase& piece, SynergyStat stat, int32_t amount);
// a + b in 32-bit arithmetic, wrapping as the game's integers do.
inline int32_t WrapAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

}  // namespace core
